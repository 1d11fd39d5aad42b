// The bounds of the helper line, with a scripted "wine": until the helper has answered once, Wine may
// still be starting and requests wait the start bound; after that the short bound applies. Nothing
// waits longer than its bound, and giving up is told once.
#include "platform/gta2_platform_factory.h"
#include "platform/linux/wine_helper_client.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWineHelperClient : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bounds_data();
    void bounds();
    void oneHelperForRegistryWindowsAndShell();

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
    int m_run = 0;
};

void TestWineHelperClient::init()
{
    m_path = qgetenv("PATH");
}

void TestWineHelperClient::cleanup()
{
    qputenv("PATH", m_path);
}

void TestWineHelperClient::bounds_data()
{
    QTest::addColumn<QByteArray>("wineScript");
    QTest::addColumn<bool>("prepare");
    QTest::addColumn<QStringList>("answers"); // to "hello", "hello", "hello"; "-": none
    QTest::addColumn<int>("notices");

    const QByteArray slowStart = "#!/bin/sh\n/bin/sleep 1\nwhile read l; do echo ok; done\n";
    QTest::newRow("slow start after prepare") << slowStart << true << QStringList{u"ok"_s, u"ok"_s, u"ok"_s} << 0;
    QTest::newRow("slow start on first request") << slowStart << false << QStringList{u"ok"_s, u"ok"_s, u"ok"_s} << 0;
    QTest::newRow("slow later answer gives up once")
        << QByteArray("#!/bin/sh\nread l; echo ok\nread l; /bin/sleep 2; echo ok\nwhile read l; do echo ok; done\n") << true
        << QStringList{u"ok"_s, u"-"_s, u"-"_s} << 1;
}

void TestWineHelperClient::bounds()
{
    QFETCH(QByteArray, wineScript);
    QFETCH(bool, prepare);
    QFETCH(QStringList, answers);
    QFETCH(int, notices);

    const QString dir = m_bin.path() + u'/' + QString::number(++m_run);
    QVERIFY(QDir().mkpath(dir));
    QFile script(dir + u"/wine"_s);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(wineScript);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile helper(dir + u"/lobby-wine-helper.exe"_s);
    QVERIFY(helper.open(QIODevice::WriteOnly));
    helper.close();
    qputenv("PATH", dir.toUtf8());

    QStringList lines;
    WineHelperClient::Options options;
    options.helperPath = helper.fileName();
    options.prefix = [dir] { return dir; };
    options.notify = [&](const QString &line) { lines << line; };
    options.startTimeoutMs = 3000;
    options.requestTimeoutMs = 300;
    WineHelperClient client(std::move(options));
    if (prepare)
        client.prepare();

    QElapsedTimer clock;
    clock.start();
    QStringList got;
    for (int i = 0; i < answers.size(); ++i) {
        const QList<QByteArray> answer = client.request("hello");
        got << (answer.isEmpty() ? u"-"_s : QString::fromLatin1(answer.join(' ')));
    }
    QCOMPARE(got, answers);
    QCOMPARE(lines.size(), notices);
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(client.unavailable(), notices > 0);
}

// The platform's registry, window driver, shell launcher and map lister share one helper: without Wine
// the user hears about it once, whichever of them asks first.
void TestWineHelperClient::oneHelperForRegistryWindowsAndShell()
{
    qputenv("PATH", m_bin.path().toUtf8());
    // Wine is tried only for a prefix that exists and holds GTA2.
    qunsetenv("WINEPREFIX");
    const QString gta2Folder = m_bin.path() + u"/prefix/drive_c/GTA2/"_s;
    QVERIFY(QDir().mkpath(m_bin.path() + u"/prefix/dosdevices"_s) && QDir().mkpath(gta2Folder));
    QFile exe(gta2Folder + u"gta2.exe"_s);
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.close();
    QStringList lines;
    Gta2PlatformFactory factory;
    factory.gta2Folder = [gta2Folder] { return gta2Folder; };
    factory.notify = [&](const QString &line) { lines << line; };
    const Gta2PlatformFactory::Services platform = factory.create();
    QVERIFY(!platform.windows->findWindow({u"GTA2 Manager"_s}));
    QVERIFY(!platform.registry->read(RegRoot::LocalMachine, u"software\\dma design ltd\\gta2\\Option"_s, u"Language"_s));
    QVERIFY(!platform.shell->open({u"Open"_s, m_bin.path() + u"/GTA2MA~1.EXE"_s, {}, m_bin.path(), ShellLauncher::ShowMode::Normal}).ok);
    QVERIFY(!platform.maps->listMaps(m_bin.path()));
    QVERIFY(platform.registry->unavailable());
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].startsWith(WineHelperClient::missingWineText()));
}

QTEST_GUILESS_MAIN(TestWineHelperClient)
#include "tst_wine_helper_client.moc"
