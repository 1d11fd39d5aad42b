#pragma once

#include "lobby_harness.h"
#include "test_irc_network.h"
#include "wine_env.h"
#include "wine_helper_options.h"

#include "core/lobby.h"
#include "irc/irc_session.h"
#include "platform/linux/wine_gta2_registry.h"
#include "platform/linux/wine_map_lister.h"
#include "platform/linux/wine_shell_launcher.h"
#include "platform/linux/wine_window_driver.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QUdpSocket>

// Lobbies that play GTA2 for real, for one test executable: a Wine prefix, the private IRC network,
// and one Wine helper for every lobby's registry, windows, shell and map search. GTA2's stand-ins,
// started through the helper, answer DirectPlay's enumeration and meet each other's sessions on
// ports of this test's own.
class WineLobbies {
public:
    static QString binary(const QString &name) { return qEnvironmentVariable("LOBBY_BINARY_DIR") + QStringLiteral("/bin/") + name; }

    // Why the test cannot run here (a reason for QSKIP), or empty.
    static QString missing()
    {
        if (!QFile::exists(binary(QStringLiteral("lobby-wine-helper.exe"))))
            return QStringLiteral("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
        const QString tools = WineEnv::missingTools();
        return tools.isEmpty() ? QString() : QStringLiteral("not installed: ") + tools;
    }

    // `helperEnvironment` goes to the helper and the programs it starts, besides Wine's own.
    bool start(QString *error, const QProcessEnvironment &helperEnvironment = {})
    {
        if (!wine.start(error))
            return false;
        if (!network.start()) {
            *error = network.errorString();
            return false;
        }
        QUdpSocket enumeration;
        QTcpServer session;
        if (!enumeration.bind(QHostAddress::LocalHost, 0) || !session.listen(QHostAddress::Any, 0)) {
            *error = QStringLiteral("no free port");
            return false;
        }
        enumerationPort = enumeration.localPort();
        WineHelperClient::Options options = wineHelperOptions(wine, [this](const QString &line) { notices << line; });
        // GTA2 (and the add-on, which starts it) inherit the helper's environment.
        options.environment.insert(QStringLiteral("GTA2_STANDIN_ENUM_PORT"), QString::number(enumerationPort));
        options.environment.insert(QStringLiteral("GTA2_STANDIN_SESSION_PORT"), QString::number(session.serverPort()));
        options.environment.insert(helperEnvironment);
        helperOptions = options;
        helper = std::make_shared<WineHelperClient>(std::move(options));
        return true;
    }

    void stop()
    {
        helper.reset();
        wine.stop();
    }

    // The harness's next lobby reaches GTA2 through Wine: through the shared helper, or `own`.
    void useWine(LobbyHarness &harness, const std::shared_ptr<WineHelperClient> &own = {})
    {
        const std::shared_ptr<WineHelperClient> &used = own ? own : helper;
        harness.realGta2Registry = std::make_unique<WineGta2Registry>(used);
        harness.windowDriver = std::make_unique<WineWindowDriver>(used);
        harness.shellLauncher = std::make_unique<WineShellLauncher>(used);
        harness.mapLister = std::make_unique<WineMapLister>(used);
    }

    static bool logIn(LobbyHarness &harness)
    {
        harness.lobby().session().signIn();
        return harness.waitForChat(QStringLiteral("Login complete"), 15000);
    }

    // A GTA2 folder in the prefix's world with the stand-in (10.5) as gta2.exe, the sound banks and
    // the given files below "data" (name, content); empty when it could not be made.
    QString makeGta2Folder(const QString &name, const QList<QPair<QString, QByteArray>> &dataFiles)
    {
        const QString folder = wine.root() + QLatin1Char('/') + name + QLatin1Char('/');
        if (!QDir().mkpath(folder + QStringLiteral("data/audio"))
            || !QFile::copy(binary(QStringLiteral("gta2-standin/10.5/gta2.exe")), folder + QStringLiteral("gta2.exe")))
            return {};
        QList<QPair<QString, QByteArray>> files = dataFiles;
        files += {{QStringLiteral("audio/wil.raw"), "sound"}, {QStringLiteral("audio/wil.sdt"), "bank"}};
        for (const auto &[file, bytes] : files) {
            QFile out(folder + QStringLiteral("data/") + file);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                return {};
        }
        return folder;
    }

    static QByteArray mapFile(const QString &description)
    {
        return "[MapFiles]\r\nGMPFile = wil.gmp\r\nSTYFile = wil.sty\r\nSCRFile = wil.scr\r\nDescription = " + description.toLatin1() + "\r\n";
    }

    WineEnv wine;
    TestIrcNetwork network;
    std::shared_ptr<WineHelperClient> helper;
    WineHelperClient::Options helperOptions; // the shared helper's, for a lobby that wants one of its own
    quint16 enumerationPort = 0;
    QStringList notices; // what the helper would have told the user: a test expects none
};
