// The tray on a real X display (Xvfb) in a session bus of its own. LOBBY_TRAY_WATCHER=1: a small
// StatusNotifierWatcher (this program started with --watcher) owns the watcher's name, so Qt shows the
// icon as a StatusNotifierItem; the watcher clicks it when told. Otherwise there is no tray: Send to
// tray says so once and minimises the window.
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "lobby_harness.h"
#include "protocol/alerts.h"
#include "settings/lobby_settings_store.h"
#include "settings/settings_loader.h"
#include "ui/main_window.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

// The watcher's side: it says "ready" once it owns its name, "item NAME" for each item registered, and
// on a line "activate" from its input it clicks the last item.
class Watcher : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    explicit Watcher(QObject *owner) : QDBusAbstractAdaptor(owner) {}
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }

    void activateLast()
    {
        if (m_items.isEmpty())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(m_items.last(), QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
        call << 0 << 0;
        QDBusConnection::sessionBus().send(call);
    }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        m_items << service;
        std::printf("item %s\n", qPrintable(service));
        std::fflush(stdout);
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
};

namespace {

int runWatcher(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QObject owner;
    auto *watcher = new Watcher(&owner);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &owner) || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
        return 1;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64] = {};
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0)
            QCoreApplication::quit();
        else if (QByteArray(line).startsWith("activate"))
            watcher->activateLast();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

bool withWatcher()
{
    return qEnvironmentVariableIntValue("LOBBY_TRAY_WATCHER") == 1;
}

} // namespace

class TrayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!withWatcher())
            return;
        m_watcher.setProgram(QCoreApplication::applicationFilePath());
        m_watcher.setArguments({QStringLiteral("--watcher")});
        m_watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_watcher.start();
        QVERIFY(m_watcher.waitForStarted());
        QVERIFY(waitForWatcherLine("ready"));
    }

    void cleanupTestCase()
    {
        if (m_watcher.state() == QProcess::Running) {
            m_watcher.closeWriteChannel();
            m_watcher.waitForFinished(5000);
        }
    }

    void sendToTrayAndBack()
    {
        LobbyHarness harness;
        harness.presetSetting(QStringLiteral("Location1"), QStringLiteral("NL"));
        Lobby &lobby = harness.create();
        SettingsLoader(lobby.settings(), lobby.countries()).load(lobby.session().serverList());
        MainWindow window(lobby.face());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TrayIcon *tray = window.trayIcon();

        QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        if (!withWatcher()) {
            QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
            const QString told = QStringLiteral("This desktop shows no tray icons: the lobby is minimised instead.");
            QCOMPARE(harness.chatTexts().count(told), 1);
            QTRY_VERIFY(window.isMinimized());
            QVERIFY(lobby.window().isMinimized());
            QVERIFY(!tray->inTray());
            // Said once a run.
            window.showNormal();
            QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
            QCOMPARE(harness.chatTexts().count(told), 1);
            return;
        }

        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(tray->inTray());
        QVERIFY(!window.isVisible());
        QVERIFY(!lobby.window().isVisible());
        QVERIFY(tray->icon() && tray->icon()->isVisible());
        QCOMPARE(tray->icon()->toolTip(), window.windowTitle());
        QVERIFY(waitForWatcherLine("item "));

        // A host from the first location announces a game while the window is hidden: the icon flashes
        // and its tip names the country.
        lobby.alerts().alertGameAnnounced(QStringLiteral("Sam"), QStringLiteral("NL"));
        QVERIFY(tray->isFlashing());
        QCOMPARE(tray->icon()->toolTip(), QStringLiteral("Anywhere Lobby, Sam has hosted ( Netherlands - NL )"));

        // A left click on the icon (the watcher's Activate) brings the window back and ends it all.
        m_watcher.write("activate\n");
        QTRY_VERIFY(window.isVisible());
        QVERIFY(!tray->inTray());
        QVERIFY(!tray->isFlashing());
        QVERIFY(!tray->icon()->isVisible());
        QVERIFY(lobby.window().isVisible());
    }

private:
    bool waitForWatcherLine(const QByteArray &start)
    {
        return QTest::qWaitFor([&] {
            m_watcher.waitForReadyRead(50);
            while (m_watcher.canReadLine()) {
                if (m_watcher.readLine().startsWith(start))
                    return true;
            }
            return false;
        }, 10000);
    }

    QProcess m_watcher;
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--watcher") == 0)
        return runWatcher(argc, argv);
    QApplication app(argc, argv);
    TrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tray.moc"
