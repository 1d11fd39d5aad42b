// Without a working Wine the GTA2 registry tells the user once what is wrong (Wine to install, or
// Wine not answering), reads as empty, refuses writes, and never holds the lobby up for longer than
// its bound.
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
    QTest::addColumn<bool>("missing"); // told to install Wine; else that Wine is not answering
    QTest::addColumn<QString>("why"); // null: nothing is told
    QTest::addColumn<RegistryBackend::DeleteResult>("removed");
    const auto notOpened = RegistryBackend::DeleteResult::KeyNotOpenable;
    QTest::newRow("missing") << QByteArray() << true << QStringLiteral("\"wine\" was not found") << notOpened;
    // The write starts the helper, the delete starts it once more: silent twice, Wine is not answering.
    QTest::newRow("silent") << QByteArray("#!/bin/sh\nexec /bin/sleep 30\n") << false << QStringLiteral("it stopped on \"delete\"") << notOpened;
    QTest::newRow("fails at once") << QByteArray("#!/bin/sh\necho 'wine: could not load kernel32.dll' >&2\nexit 1\n") << true
                                   << QStringLiteral("ended with code 1") << notOpened;
    // Answers the write with nonsense, then ends on the delete without an answer: the write is refused,
    // the delete finds nothing, and the next request would start the helper again.
    QTest::newRow("talks nonsense then ends") << QByteArray("#!/bin/sh\nread l; echo garbage\nread l; exit 0\n") << false << QString()
                                              << notOpened;
}

void TestWineUnavailable::toldOnceAndEmpty()
{
    QFETCH(QByteArray, wineScript);
    QFETCH(bool, missing);
    QFETCH(QString, why);
    QFETCH(RegistryBackend::DeleteResult, removed);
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
    options.restartsPerMinute = 1;
    WineGta2Registry registry(std::move(options));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(!registry.read(RegRoot::LocalMachine, QStringLiteral("software\\dma design ltd\\gta2\\network"), QStringLiteral("PlayerName")));
    QVERIFY(!registry.write(RegRoot::LocalMachine, QStringLiteral("software\\dma design ltd\\gta2\\network"), QStringLiteral("f_limit"),
                            {RegType::Dword, 10u}));
    QCOMPARE(registry.remove(RegRoot::LocalMachine, QStringLiteral("software\\x"), QStringLiteral("y")), removed);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    if (why.isNull()) {
        // A helper that ends after it has answered is started again, not given up: nothing to tell yet.
        QVERIFY(!registry.unavailable());
        QVERIFY(lines.isEmpty());
        return;
    }
    QVERIFY(registry.unavailable());
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(missing ? WineGta2Registry::missingWineText() : QStringLiteral("Wine is not answering")), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(why), qPrintable(lines[0]));
}

QTEST_GUILESS_MAIN(TestWineUnavailable)
#include "tst_wine_unavailable.moc"
