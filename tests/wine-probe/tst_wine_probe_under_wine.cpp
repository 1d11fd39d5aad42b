// The Wine probe against the real Wine, in a fresh prefix: it names Wine's version and finds out by
// trial whether Wine runs 32-bit programs. Debian's wine64 without wine32 cannot (its 32-bit loader
// /usr/lib/wine/wine is missing); with wine32, or a WoW64 build, the trial program must run.
#include "platform/linux/wine_probe.h"
#include "wine_env.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWineProbeUnderWine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void triesWine();

private:
    WineEnv m_wine;
};

void TestWineProbeUnderWine::initTestCase()
{
    if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + missing));
    QString error;
    QVERIFY2(m_wine.start(&error), qPrintable(error));
}

void TestWineProbeUnderWine::cleanupTestCase()
{
    m_wine.stop();
}

void TestWineProbeUnderWine::triesWine()
{
    QProcess version;
    version.start(u"wine"_s, {u"--version"_s});
    QVERIFY(version.waitForFinished(10000));
    const QString expectedVersion = QString::fromUtf8(version.readAllStandardOutput()).trimmed();
    const bool debianWithoutWine32 = QFileInfo::exists(u"/usr/lib/wine/wine64"_s) && !QFileInfo::exists(u"/usr/lib/wine/wine"_s);

    const QString prefix = m_wine.environment().value(u"WINEPREFIX"_s);
    WineProbe probe(u"wine"_s, prefix, m_wine.environment());
    QSignalSpy finished(&probe, &WineProbe::finished);
    probe.start();
    QVERIFY(finished.wait(60000));
    const auto facts = finished.first().first().value<WineFacts>();
    qInfo("Wine: %s; 32-bit: %d; said: %s", qPrintable(facts.version), int(facts.bits32), qPrintable(facts.detail));

    QVERIFY(facts.found);
    QCOMPARE(facts.program, QStandardPaths::findExecutable(u"wine"_s));
    QCOMPARE(facts.version, expectedVersion);
    if (debianWithoutWine32) {
        QCOMPARE(facts.bits32, WineFacts::Bits32::Missing);
        // The loader's own words name the 32-bit system folder it could not load from.
        QVERIFY2(facts.detail.contains(u"syswow64"_s, Qt::CaseInsensitive), qPrintable(facts.detail));
    } else {
        QCOMPARE(facts.bits32, WineFacts::Bits32::Runs);
    }
}

QTEST_GUILESS_MAIN(TestWineProbeUnderWine)
#include "tst_wine_probe_under_wine.moc"
