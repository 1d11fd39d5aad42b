// Arbitrary lobby notices from peers, with the games list, roster and alerts they reach; no network.
// The first byte sets the scene (hosting, a locked game, host pings, a join in progress, GTA2 running,
// alert locations); every further line is one event:
//   "sender host params"  a NOTICE from sender@host (params as on the wire: target, then the text)
//   "!answer"             the oldest outstanding host look-up or ping answers with that text
//   "+nick" / "-nick"     a player joins the channel / leaves it
//   ">old new"            a player renames
//   "?nick host code"     a WHO reply for a lobby user
//   "#column"             a click on a games-list header
// Each announcement text is also read on its own. After every event the games list must be one row
// per host, each found at its own row, and in order once re-sorted.
#include "common/chat_sink.h"
#include "common/country_table.h"
#include "common/declining_prompter.h"
#include "common/lobby_error.h"
#include "common/local_player.h"
#include "common/prompter.h"
#include "common/window_state.h"
#include "gta2/gta2_install.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "platform/data_protector.h"
#include "platform/gta2_places.h"
#include "platform/host_pinger.h"
#include "platform/process_check.h"
#include "protocol/alert_sound_player.h"
#include "protocol/alerts.h"
#include "protocol/game_announcement.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "net/host_name_resolver.h"
#include "settings/lobby_settings_store.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>

namespace {

const CountryTable *countries = nullptr;
QString settingsFolder;

class SilentChat : public ChatSink {
public:
    void show(ChatColour, const QString &) override {}
};

class SilentSound : public AlertSoundPlayer {
public:
    void play(const QString &) override {}
};

class NoProtection : public DataProtector {
public:
    std::optional<QByteArray> protect(const QByteArray &) override { return std::nullopt; }
    std::optional<QByteArray> unprotect(const QByteArray &) override { return std::nullopt; }
};

class FixedProcessCheck : public ProcessCheck {
public:
    explicit FixedProcessCheck(bool running) : m_running(running) {}
    bool isRunning(const QString &) override { return m_running; }

private:
    bool m_running;
};

// Look-ups and pings wait here until the input answers them, oldest first.
using Answers = std::deque<std::function<void(const QString &)>>;

class QueuedResolver : public HostNameResolver {
public:
    explicit QueuedResolver(Answers &answers) : m_answers(answers) {}
    void resolve(const QString &, Answer answer) override { m_answers.push_back(std::move(answer)); }

private:
    Answers &m_answers;
};

class QueuedPinger : public HostPinger {
public:
    explicit QueuedPinger(Answers &answers) : m_answers(answers) {}
    void ping(const QString &, Answer answer) override { m_answers.push_back(std::move(answer)); }

private:
    Answers &m_answers;
};

enum Scene : uint8_t {
    Hosting = 1 << 0,
    Locked = 1 << 1,
    PingHosts = 1 << 2,
    AwaitingGrant = 1 << 3,
    AwaitingVerdict = 1 << 4,
    Gta2Running = 1 << 5,
    AlertLocations = 1 << 6,
    JoinLookup = 1 << 7,
};

// A fresh lobby below the core for every input: nothing carries over.
struct World {
    SilentChat chat;
    DecliningPrompter prompter;
    LocalPlayer player;
    WindowState window;
    LobbySettingsStore settings{settingsFolder, nullptr, nullptr, std::make_unique<NoProtection>(), {}};
    IrcSession session{settings, player, chat};
    FixedProcessCheck processes;
    std::unique_ptr<Gta2Places> places = Gta2Places::createDefault();
    Gta2Install gta2{settings, player, chat, prompter, *places, settingsFolder};
    Roster roster{*countries};
    GamesList games{*countries};
    SilentSound sound;
    Alerts alerts{settings, session, window, *countries, chat, sound};
    Answers answers;
    QueuedPinger pinger{answers};
    QueuedResolver resolver{answers};
    LobbyProtocol protocol{{session, roster, games, *countries}, alerts, chat, {settings, player, processes, gta2}, {pinger, resolver}};

