// What the Wine probe tells about stand-ins for wine written by the test: one that runs the trial
// program only when it is a 32-bit image that returns the expected code, one without its 32-bit part,
// one that hangs, none at all, and a prefix that does not exist (which must stay so).
#include "platform/linux/wine_probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Answers --version; for the trial it makes the prefix as Wine would when it is missing, then reads the
// program like a loader: a PE32 image for i386 whose entry point is "mov eax, imm32; ret", and ends with
// that value. Anything else ends with a code the probe does not expect.
const QByteArray kLoaderScript = R"sh(#!/bin/sh
[ "$1" = --version ] && { echo "wine-8.0 (stand-in)"; exit 0; }
case "$WINEDEBUG" in -all*) ;; *) echo "WINEDEBUG not quiet: $WINEDEBUG"; exit 90;; esac
[ -n "$WINEDLLOVERRIDES" ] || { echo "no WINEDLLOVERRIDES"; exit 90; }
[ -n "$WINEPREFIX" ] || { echo "no WINEPREFIX"; exit 90; }
mkdir -p "$WINEPREFIX/dosdevices"
f="$1"
u() { set -- $(od -An -tu1 -j "$1" -N "$2" "$f"); v=0; m=1; for b; do v=$((v + b * m)); m=$((m * 256)); done; echo $v; }
[ "$(u 0 2)" = 23117 ] || { echo "no MZ header"; exit 91; }
pe=$(u 60 4)
[ "$(u "$pe" 4)" = 17744 ] || { echo "no PE signature"; exit 91; }
[ "$(u $((pe + 4)) 2)" = 332 ] || { echo "not an i386 image"; exit 91; }
[ "$(u $((pe + 24)) 2)" = 267 ] || { echo "not a PE32 image"; exit 91; }
entry=$(u $((pe + 40)) 4)
section=$((pe + 24 + $(u $((pe + 20)) 2)))
at=$((entry - $(u $((section + 12)) 4) + $(u $((section + 20)) 4)))
[ "$(u "$at" 1)" = 184 ] && [ "$(u $((at + 5)) 1)" = 195 ] || { echo "no mov eax, imm32; ret at the entry point"; exit 91; }
exit $(u $((at + 1)) 4)
)sh";

// What Debian's wine64 without wine32 prints for a 32-bit program under WINEDEBUG=-all,err+module.
const QByteArray kWithoutWine32Script = R"sh(#!/bin/sh
[ "$1" = --version ] && { echo "wine-8.0 (Debian 8.0~repack-4)"; exit 0; }
echo "Application could not be started, or no application associated with the specified file."
echo "ShellExecuteEx failed: Internal error."
echo '0120:err:module:load_wow64_ntdll failed to load L"\\??\\C:\\windows\\syswow64\\ntdll.dll" error c0000135' >&2
exit 1
)sh";

// Writes its process id where the test finds it, then hangs in that process.
const QByteArray kHangingTrialScript = R"sh(#!/bin/sh
[ "$1" = --version ] && { echo "wine-8.0 (stand-in)"; exit 0; }
echo $$ > "$HANG_PID_FILE"
exec sleep 60
)sh";

const QByteArray kHangingVersionScript = R"sh(#!/bin/sh
echo $$ > "$HANG_PID_FILE"
exec sleep 60
)sh";

} // namespace

class TestWineProbe : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void facts_data();
    void facts();

private:
    QTemporaryDir m_root;
    QString m_prefix;
    QByteArray m_oldTemp;
};

void TestWineProbe::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The probe's own temporary folder goes here, where the test sees whether it was removed.
    QVERIFY(QDir().mkpath(m_root.filePath(u"tmp"_s)));
    m_oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_root.filePath(u"tmp"_s)));
    // An existing prefix, as far as the probe looks.
    m_prefix = m_root.filePath(u"prefix"_s);
    QVERIFY(QDir().mkpath(m_prefix + u"/dosdevices"_s));
}

void TestWineProbe::cleanupTestCase()
{
    if (m_oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTemp);
}

