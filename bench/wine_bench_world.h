#pragma once

#include "standin_record_file.h"
#include "wait_until.h"
#include "wine_lobbies.h"

#include <QProcess>
#include <QTcpServer>
#include <QUdpSocket>

#include <memory>

// The Wine side of a bench: one prefix, and Wine helpers aimed at it as the lobby makes its own, with
// GTA2's stand-in answering on ports of this run. No IRC network: the journeys measured need none.
class WineBenchWorld {
public:
    // Why the bench cannot run here, or empty.
    static QString missing() { return WineLobbies::missing(); }

    bool start(QString *error)
    {
        if (!m_lobbies.wine.start(error))
            return false;
        QUdpSocket enumeration;
        QTcpServer session;
        if (!enumeration.bind(QHostAddress::LocalHost, 0) || !session.listen(QHostAddress::Any, 0)) {
            *error = QStringLiteral("no free port");
            return false;
        }
        m_lobbies.enumerationPort = enumeration.localPort();
        m_sessionPort = session.serverPort();
        return true;
    }

    void stop() { m_lobbies.wine.stop(); }

    quint16 enumerationPort() const { return m_lobbies.enumerationPort; }
    // What the helpers would have told the user.
    const QStringList &notices() const { return m_lobbies.notices; }

    // A helper that has not started Wine yet.
    std::shared_ptr<WineHelperClient> newHelper()
    {
        WineHelperClient::Options options = wineHelperOptions(m_lobbies.wine, [this](const QString &line) { m_lobbies.notices << line; });
        // GTA2 inherits the helper's environment.
        options.environment.insert(QStringLiteral("GTA2_STANDIN_ENUM_PORT"), QString::number(m_lobbies.enumerationPort));
        options.environment.insert(QStringLiteral("GTA2_STANDIN_SESSION_PORT"), QString::number(m_sessionPort));
        return std::make_shared<WineHelperClient>(std::move(options));
    }

    // The harness's next lobby reaches GTA2 through `helper`. The world keeps no helper itself, so that
    // one ends with the last lobby using it.
    void useWine(LobbyHarness &harness, std::shared_ptr<WineHelperClient> helper)
    {
        m_lobbies.helper = std::move(helper);
        m_lobbies.useWine(harness);
        m_lobbies.helper.reset();
    }

    // A GTA2 folder of its own (the stand-in as gta2.exe) holding `maps` map files; empty on failure.
    QString makeGta2Folder(int maps)
    {
        QList<QPair<QString, QByteArray>> files;
        for (int i = 0; i < maps; ++i)
            files.append({QStringLiteral("map%1.mmp").arg(i), WineLobbies::mapFile(QStringLiteral("Map %1").arg(i))});
        return m_lobbies.makeGta2Folder(QStringLiteral("GTA2 %1").arg(++m_folders), files);
    }

    // Ends the prefix's wineserver and every Wine program in it, and waits until the server is gone:
    // the next helper starts Wine cold.
    bool endWineServer()
    {
        return runWineServer(QStringLiteral("-k")) && runWineServer(QStringLiteral("-w"));
    }

    // Asks the stand-in in `gta2Folder` to close its network window until it records that it did.
    bool closeGta2(const QString &gta2Folder)
    {
        const QString record = gta2Folder + QStringLiteral("standin-record.txt");
        if (!waitUntil([&] { return !recordedValue(record, QStringLiteral("title")).isNull(); }, kWaitMs))
            return false;
        // The title is recorded just before the window takes it: a close may find no window yet.
        for (int attempt = 0; attempt < 10; ++attempt) {
            m_lobbies.wine.run({WineLobbies::binary(QStringLiteral("standin-driver.exe")), QStringLiteral("close"),
                                QStringLiteral("Network GTA2")},
                               kWaitMs);
            if (waitUntil([&] { return !recordedValue(record, QStringLiteral("closed")).isNull(); }, 2000))
                return true;
        }
        return false;
    }

private:
    static constexpr int kWaitMs = 30000;

    // Its output goes to files: Wine's services would keep a pipe open.
    bool runWineServer(const QString &option)
    {
        QProcess server;
        server.setProcessEnvironment(m_lobbies.wine.environment());
        server.setStandardInputFile(QProcess::nullDevice());
        server.setStandardOutputFile(m_lobbies.wine.root() + QStringLiteral("/wineserver.log"), QIODevice::Append);
        server.setStandardErrorFile(m_lobbies.wine.root() + QStringLiteral("/wineserver.log"), QIODevice::Append);
        server.start(QStringLiteral("wineserver"), {option});
        if (server.waitForFinished(kWaitMs))
            return true;
        server.kill();
        server.waitForFinished(5000);
        return false;
    }

    WineLobbies m_lobbies; // the prefix, GTA2 folders and the lobby's Wine adapters; its IRC network stays off
    quint16 m_sessionPort = 0;
    int m_folders = 0;
};
