// The bounds of the helper line, with a scripted "wine": until the helper has answered once, Wine may
// still be starting and requests wait the start bound; after that the short bound applies. Nothing
// waits longer than its bound; a helper that stalls or ends is started again, a few times a minute,
// and only a Wine that cannot run the helper at all is given up for the run. Each is told once.
#include "platform/gta2_platform_factory.h"
#include "platform/linux/wine_helper_client.h"

#include <QDeadlineTimer>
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
    void waitingLetsTheEventLoopRun();
    void oneHelperForRegistryWindowsAndShell();

private:
    // A folder of its own holding `wineScript` as "wine", first on PATH, and an empty helper program;
    // options for a client of that prefix (no helper path when they could not be made).
    WineHelperClient::Options scriptedWine(const QByteArray &wineScript);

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

WineHelperClient::Options TestWineHelperClient::scriptedWine(const QByteArray &wineScript)
{
    const QString dir = m_bin.path() + u'/' + QString::number(++m_run);
    QFile script(dir + u"/wine"_s);
    QFile helper(dir + u"/lobby-wine-helper.exe"_s);
    if (!QDir().mkpath(dir) || !script.open(QIODevice::WriteOnly) || script.write(wineScript) != wineScript.size()
        || !helper.open(QIODevice::WriteOnly))
        return {};
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", dir.toUtf8());
    WineHelperClient::Options options;
    options.helperPath = helper.fileName();
    options.prefix = [dir] { return dir; };
    return options;
}

void TestWineHelperClient::bounds_data()
{
    QTest::addColumn<QByteArray>("wineScript");
    QTest::addColumn<bool>("prepare");
    // Each step is a "hello" request and its answer ("-": none), or "+60s": a minute passes.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("notices"); // "missing": Wine is missing; "silent": Wine is not answering
    QTest::addColumn<bool>("unavailable");

    const QByteArray slowStart = "#!/bin/sh\n/bin/sleep 1\nwhile read l; do echo ok; done\n";
    QTest::newRow("slow start after prepare") << slowStart << true << QStringList{u"ok"_s, u"ok"_s, u"ok"_s} << QStringList() << false;
    QTest::newRow("slow start on first request") << slowStart << false << QStringList{u"ok"_s, u"ok"_s, u"ok"_s} << QStringList() << false;
    QTest::newRow("a stalled helper is started again")
        << QByteArray("#!/bin/sh\nread l; echo ok\nread l; /bin/sleep 2; echo ok\nwhile read l; do echo ok; done\n") << false
        << QStringList{u"ok"_s, u"-"_s, u"ok"_s} << QStringList() << false;
    QTest::newRow("a helper that ends is started again")
        << QByteArray("#!/bin/sh\nread l; echo ok\nread l; kill -KILL $$\n") << false
        << QStringList{u"ok"_s, u"-"_s, u"ok"_s} << QStringList() << false;
    // Three restarts a minute; then one line, requests fail at once, and a minute later it tries again.
    QTest::newRow("a helper that keeps stalling rests for a minute")
        << QByteArray("#!/bin/sh\nread l; echo ok\nread l; /bin/sleep 5\n") << false
        << QStringList{u"ok"_s, u"-"_s, u"ok"_s, u"-"_s, u"ok"_s, u"-"_s, u"ok"_s, u"-"_s, u"-"_s, u"-"_s, u"+60s"_s, u"ok"_s}
        << QStringList{u"silent"_s} << false;
    QTest::newRow("still stalling when the minute is over")
        << QByteArray("#!/bin/sh\nread l; echo ok\nread l; /bin/sleep 5\n") << false
        << QStringList{u"ok"_s, u"-"_s, u"ok"_s, u"-"_s, u"ok"_s, u"-"_s, u"ok"_s, u"-"_s, u"-"_s}
        << QStringList{u"silent"_s} << true;
    QTest::newRow("Wine that cannot run the helper is missing for the run")
        << QByteArray("#!/bin/sh\nexit 1\n") << false << QStringList{u"-"_s, u"-"_s, u"+60s"_s, u"-"_s} << QStringList{u"missing"_s} << true;
}

void TestWineHelperClient::bounds()
{
    QFETCH(QByteArray, wineScript);
    QFETCH(bool, prepare);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, notices);
    QFETCH(bool, unavailable);

    WineHelperClient::Options options = scriptedWine(wineScript);
    QVERIFY(!options.helperPath.isEmpty());
    QStringList lines;
    qint64 minutesPassed = 0;
    options.notify = [&](const QString &line) { lines << line; };
    options.startTimeoutMs = 3000;
    options.requestTimeoutMs = 300;
    options.clockMs = [&] { return QDeadlineTimer::current().deadline() + minutesPassed * 60000; };
    WineHelperClient client(std::move(options));
    if (prepare)
        client.prepare();

    QStringList got;
    for (const QString &step : steps) {
        if (step == u"+60s"_s) {
            ++minutesPassed;
            got << step;
            continue;
        }
        QElapsedTimer clock;
        clock.start();
        const QList<QByteArray> answer = client.request("hello");
        got << (answer.isEmpty() ? u"-"_s : QString::fromLatin1(answer.join(' ')));
        // No request waits much beyond its bound: the start's for a new helper, else the short one.
        QVERIFY2(clock.elapsed() < 3500, qPrintable(QString::number(clock.elapsed())));
    }
    QCOMPARE(got, steps);
    QStringList heard;
    for (const QString &line : lines)
        heard << (line.startsWith(WineHelperClient::missingWineText()) ? u"missing"_s
                  : line == WineHelperClient::notAnsweringText("hello") ? u"silent"_s
                                                                          : line);
    QCOMPARE(heard, notices);
    QCOMPARE(client.unavailable(), unavailable);
}

// The window goes on while a request waits: timers fire, and a request posted from a timer meanwhile
// is answered too, each answer to its own request. An answer whose receiver is gone is dropped.
void TestWineHelperClient::waitingLetsTheEventLoopRun()
{
    // Answers each request with its own second word, the first after half a second.
    WineHelperClient::Options options = scriptedWine("#!/bin/sh\nread a b; /bin/sleep 0.5; echo \"$b\"\nwhile read a b; do echo \"$b\"; done\n");
    QVERIFY(!options.helperPath.isEmpty());
    QStringList progress;
    options.progress = [&](const QString &line) { progress << line; };
    WineHelperClient client(std::move(options));

    QList<bool> readiness;
    client.whenReady(&client, [&](bool ready) { readiness << ready; });
    client.whenReady(&client, [&](bool ready) { readiness << ready; });
    QCOMPARE(progress.size(), 1); // one line for one start

    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    QByteArray fromTimer;
    QTimer::singleShot(100, &client, [&] { client.post("x fromtimer", 0, &client, [&](const auto &answer) { fromTimer = answer.value(0); }); });
    auto gone = std::make_unique<QObject>();
    bool goneHeard = false;
    client.post("x gone", 0, gone.get(), [&](const auto &) { goneHeard = true; });
    gone.reset();

    QCOMPARE(client.request("x mine").value(0), QByteArray("mine"));
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QTRY_COMPARE(fromTimer, QByteArray("fromtimer"));
    QCOMPARE(readiness, (QList<bool>{false, false})); // "hello" is not answered "ok" by this script
    QVERIFY(!goneHeard);
    QVERIFY(client.isReady());
    client.whenReady(&client, [&](bool ready) { readiness << ready; });
    QCOMPARE(readiness.size(), 3); // at once, without a request
    QCOMPARE(progress.size(), 1);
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