    explicit World(uint8_t scene)
        : processes((scene & Gta2Running) != 0)
    {
        LobbySettings &record = settings.record();
        record.pingHostEnabled = (scene & PingHosts) ? 1 : 0;
        if (scene & AlertLocations) {
            record.location1Code = countries->text(countries->rowForCode(QStringLiteral("UK")));
            record.location2Code = countries->text(countries->rowForCode(QStringLiteral("PL")));
        }
        session.setCurrentNick(QStringLiteral("Tester"));
        player.setCountryCode(QStringLiteral("EE"));
        for (const char *nick : {"Tester", "Sam", "Host", "Guest"})
            roster.addPlayer(QString::fromLatin1(nick));
        if (scene & Hosting) {
            HostOffer offer;
            offer.mapDescription = QStringLiteral("Dock Hunt");
            offer.mmpFile = QStringLiteral("wil.mmp");
            if (scene & Locked) {
                offer.locked = QStringLiteral("Y");
                offer.password = QStringLiteral("secret");
            }
            offer.hamachiPassword = QStringLiteral("ham");
            offer.comment = QStringLiteral("no cheats");
            protocol.offerGame(offer);
            protocol.advertiseHostedGame();
        }
        if (scene & AwaitingGrant)
            protocol.sendJoinRequest(QStringLiteral("Host"));
        if (scene & AwaitingVerdict)
            protocol.sendPassword(QStringLiteral("Host"), QStringLiteral("secret"));
        if (scene & JoinLookup)
            protocol.startJoinLookup(QStringLiteral("Host"));
    }

    void checkGames()
    {
        QSet<QString> hosts;
        for (int row = 0; row < games.count(); ++row) {
            const QString &host = games.at(row).host;
            if (host.isEmpty() || hosts.contains(host) || games.rowOf(host) != row)
                std::abort();
            hosts.insert(host);
        }
        games.resort();
        const int key = games.sortKey();
        for (int row = 1; row < games.count(); ++row) {
            const int order = games.at(row - 1).cell(key).compare(games.at(row).cell(key), Qt::CaseInsensitive);
            if (games.sortOrder() == Qt::AscendingOrder ? order > 0 : order < 0)
                std::abort();
        }
    }
};

void checkAnnouncement(const QString &sender, const QString &text)
{
    try {
        const GameAnnouncement game = GameAnnouncement::read(sender, text, *countries);
        static const QSet<QString> labels = {QStringLiteral("9.6"), QStringLiteral("10.3"), QStringLiteral("10.5"),
                                             QStringLiteral("9.6F"), QStringLiteral("?")};
        if (game.hostNick != sender || !labels.contains(game.versionLabel)
            || (game.locked != QLatin1String("Y") && game.locked != QLatin1String("N")) || game.countryIndex < 0
            || game.countryIndex >= countries->count() || game.mmpFile.isEmpty() || game.mmpFile.size() > 39
            || game.mapDescription.isEmpty() || game.lobbyVersion.isEmpty() || game.hamachiNetwork.isEmpty()
            || game.comment.isEmpty())
            std::abort();
    } catch (const LobbyError &) {
        // An announcement the lobby refuses, with its own message.
    }
}

void event(World &world, const QString &line)
{
    const QChar kind = line.isEmpty() ? QChar() : line.at(0);
    const QString rest = line.mid(1);
    if (kind == QLatin1Char('!')) {
        if (world.answers.empty())
            return;
        auto answer = std::move(world.answers.front());
        world.answers.pop_front();
        answer(rest);
    } else if (kind == QLatin1Char('+')) {
        world.roster.addPlayer(rest);
        world.protocol.onPlayerJoined(rest);
    } else if (kind == QLatin1Char('-')) {
        world.games.removeGame(rest);
        world.roster.removePlayer(rest);
    } else if (kind == QLatin1Char('>')) {
        const QString oldNick = rest.section(QLatin1Char(' '), 0, 0);
        const QString newNick = rest.section(QLatin1Char(' '), 1);
        world.roster.renamePlayer(oldNick, newNick);
        world.games.renameGame(oldNick, newNick);
    } else if (kind == QLatin1Char('?')) {
        world.protocol.onLobbyUserListed(rest.section(QLatin1Char(' '), 0, 0), rest.section(QLatin1Char(' '), 1, 1),
                                         rest.section(QLatin1Char(' '), 2));
    } else if (kind == QLatin1Char('#')) {
        world.games.onHeaderClicked(rest.toInt());
    } else {
        const QString sender = line.section(QLatin1Char(' '), 0, 0);
        const QString host = line.section(QLatin1Char(' '), 1, 1);
        const QString params = line.section(QLatin1Char(' '), 2);
        QString text = params.section(QLatin1Char(' '), 1);
        if (text.startsWith(QLatin1Char(':')))
            text.remove(0, 1);
        checkAnnouncement(sender, text);
        world.protocol.handleNotice(sender, host, params);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static const QTemporaryDir dir; // nothing is saved there; removed when the run ends
    static const CountryTable table;
    settingsFolder = dir.path() + QStringLiteral("/");
    countries = &table;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    World world(data[0]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        try {
            event(world, line);
        } catch (const LobbyError &) {
            // The dispatcher shows and reports these; the lobby goes on.
        }
        world.checkGames();
    }
    return 0;
}
