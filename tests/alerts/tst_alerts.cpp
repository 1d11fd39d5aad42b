// The alert service's six rules, muting, the window state and the tray tip, with a recording sound
// player; and the lobby's sound output: the beep for a path that names no file, and the sound module.
#include "common/country_table.h"
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "lobby_harness.h"
#include "protocol/alert_sound_player.h"
#include "protocol/alerts.h"
#include "protocol/lazy_alert_sound_player.h"
#include "settings/lobby_settings_store.h"
#include "settings/settings_loader.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the real sound output: it notes each path in the order played and opens no file,
// so the names used in these tests need not exist.
class RecordingPlayer : public AlertSoundPlayer {
public:
    // Not owned; the list has to outlive the player.
    QStringList *played;
    explicit RecordingPlayer(QStringList *list) : played(list) {}
    void play(const QString &path) override { *played << path; }
};

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each row
// starts with a new lobby and an empty m_played. The tests call the alert service directly and
// then compare three effects: the recorded sounds, the tray tip and the flashing signals.
class AlertsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_harness = std::make_unique<LobbyHarness>();
        // The locations as the settings dialog stores them: country codes, read back by the settings load.
        m_harness->presetSetting(QStringLiteral("Location1"), QStringLiteral("NL"));
        m_harness->presetSetting(QStringLiteral("Location2"), QStringLiteral("SI"));
        m_played.clear();
        // The player and the stored locations are put in the harness before create() makes the
        // lobby.
        m_harness->soundPlayer = std::make_unique<RecordingPlayer>(&m_played);
        Lobby &lobby = m_harness->create();
        // Turns the stored codes into the settings record, so that NL is location 1 and SI is
        // location 2 in every test that does not change them.
        SettingsLoader(lobby.settings(), lobby.countries()).load(lobby.session().serverList());
        LobbySettings &s = settings();
        // One distinct name per kind, so m_played tells which rule fired and in what order.
        s.alert(AlertKind::Location1).soundFile = QStringLiteral("loc1.wav");
        s.alert(AlertKind::Location2).soundFile = QStringLiteral("loc2.wav");
        s.alert(AlertKind::Ping).soundFile = QStringLiteral("ping.wav");
        s.alert(AlertKind::WordAlert).soundFile = QStringLiteral("word.wav");
        s.alert(AlertKind::Privmsg).soundFile = QStringLiteral("priv.wav");
        s.alert(AlertKind::Join).soundFile = QStringLiteral("join.wav");
    }
    // The player points at m_played, so the harness goes first, while the list still exists.
    void cleanup() { m_harness.reset(); }

    // A matching game plays its sound whether the window is active or not, but the tip appears
    // only when it is inactive.
    void gameAnnounced_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QStringList>("played");
        QTest::addColumn<QString>("tip");
        QTest::newRow("location 1, window inactive") << "NL" << false << false << QStringList{u"loc1.wav"_s}
                                                     << "Anywhere Lobby, Sam has hosted ( Netherlands - NL )";
        QTest::newRow("location 2, window active") << "SI" << true << false << QStringList{u"loc2.wav"_s} << "";
        QTest::newRow("other country") << "DE" << false << false << QStringList{} << "";
        // Same code and window state as the first row, so only the muting can explain the silence.
        // It holds back the tip as well as the sound.
        QTest::newRow("muted") << "NL" << false << true << QStringList{} << "";
        QTest::newRow("placeholder code") << "??" << false << false << QStringList{} << "";
    }

    void gameAnnounced()
    {
        // "played" is not fetched here because QTEST looks up the named column itself.
        QFETCH(QString, code);
        QFETCH(bool, active);
        QFETCH(bool, muted);
        QFETCH(QString, tip);
        m_harness->lobby().window().setActive(active);
        setMuted(muted);
        QSignalSpy flashing(&alerts(), &Alerts::flashingRequested);
        alerts().alertGameAnnounced(QStringLiteral("Sam"), code);
        QTEST(m_played, "played");
        // The expected count comes from the tip column: a tip goes with exactly one flashing
        // request, an empty tip with none.
        QCOMPARE(flashing.size(), tip.isEmpty() ? 0 : 1);
        QCOMPARE(alerts().trayTip(), tip);
        // An announced game writes no chat line, unlike a located player.
        QVERIFY(m_harness->chat.isEmpty());
    }

    // The effects build up with the window state. A match shows its chat line in every state, an
    // inactive window adds the sound and the tip, and one that is also hidden adds flashing.
    void playerLocated_data()
    {
        QTest::addColumn<QString>("location1");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("played");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("flashes");
        const QString nl = QStringLiteral("Netherlands - NL");
        const QString si = QStringLiteral("Slovenia - SI");
        QTest::newRow("location 1, active") << "NL" << "NL" << true << true << QStringList{u"Sam is located in "_s + nl} << QStringList{} << "" << false;
        QTest::newRow("location 1, inactive: tip without flashing")
            << "NL" << "NL" << false << true << QStringList{u"Sam is located in "_s + nl} << QStringList{u"loc1.wav"_s}
            << u"Anywhere Lobby, Sam has joined ( "_s + nl + u" )"_s << false;
        QTest::newRow("location 2, in the tray") << "NL" << "SI" << false << false << QStringList{u"Sam is located in "_s + si} << QStringList{u"loc2.wav"_s}
                                                 << u"Anywhere Lobby, Sam has joined ( "_s + si + u" )"_s << true;
        // The placeholder code matches when location 1 holds the placeholder too, and its text
        // reads "Somewhere". The window is active, so the chat line is the only effect.
        QTest::newRow("row 0 counts for location 1") << "??" << "??" << true << true
                                                     << QStringList{u"Sam is located in Somewhere - ??"_s} << QStringList{} << "" << false;
        // Inactive and hidden is the state where a match would do everything, so the silence here
        // is due to the code alone.
        QTest::newRow("no match") << "NL" << "DE" << false << false << QStringList{} << QStringList{} << "" << false;
    }

    void playerLocated()
    {
        QFETCH(QString, location1);
        QFETCH(QString, code);
        QFETCH(bool, active);
        QFETCH(bool, visible);
        QFETCH(bool, flashes);
        // Replaces the NL that init() loaded; location 2 stays SI.
        settings().location1Code = location1;
        m_harness->lobby().window().setActive(active);
        m_harness->lobby().window().setVisible(visible);
        QSignalSpy flashing(&alerts(), &Alerts::flashingRequested);
        alerts().alertPlayerLocated(QStringLiteral("Sam"), code);
        QTEST(m_harness->chatTexts(), "shown");
        // Runs over no lines in the "no match" row, where the "shown" comparison has already
        // proved the chat empty.
        for (const ChatLine &line : std::as_const(m_harness->chat))
            QCOMPARE(line.colour, ChatColour::Green);
        QTEST(m_played, "played");
        QTEST(alerts().trayTip(), "tip");
        QCOMPARE(flashing.size(), flashes ? 1 : 0);
    }

    // With the limit at 150, a ping from 1 to 150 plays: 150 is still in and 151 is out. Zero and
    // "-" stay silent although neither is above the limit.
    void hostPing_data()
    {
        QTest::addColumn<QString>("ping");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("plays");
        QTest::newRow("at threshold") << "150" << false << true;
        QTest::newRow("above threshold") << "151" << false << false;
        QTest::newRow("fast") << "9" << false << true;
        QTest::newRow("zero") << "0" << false << false;
        QTest::newRow("unknown") << "-" << false << false;
        // A ping of 9 plays in the "fast" row, so here the muting is what stops it.
        QTest::newRow("muted") << "9" << true << false;
    }

    void hostPing()
    {
        QFETCH(QString, ping);
        QFETCH(bool, muted);
        QFETCH(bool, plays);
        settings().pingLimit = QStringLiteral("150");
        setMuted(muted);
        alerts().alertHostPing(ping);
        QCOMPARE(m_played, plays ? QStringList{QStringLiteral("ping.wav")} : QStringList{});
    }

    // The expected lists follow the order of the calls in the test: chat message, private message,
    // join attempt. The word decides only about the first entry.
    void chatAndPrivateAndJoin_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QStringList>("played");
        QTest::newRow("word in any case") << "bob" << "hi BOB!" << false << QStringList{u"word.wav"_s, u"priv.wav"_s, u"join.wav"_s};
        QTest::newRow("word missing") << "bob" << "hi there" << false << QStringList{u"priv.wav"_s, u"join.wav"_s};
        // Every text contains the empty string, so an empty word fires on each chat message.
        QTest::newRow("empty word matches") << "" << "anything" << false << QStringList{u"word.wav"_s, u"priv.wav"_s, u"join.wav"_s};
        // The text contains the word, so all three sounds would play without the muting.
        QTest::newRow("muted") << "bob" << "bob" << true << QStringList{};
    }

    void chatAndPrivateAndJoin()
    {
        QFETCH(QString, word);
        QFETCH(QString, text);
        QFETCH(bool, muted);
        settings().wordAlert = word;
        setMuted(muted);
        alerts().alertChatMessage(text);
        alerts().alertPrivateMessage();
        alerts().alertJoinAttempt();
        QTEST(m_played, "played");
    }

    // The mute option alone does not silence the alerts. It is 1 here just as in setMuted(), but
    // with the status "hosting" the join sound still plays.
    void hostingIsNotMuted()
    {
        settings().alertSoundMuted = 1;
        m_harness->lobby().session().setUserStatus(QStringLiteral("hosting"));
        alerts().alertJoinAttempt();
        QCOMPARE(m_played, QStringList{QStringLiteral("join.wav")});
    }

    // Sound and flashing have separate switches, so both are cleared for location 1. Location 2
    // can keep its own, because the announced NL matches only location 1.
    void uncheckedBoxesStayQuiet()
    {
        LobbySettings &s = settings();
        for (AlertKind kind : {AlertKind::Join, AlertKind::Privmsg, AlertKind::WordAlert, AlertKind::Ping, AlertKind::Location1})
            s.alert(kind).soundOn = false;
        s.alert(AlertKind::Location1).flash = false;
        alerts().alertJoinAttempt();
        alerts().alertPrivateMessage();
        alerts().alertChatMessage(QStringLiteral("x"));
        alerts().alertHostPing(QStringLiteral("1"));
        alerts().alertGameAnnounced(QStringLiteral("Sam"), QStringLiteral("NL"));
        QVERIFY(m_played.isEmpty());
        QVERIFY(!alerts().flashing());
    }

    // A text of 100 characters comes back as the first 63.
    void trayTipIsCut()
    {
        alerts().startFlashing(QString(100, QLatin1Char('x')));
        QCOMPARE(alerts().trayTip().size(), 63);
        QVERIFY(alerts().flashing());
        // Made after flashing has started, so it counts only what stopFlashing() sends.
        QSignalSpy stopped(&alerts(), &Alerts::flashingStopped);
        alerts().stopFlashing();
        QCOMPARE(stopped.size(), 1);
    }

    // A path that names no file beeps without loading the sound module; a file loads it, and without
    // the module in its folder the file beeps instead.
    void soundOutput_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("moduleFolder");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<bool>("loaded");
        // The test program itself serves as a file that certainly exists on every machine; the
        // rows depend on its being a file, not on its being a sound.
        const QString program = QCoreApplication::applicationFilePath();
        QTest::newRow("empty") << QString() << QString() << 1 << false;
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/sound.wav") << QString() << 1 << false;
        // The path exists but is a folder, which counts as naming no file.
        QTest::newRow("a folder") << QDir::tempPath() << QString() << 1 << false;
        QTest::newRow("a file") << program << QString() << 0 << true;
        // The temporary folder stands for one without the sound module: the load fails and the
        // file gets the beep.
        QTest::newRow("a file, no module") << program << QDir::tempPath() << 1 << false;
    }

    void soundOutput()
    {
        QFETCH(QString, path);
        QFETCH(QString, moduleFolder);
        QFETCH(int, beeps);
        QFETCH(bool, loaded);
        // A new player for each row, so a module loaded for one row cannot make the next one
        // report it as loaded.
        LazyAlertSoundPlayer player(moduleFolder);
        int beeped = 0;
        // Counts the beeps instead of sounding them, and has to be in place before play().
        player.setBeep([&beeped] { ++beeped; });
        player.play(path);
        QCOMPARE(beeped, beeps);
        QCOMPARE(player.isModuleLoaded(), loaded);
    }

private:
    Alerts &alerts() { return m_harness->lobby().alerts(); }
    LobbySettings &settings() { return m_harness->lobby().settings().record(); }
    // The option is switched on in both cases and the user status makes the difference: "2" mutes,
    // an empty status does not. A row with muted false therefore also shows that the option alone
    // keeps the sounds.
    void setMuted(bool muted)
    {
        settings().alertSoundMuted = 1;
        m_harness->lobby().session().setUserStatus(muted ? QStringLiteral("2") : QString());
    }

    // Members are destroyed in reverse order, so m_played would go before the harness; cleanup()
    // has emptied this pointer by then.
    std::unique_ptr<LobbyHarness> m_harness;
    QStringList m_played;
};

// Runs with a QCoreApplication and no GUI, which is enough for signals and for
// applicationFilePath().
QTEST_GUILESS_MAIN(AlertsTest)
#include "tst_alerts.moc"
