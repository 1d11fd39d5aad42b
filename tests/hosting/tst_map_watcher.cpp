// While the user's game is announced, a map picked in GTA2's network window (GTA2 writes its number
// as "map_index") announces the game again with that map; nothing else does.
#include "signed_in_lobby.h"

#include "gta2/gta2_network_settings.h"
#include "irc/irc_session.h"
#include "protocol/lobby_protocol.h"
#include "protocol/map_watcher.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Each row of tick_data runs through tick, which signs a lobby in, fills the GTA2 folder with map
// files, offers a map, and writes GTA2's number to the harness registry. The watcher's tick is
// called directly, so no timer has to run out. The lines the lobby sent in answer decide the
// result.
class MapWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void tick_data();
    void tick();
};

void MapWatcherTest::tick_data()
{
    QTest::addColumn<int>("maps");
    QTest::addColumn<bool>("hosting");
    QTest::addColumn<int>("gta2Index"); // -1: GTA2 has written none
    QTest::addColumn<QString>("announcedMap"); // empty: nothing is sent

    QTest::newRow("another map") << 10 << true << 5 << u"map05.mmpMap 05"_s;
    QTest::newRow("the same map") << 10 << true << 3 << u""_s;
    QTest::newRow("not hosting") << 10 << false << 5 << u""_s;
    // The offer holds index 0 here and GTA2 writes 0 too, so the number is unchanged.
    QTest::newRow("a single map") << 1 << true << 0 << u""_s;
    // Ten maps have the indexes 0 to 9, so 12 points at none of them.
    QTest::newRow("beyond the maps") << 10 << true << 12 << u""_s;
    QTest::newRow("no number yet") << 10 << true << -1 << u""_s;
}

void MapWatcherTest::tick()
{
    QFETCH(int, maps);
    QFETCH(bool, hosting);
    QFETCH(int, gta2Index);
    QFETCH(QString, announcedMap);

    SignedInLobby f;
    QVERIFY(f.signIn());
    Lobby &lobby = f.lobby();
    const QString data = f.harness.gta2Folder() + u"data/"_s;
    QVERIFY(QDir().mkpath(data));
    // Two-digit padding ties number, file and description together: 5 gives map05.mmp with "Map
    // 05".
    for (int i = 0; i < maps; ++i) {
        QFile file(data + u"map%1.mmp"_s.arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[MapFiles]\r\nGMPFile = a.gmp\r\nSTYFile = a.sty\r\nSCRFile = a.scr\r\nDescription = Map " + QByteArray::number(i).rightJustified(2, '0') + "\r\n");
    }
    HostOffer offer;
    offer.mapDescription = u"Map 03"_s;
    offer.mmpFile = u"map03.mmp"_s;
    offer.lastMapIndex = maps > 1 ? 3 : 0;
    lobby.protocol().offerGame(offer);
    if (hosting)
        lobby.protocol().advertiseHostedGame();
    // Drops what the sign-in and the first announcement sent, so that the next call returns only
    // what the tick causes.
    f.takeSent();
    // A negative number must stay out of the registry: as a quint32, -1 would become 4294967295.
    if (gta2Index >= 0)
        QVERIFY(f.harness.gta2Registry->write(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), u"map_index"_s,
                                              {RegType::Dword, QVariant::fromValue(quint32(gta2Index))}));

    lobby.mapWatcher().onWatchTick();
    const QStringList sent = f.takeSent();
    if (announcedMap.isEmpty()) {
        QCOMPARE(sent, QStringList());
        return;
    }
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent.constFirst().startsWith(u"NOTICE #gta2lb :"_s) && sent.constFirst().contains(announcedMap), qPrintable(sent.constFirst()));
    QCOMPARE(lobby.protocol().hostedGame().lastMapIndex, gta2Index);
    // Nothing changes until GTA2's number does.
    lobby.mapWatcher().onWatchTick();
    QCOMPARE(f.takeSent(), QStringList());
}

QTEST_GUILESS_MAIN(MapWatcherTest)
#include "tst_map_watcher.moc"