void TestWineProbe::facts_data()
{
    QTest::addColumn<QByteArray>("script");  // the stand-in "wine"; empty: none on PATH
    QTest::addColumn<QString>("program");    // what the probe is told to run
    QTest::addColumn<bool>("prefixExists");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("version");
    QTest::addColumn<WineFacts::Bits32>("bits32");
    QTest::addColumn<QString>("detail");     // a part of the detail; empty: no detail
    QTest::addColumn<bool>("killed");        // the stand-in hung and must be gone

    using B = WineFacts::Bits32;
    const QString wine = u"wine"_s;
    QTest::newRow("runs a 32-bit program") << kLoaderScript << wine << true << true << u"wine-8.0 (stand-in)"_s << B::Runs << QString() << false;
    QTest::newRow("without wine32") << kWithoutWine32Script << wine << true << true << u"wine-8.0 (Debian 8.0~repack-4)"_s << B::Missing
                                    << u"syswow64\\ntdll.dll"_s << false;
    // Wine would make the missing prefix: the trial is left out, and the stand-in's mkdir never runs.
    QTest::newRow("prefix does not exist") << kLoaderScript << wine << false << true << u"wine-8.0 (stand-in)"_s << B::NotTried
                                           << u"does not exist"_s << false;
    QTest::newRow("not installed") << QByteArray() << wine << true << false << QString() << B::NotTried << u"\"wine\" was not found"_s << false;
    QTest::newRow("path that is not there") << QByteArray() << u"/nonexistent/bin/wine"_s << true << false << QString() << B::NotTried
                                            << u"/nonexistent/bin/wine"_s << false;
    QTest::newRow("trial hangs") << kHangingTrialScript << wine << true << true << u"wine-8.0 (stand-in)"_s << B::NoAnswer
                                 << u"within 1 s; it was stopped"_s << true;
    QTest::newRow("version hangs") << kHangingVersionScript << wine << true << true << QString() << B::NotTried
                                   << u"did not answer within 1 s"_s << true;
}

void TestWineProbe::facts()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, program);
    QFETCH(bool, prefixExists);
    QFETCH(bool, found);
    QFETCH(QString, version);
    QFETCH(WineFacts::Bits32, bits32);
    QFETCH(QString, detail);
    QFETCH(bool, killed);

    const QString bin = m_root.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    QVERIFY(QDir().mkpath(bin));
    if (!script.isEmpty()) {
        QFile stand(bin + u"/wine"_s);
        QVERIFY(stand.open(QIODevice::WriteOnly));
        stand.write(script);
        stand.close();
        QVERIFY(stand.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QString prefix = prefixExists ? m_prefix : m_root.filePath(u"no-prefix"_s);
    const QString pidFile = bin + u"/hanging.pid"_s;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The stand-in's own tools (od, sleep, mkdir) stay reachable after it; without one, PATH holds no wine.
    environment.insert(u"PATH"_s, script.isEmpty() ? bin : bin + u":/usr/bin:/bin"_s);
    environment.insert(u"HANG_PID_FILE"_s, pidFile);

    WineProbe probe(program, prefix, environment);
    probe.setTimeouts(1000, 1000);
    QSignalSpy finished(&probe, &WineProbe::finished);
    QElapsedTimer clock;
    clock.start();
    probe.start();
    QVERIFY(finished.isEmpty()); // the answer comes from the event loop
    QVERIFY(finished.wait(10000));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);

    const auto facts = finished.first().first().value<WineFacts>();
    QCOMPARE(facts.found, found);
    if (found)
        QCOMPARE(facts.program, bin + u"/wine"_s);
    QCOMPARE(facts.version, version);
    QVERIFY2(facts.bits32 == bits32, qPrintable(facts.detail));
    if (detail.isEmpty())
        QVERIFY2(facts.detail.isEmpty(), qPrintable(facts.detail));
    else
        QVERIFY2(facts.detail.contains(detail), qPrintable(facts.detail));

    QVERIFY2(QDir(m_root.filePath(u"tmp"_s)).isEmpty(), "the probe's temporary folder is left behind");
    QVERIFY(!QFileInfo::exists(m_root.filePath(u"no-prefix"_s)));
    if (killed) {
        QFile pid(pidFile);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        const QByteArray number = pid.readAll().trimmed();
        QVERIFY(!number.isEmpty());
        QVERIFY2(!QFileInfo::exists(u"/proc/"_s + QString::fromLatin1(number)), "the hanging stand-in still runs");
    }
}

QTEST_GUILESS_MAIN(TestWineProbe)
#include "tst_wine_probe.moc"
