// The host ping as the games list sees it: the announcement lists the game at once; the look-up of a
// host known by name, then the ping, answer later and set the row's Ping cell and the ping alert. An
// answer arriving after its row went away, was renamed, or was announced again belongs to nobody and
// touches nothing.
#include "core/lobby.h"
#include "fake_host_name_resolver.h"
#include "fake_host_pinger.h"
#include "irc/roster.h"
#include "protocol/alert_sound_player.h"
#include "protocol/alerts.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "protocol_fixture.h"
#include "settings/lobby_settings_store.h"

#include <QTest>

namespace {

const QString kChannel = QStringLiteral("#gta2lb");
const QString kSamGame = QStringLiteral("LB2SIRY xyz.mmpMy map/1.491/-/-/");
const QString kUnresolved = QStringLiteral(
    "Red|Unable to resolve Sam's host (sam.example) to an IP.  Your ISP DNS server could be slow or the hostname is invalid.");

class RecordingPlayer : public AlertSoundPlayer {
public:
    explicit RecordingPlayer(QStringList *list) : played(list) {}
    void play(const QString &path) override { *played << path; }
    QStringList *played;
};

} // namespace

class HostPingTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<ProtocolFixture>([this](LobbyHarness &harness) {
            auto pinger = std::make_unique<FakeHostPinger>();
            m_pinger = pinger.get();
            harness.pinger = std::move(pinger);
            auto resolver = std::make_unique<FakeHostNameResolver>();
            m_resolver = resolver.get();
            harness.resolver = std::move(resolver);
            harness.soundPlayer = std::make_unique<RecordingPlayer>(&m_played);
        });
        QVERIFY(m_f->signIn());
        m_played.clear();
        LobbySettings &settings = lobby().settings().record();
        settings.pingHostEnabled = 1;
        settings.pingLimit = QStringLiteral("150");
        settings.alert(AlertKind::Ping).soundOn = 1;
        settings.alert(AlertKind::Ping).soundFile = QStringLiteral("ping.wav");
    }
    void cleanup() { m_f.reset(); }

    void answerSetsCellAndAlert_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("sounds");
        QTest::newRow("below the threshold") << "42" << "42" << QStringList{QStringLiteral("ping.wav")};
        QTest::newRow("at the threshold") << "150" << "150" << QStringList{QStringLiteral("ping.wav")};
        QTest::newRow("above the threshold") << "400" << "400" << QStringList();
        QTest::newRow("no reply") << "-" << "-" << QStringList();
        QTest::newRow("zero") << "0" << "-" << QStringList();
    }

    void answerSetsCellAndAlert()
    {
        QFETCH(QString, answer);
        m_f->notice(QStringLiteral("Sam"), kChannel, kSamGame);
        // Listed at once, with the chat line; the ping is still out.
        QCOMPARE(m_f->takeShown(), QStringList{QStringLiteral("Olive|Sam hosted My map")});
        QCOMPARE(rows(), QStringList{QStringLiteral("Sam=-")});
        QCOMPARE(m_pinger->requests.size(), 1);
        QCOMPARE(m_pinger->requests.first().address, QStringLiteral("10.0.0.5"));
        QVERIFY(m_resolver->requests.isEmpty()); // an address needs no look-up
        QVERIFY(m_played.isEmpty());

        m_pinger->requests.first().answer(answer);
        QTEST(lobby().games().at(0).ping, "cell");
        QTEST(lobby().roster().entry(QStringLiteral("Sam"))->hidden, "cell");
        QTEST(m_played, "sounds");
        QVERIFY(m_f->takeShown().isEmpty());
    }

    // A map change announces the game again: the row keeps its figure until the new answer, so the
    // cell changes once, as it did when the lobby waited for the ping.
    void reannouncementKeepsFigureUntilAnswer()
    {
        m_f->notice(QStringLiteral("Sam"), kChannel, kSamGame);
        m_pinger->requests.takeFirst().answer(QStringLiteral("42"));
        m_f->notice(QStringLiteral("Sam"), kChannel, QStringLiteral("LB2SIRY abc.mmpOther map/1.491/-/-/"));
        QCOMPARE(rows(), QStringList{QStringLiteral("Sam=42")});
        QCOMPARE(lobby().games().at(0).mapDescription, QStringLiteral("Other map"));
        QCOMPARE(m_pinger->requests.size(), 1);
        m_pinger->requests.takeFirst().answer(QStringLiteral("400"));
        QCOMPARE(rows(), QStringList{QStringLiteral("Sam=400")});
        QCOMPARE(lobby().roster().entry(QStringLiteral("Sam"))->hidden, QStringLiteral("400"));
    }

    // The list sorted by ping follows each answer.
    void answersResortTheList()
    {
        lobby().games().setSort(3, Qt::AscendingOrder);
        m_f->notice(QStringLiteral("Sam"), kChannel, kSamGame);
        m_f->notice(QStringLiteral("Host"), kChannel, kSamGame);
        m_pinger->requests.at(1).answer(QStringLiteral("30"));
        m_pinger->requests.at(0).answer(QStringLiteral("20"));
        QCOMPARE(listOrder(), (QStringList{QStringLiteral("Sam=20"), QStringLiteral("Host=30")}));
    }

    // A host known by name: the row is listed at once, the look-up answers later, and only then does
    // the ping go out or the failure show. A row already listed keeps its figure until that answer.
    void lookupAnswer_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("gta2Running");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("cell");
        const QStringList none;
        QTest::newRow("resolved") << "" << "192.0.2.7" << false << none << "42";
        QTest::newRow("failed") << "" << "" << false << QStringList{kUnresolved} << "-";
        QTest::newRow("GTA2 started meanwhile") << "" << "192.0.2.7" << true << none << "-";
        QTest::newRow("resolved again") << "30" << "192.0.2.7" << false << none << "42";
        QTest::newRow("failed after a figure") << "30" << "" << false << QStringList{kUnresolved} << "-";
    }

    void lookupAnswer()
    {
        QFETCH(QString, before);
        QFETCH(QString, address);
        QFETCH(QString, cell);
        const QString announcement = QStringLiteral(":Sam!u@sam.example NOTICE #gta2lb :") + kSamGame;
        if (!before.isEmpty()) {
            m_f->receive(announcement);
            m_resolver->requests.takeFirst().answer(QStringLiteral("192.0.2.7"));
            m_pinger->requests.takeFirst().answer(before);
        }
        m_f->takeShown();
        m_played.clear();

        m_f->receive(announcement);
        QCOMPARE(rows(), QStringList{QStringLiteral("Sam=") + (before.isEmpty() ? QStringLiteral("-") : before)});
        QCOMPARE(m_resolver->requests.size(), 1);
        QCOMPARE(m_resolver->requests.first().hostName, QStringLiteral("sam.example"));
        QVERIFY(m_pinger->requests.isEmpty());
        m_f->takeShown();

        QFETCH(bool, gta2Running);
        m_f->gta2->running = gta2Running;
        m_resolver->requests.takeFirst().answer(address);
        QTEST(m_f->takeShown(), "shown");
        if (!m_pinger->requests.isEmpty()) {
            QCOMPARE(m_pinger->requests.size(), 1);
            QCOMPARE(m_pinger->requests.first().address, address);
            m_pinger->requests.takeFirst().answer(QStringLiteral("42"));
        }
        QCOMPARE(rows(), QStringList{QStringLiteral("Sam=") + cell});
        QCOMPARE(lobby().roster().entry(QStringLiteral("Sam"))->hidden, cell);
        QCOMPARE(m_played.size(), cell == QLatin1String("42") ? 1 : 0);
    }

    void lateAnswerTouchesNothing_data()
    {
        QTest::addColumn<QString>("late");
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QStringList>("afterLateAnswer");
        QTest::addColumn<QStringList>("afterNewAnswers");
        // Each case once for each late answer: a ping's, a look-up's address and a look-up's failure.
        const auto add = [](const char *name, const QStringList &meanwhile, const QStringList &afterLateAnswer,
                            const QStringList &afterNewAnswers) {
            for (const char *late : {"ping", "address", "failure"})
                QTest::addRow("%s, late %s", name, late) << QString::fromLatin1(late) << meanwhile << afterLateAnswer << afterNewAnswers;
        };
        const QString sam = QStringLiteral(":Sam!u@10.0.0.5 ");
        const QString samGame = sam + QStringLiteral("NOTICE #gta2lb :") + kSamGame;
        const QStringList hostRow{QStringLiteral("Host=70")};
        add("closed", {sam + QStringLiteral("NOTICE #gta2lb :C")}, hostRow, hostRow);
        add("left", {sam + QStringLiteral("PART #gta2lb")}, hostRow, hostRow);
        add("quit", {sam + QStringLiteral("QUIT :bye")}, hostRow, hostRow);
        add("kicked", {QStringLiteral(":op!u@h KICK #gta2lb Sam :out")}, hostRow, hostRow);
        add("signed out", {QStringLiteral("!clear")}, {}, {});
        add("nick changed", {sam + QStringLiteral("NICK :Sammy")}, {QStringLiteral("Host=70"), QStringLiteral("Sammy=-")},
            {QStringLiteral("Host=70"), QStringLiteral("Sammy=-")});
        add("another host takes the nick", {sam + QStringLiteral("NICK :Sammy"), QStringLiteral(":Host!u@10.0.0.5 NICK :Sam")},
            {QStringLiteral("Sam=70"), QStringLiteral("Sammy=-")}, {QStringLiteral("Sam=70"), QStringLiteral("Sammy=-")});
        add("announced again", {samGame}, {QStringLiteral("Host=70"), QStringLiteral("Sam=-")},
            {QStringLiteral("Host=70"), QStringLiteral("Sam=55")});
        add("closed and announced again", {sam + QStringLiteral("NOTICE #gta2lb :C"), samGame},
            {QStringLiteral("Host=70"), QStringLiteral("Sam=-")}, {QStringLiteral("Host=70"), QStringLiteral("Sam=55")});
        add("announced again, pinging off", {QStringLiteral("!pingoff"), samGame}, {QStringLiteral("Host=70"), QStringLiteral("Sam=-")},
            {QStringLiteral("Host=70"), QStringLiteral("Sam=-")});
        add("announced again, GTA2 running", {QStringLiteral("!gta2"), samGame}, {QStringLiteral("Host=70"), QStringLiteral("Sam=-")},
            {QStringLiteral("Host=70"), QStringLiteral("Sam=-")});
    }

    void lateAnswerTouchesNothing()
    {
        QFETCH(QString, late);
        QFETCH(QStringList, meanwhile);
        QFETCH(QStringList, afterNewAnswers);
        m_f->notice(QStringLiteral("Host"), kChannel, kSamGame);
        m_pinger->requests.takeFirst().answer(QStringLiteral("70"));
        const bool lookup = late != QLatin1String("ping");
        m_f->receive(QStringLiteral(":Sam!u@") + (lookup ? QStringLiteral("sam.example") : QStringLiteral("10.0.0.5"))
                     + QStringLiteral(" NOTICE #gta2lb :") + kSamGame);
        const std::function<void(const QString &)> lateAnswer =
            lookup ? m_resolver->requests.takeFirst().answer : m_pinger->requests.takeFirst().answer;
        for (const QString &step : std::as_const(meanwhile)) {
            if (step == QLatin1String("!clear"))
                lobby().games().clearGames(); // as signing out does
            else if (step == QLatin1String("!pingoff"))
                lobby().settings().record().pingHostEnabled = 0;
            else if (step == QLatin1String("!gta2")) {
                m_f->gta2->running = true;
                m_f->harness.advanceClock(1000); // the lobby looks at most once a second
            }
            else
                m_f->receive(step);
        }
        m_played.clear();
        m_f->takeShown();
        const qsizetype pings = m_pinger->requests.size();

        lateAnswer(late == QLatin1String("ping") ? QStringLiteral("42") : late == QLatin1String("address") ? QStringLiteral("192.0.2.7") : QString());
        QTEST(rows(), "afterLateAnswer");
        QVERIFY(m_played.isEmpty());
        QVERIFY(m_f->takeShown().isEmpty()); // not even the failure line
        QCOMPARE(m_pinger->requests.size(), pings);
        const RosterEntry *host = lobby().roster().entry(QStringLiteral("Host"));
        if (host)
            QCOMPARE(host->hidden, QStringLiteral("70"));

        while (!m_pinger->requests.isEmpty())
            m_pinger->requests.takeFirst().answer(QStringLiteral("55"));
        QCOMPARE(rows(), afterNewAnswers);
        QCOMPARE(m_played.size(), int(afterNewAnswers.count(QStringLiteral("Sam=55"))));
    }

    // A pinger that cannot send an echo answers "-": the row shows it like any host that did not
    // answer, and no alert sounds.
    void noEchoSent()
    {
        m_pinger->immediate = QStringLiteral("-");
        m_f->notice(QStringLiteral("Sam"), kChannel, kSamGame);
        QCOMPARE(rows(), QStringList{QStringLiteral("Sam=-")});
        QVERIFY(m_played.isEmpty());
    }

    // Every announcement asks whether GTA2 runs; a burst of them looks at the process list once, not
    // once each (a /proc scan apiece froze the chat).
    void aBurstOfAnnouncementsLooksForGta2Once()
    {
        m_f->gta2->asked.clear();
        for (int i = 0; i < 1000; ++i)
            m_f->notice(QStringLiteral("Sam"), kChannel, kSamGame);
        QVERIFY2(m_f->gta2->asked.size() <= 2, qPrintable(QString::number(m_f->gta2->asked.size())));
    }

private:
    Lobby &lobby() { return m_f->lobby(); }

    // "nick=ping" of every row, in list order.
    QStringList listOrder()
    {
        QStringList list;
        const GamesList &games = lobby().games();
        for (int row = 0; row < games.count(); ++row)
            list << games.at(row).host + QLatin1Char('=') + games.at(row).ping;
        return list;
    }

    // The same, sorted, for comparisons that do not care about the order.
    QStringList rows()
    {
        QStringList list = listOrder();
        list.sort();
        return list;
    }

    std::unique_ptr<ProtocolFixture> m_f;
    FakeHostPinger *m_pinger = nullptr;
    FakeHostNameResolver *m_resolver = nullptr;
    QStringList m_played;
};

QTEST_GUILESS_MAIN(HostPingTest)
#include "tst_host_ping.moc"
