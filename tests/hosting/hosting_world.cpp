/*
 * Prepares a lobby for hosting and writes small map files into its GTA2 data folder. Maps are
 * added before open(), which makes the lobby build its list from them; gta2MapIndex() then tells
 * which map was stored for GTA2.
 */
#include "hosting_world.h"

#include "gta2/create_game.h"
#include "gta2/gta2_network_settings.h"
#include "net/probe_gta2.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

HostingWorld::HostingWorld()
{
    harness.create();
    lobby().probe().setHostPort(0);
    QDir().mkpath(dataFolder());
}

CreateGame &HostingWorld::createGame()
{
    return lobby().createGame();
}

void HostingWorld::addMap(const QString &fileName, const QString &description, const QByteArray &extra)
{
    QFile file(dataFolder() + fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[MapFiles]\r\nGMPFile = " + fileName.toLatin1() + ".gmp\r\nSTYFile = wil.sty\r\nSCRFile = wil.scr\r\nDescription = "
               + description.toLatin1() + "\r\n" + extra);
}

void HostingWorld::addMaps(int count)
{
    for (int i = 0; i < count; ++i) {
        // Two digits keep name order equal to number order up to 100 maps: 2 becomes "02" and so
        // sorts before "10".
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        addMap(QStringLiteral("map") + number + QStringLiteral(".mmp"), QStringLiteral("Map ") + number);
    }
}

void HostingWorld::open()
{
    // The spy has to exist before open(), or a signal sent during the call would be missed.
    QSignalSpy shown(&createGame(), &CreateGame::showRequested);
    createGame().open();
    QCOMPARE(shown.count(), 1);
}

std::optional<quint32> HostingWorld::gta2MapIndex()
{
    // This goes through the counting read(), so each call adds one to reads("map_index").
    const auto value = harness.gta2Registry->read(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), QStringLiteral("map_index"));
    if (!value)
        return std::nullopt;
    return value->data.toUInt();
}
