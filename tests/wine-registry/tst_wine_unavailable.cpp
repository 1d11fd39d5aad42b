// Without a working Wine the GTA2 registry tells the user once what to install, reads as empty,
// refuses writes, and never holds the lobby up for longer than its bound.
#include "platform/linux/wine_gta2_registry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestWineUnavailable : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toldOnceAndEmpty_data();
    void toldOnceAndEmpty();

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};

void TestWineUnavailable::init()
{
    m_path = qgetenv("PATH");
}

void TestWineUnavailable::cleanup()
{
    qputenv("PATH", m_path);
}

void TestWineUnavailable::toldOnceAndEmpty_data()
{
    QTest::addColumn<QByteArray>("wineScript"); // empty: no wine on PATH at all
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("\"wine\" was not found");
    QTest::newRow("silent") << QByteArray("#!/bin/sh\nexec /bin/sleep 30\n") << QStringLiteral("did not answer");
    QTest::newRow("fails at once") << QByteArray("#!/bin/sh\necho 'wine: could not load kernel32.dll' >&2\nexit 1\n")
                                   << QStringLiteral("ended with code 1");
    QTest::newRow("talks nonsense then ends") << QByteArray("#!/bin/sh\necho garbage\nexit 0\n") << QString();
}

void TestWineUnavailable::toldOnceAndEmpty()
{
    QFETCH(QByteArray, wineScript);
    QFETCH(QString, why);
    const QString dir = m_bin.path() + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    QVERIFY(QDir().mkpath(dir));
    if (!wineScript.isEmpty()) {
        QFile script(dir + QStringLiteral("/wine"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(wineScript);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", dir.toUtf8());
    QFile helper(m_bin.path() + QStringLiteral("/lobby-wine-helper.exe"));
    QVERIFY(helper.open(QIODevice::WriteOnly));
    helper.close();

    QStringList lines;
    WineGta2Registry::Options options;
    options.helperPath = helper.fileName();
    options.prefix = [this] { return m_bin.path(); };
    options.notify = [&](const QString &line) { lines << line; };
    options.startTimeoutMs = 1500;
    options.requestTimeoutMs = 500;
    WineGta2Registry registry(std::move(options));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(!registry.read(RegRoot::LocalMachine, QStringLiteral("software\\dma design ltd\\gta2\\network"), QStringLiteral("PlayerName")));
    QVERIFY(!registry.write(RegRoot::LocalMachine, QStringLiteral("software\\dma design ltd\\gta2\\network"), QStringLiteral("f_limit"),
                            {RegType::Dword, 10u}));
    QCOMPARE(registry.remove(RegRoot::LocalMachine, QStringLiteral("software\\x"), QStringLiteral("y")),
             RegistryBackend::DeleteResult::KeyNotOpenable);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(registry.unavailable());
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].startsWith(WineGta2Registry::missingWineText()));
    QVERIFY2(lines[0].contains(why), qPrintable(lines[0]));
}

QTEST_GUILESS_MAIN(TestWineUnavailable)
#include "tst_wine_unavailable.moc"
