// Lines per second through the receive path and the dispatcher, for a generated trace of a busy
// lobby channel, against a loop that only cuts the same bytes into lines.
#include "bench_lobby.h"

#include "irc/roster.h"

#include <QCoreApplication>
#include <QTextStream>
#include <random>

namespace {

// A lower bound, not the exact length: makeTrace() tests it before each roll, and a roll that
// starts a names and WHO refresh can write thousands of lines past it.
constexpr int kTraceLines = 200000;
constexpr int kChunk = 4096; // about what one socket read delivers

// Collects the trace as raw bytes with IRC line ends and counts the lines on the way. No text
// passed in holds a line break, so the count must equal what splitOnly() finds in the same bytes.
class TraceWriter {
public:
    QByteArray bytes;
    int lines = 0;

    void line(const QString &text)
    {
        bytes += text.toUtf8();
        bytes += "\r\n";
        ++lines;
    }
};

// Player12 becomes ":Player12!player12@host-Player12.example". The WHO replies in makeTrace()
// spell out the same user and host by hand, so a change here has to be made there too.
QString prefixOf(const QString &nick) { return QLatin1Char(':') + nick + QLatin1Char('!') + nick.toLower() + QStringLiteral("@host-") + nick + QStringLiteral(".example"); }

// A channel of a few thousand members: a join burst (names and WHO), then chat, churn, lobby notices
// and a WHO refresh now and then.
TraceWriter makeTrace()
{
    // The fixed seed gives the same trace on every run with the same standard library, so timings
    // can be compared. The order of the draws matters as well: one pick() more or less changes
    // everything after it.
    std::mt19937 random(1491);
    // Gives 0 to n - 1 and needs n to be at least 1, so a list indexed with it must not be empty.
    const auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    const QStringList words = {QStringLiteral("gg"), QStringLiteral("anyone"), QStringLiteral("up"), QStringLiteral("for"), QStringLiteral("a"),
                               QStringLiteral("game"), QStringLiteral("on"), QStringLiteral("the"), QStringLiteral("new"), QStringLiteral("map"),
                               QStringLiteral("lag"), QStringLiteral("host"), QStringLiteral("please"), QStringLiteral("join"), QStringLiteral("lol"),
                               QStringLiteral("brb"), QStringLiteral("ready"), QStringLiteral("rematch"), QStringLiteral("\xc5\xbe")};
    const QStringList countries = {QStringLiteral("SI"), QStringLiteral("DE"), QStringLiteral("UK"), QStringLiteral("PL"), QStringLiteral("US"), QStringLiteral("ZZ")};
    QStringList members;
    int nextNick = 0;
    // Each number is handed out once, so a nick that left or was renamed away does not return and
    // members holds no duplicates.
    const auto newNick = [&]() -> QString { return QStringLiteral("Player") + QString::number(nextNick++); };
    for (int i = 0; i < 3000; ++i)
        members << newNick();

    TraceWriter trace;
    // Both bursts hold members by reference, so a later refresh lists the channel as the joins,
    // leaves and renames up to then have made it.
    const auto whoBurst = [&] {
        for (const QString &nick : std::as_const(members)) {
            const bool lobbyUser = pick(4) != 0;
            trace.line(QStringLiteral(":irc.test 352 Tester #gta2lb ") + nick.toLower() + QStringLiteral(" host-") + nick + QStringLiteral(".example irc.test ")
                       + nick + QStringLiteral(" H :0 ") + (lobbyUser ? QStringLiteral("GTA2LB1491 R1 ") + countries.at(pick(countries.size())) : QStringLiteral("Some Name")));
        }
        trace.line(QStringLiteral(":irc.test 315 Tester #gta2lb :End of /WHO list."));
    };
    const auto namesBurst = [&] {
        QString names;
        for (const QString &nick : std::as_const(members)) {
            names += (pick(10) == 0 ? QStringLiteral("@") : QString()) + nick + QLatin1Char(' ');
            // Checked after a nick is added, so a line carries little more than 400 characters of
            // names. With the 32 characters in front and the line end it stays under the 512 bytes
            // IRC allows.
            if (names.size() > 400) {
                trace.line(QStringLiteral(":irc.test 353 Tester = #gta2lb :") + names.trimmed());
                names.clear();
            }
        }
        if (!names.isEmpty())
            trace.line(QStringLiteral(":irc.test 353 Tester = #gta2lb :") + names.trimmed());
        trace.line(QStringLiteral(":irc.test 366 Tester #gta2lb :End of /NAMES list."));
    };
    const auto sentence = [&]() -> QString {
        QString text;
        for (int n = 1 + pick(12); n > 0; --n)
            text += words.at(pick(words.size())) + QLatin1Char(' ');
        return text.trimmed();
    };

    trace.line(QStringLiteral(":irc.test 001 Tester :Welcome to the test network Tester!tester@client.example"));
    trace.line(QStringLiteral(":irc.test 376 Tester :End of /MOTD command."));
    trace.line(QStringLiteral(":Tester!tester@client.example JOIN :#gta2lb"));
    trace.line(QStringLiteral(":irc.test 332 Tester #gta2lb :Welcome to the lobby"));
    namesBurst();
    whoBurst();

    while (trace.lines < kTraceLines) {
        // The limits below are cumulative percentages: under 50 is channel chat, 50 to 53 an
        // action, 54 and 55 a private message, 56 to 65 a join. Parts and quits take 5 each, so
        // joins and leaves balance and the channel stays near its starting size.
        const int roll = pick(100);
        // A copy, because the branches for leaving remove this entry from members and then still
        // write the nick. It is drawn even for rolls that do not use it.
        const QString nick = members.at(pick(members.size()));
        if (roll < 50) {
            trace.line(prefixOf(nick) + QStringLiteral(" PRIVMSG #gta2lb :") + sentence());
        } else if (roll < 54) {
            // The literal is split after \x01 because A and C are hexadecimal digits and would
            // otherwise be read as part of the escape.
            trace.line(prefixOf(nick) + QStringLiteral(" PRIVMSG #gta2lb :\x01" "ACTION ") + sentence() + QChar(1));
        } else if (roll < 56) {
            trace.line(prefixOf(nick) + QStringLiteral(" PRIVMSG Tester :") + sentence());
        } else if (roll < 66 || members.size() < 100) {
            // Below 100 members every roll from 56 up lands here, so the branches that remove
            // members run only with 100 or more and pick(members.size()) cannot be given zero.
            const QString joiner = newNick();
            members << joiner;
            trace.line(prefixOf(joiner) + QStringLiteral(" JOIN :#gta2lb"));
        } else if (roll < 71) {
            members.removeOne(nick);
            trace.line(prefixOf(nick) + QStringLiteral(" PART #gta2lb"));
        } else if (roll < 76) {
            members.removeOne(nick);
            trace.line(prefixOf(nick) + QStringLiteral(" QUIT :Quit: ") + sentence());
        } else if (roll < 79) {
            const QString renamed = newNick();
            members.replace(members.indexOf(nick), renamed);
            trace.line(prefixOf(nick) + QStringLiteral(" NICK :") + renamed);
        } else if (roll < 85) {
            trace.line(prefixOf(nick) + QStringLiteral(" NOTICE #gta2lb :S") + (pick(2) ? QStringLiteral("A") : QString()));
        } else if (roll < 90) {
            trace.line(prefixOf(nick) + QStringLiteral(" NOTICE #gta2lb :D") + countries.at(pick(countries.size())));
        } else if (roll < 95) {
            trace.line(prefixOf(nick) + QStringLiteral(" NOTICE #gta2lb :LB2SIRN xyz.mmpMy map/1.491/-/") + sentence() + QLatin1Char('/'));
        } else if (roll < 96) {
            trace.line(QStringLiteral("PING :irc.test"));
        } else if (roll < 97) {
            trace.line(QStringLiteral(":irc.test 317 Tester ") + nick + QStringLiteral(" 3725 1700000000 :seconds idle, signon time"));
        } else if (roll < 98) {
            trace.line(prefixOf(nick) + QStringLiteral(" MODE #gta2lb +v ") + nick);
        } else if (pick(40) == 0) {
            // Reached by 3 rolls in 100 times 1 in 40, or 0.075 % of them. At 3000 members one
            // refresh is about 3080 lines, which averages 2.3 lines per roll, so these replies
            // make up more of the trace than all the other traffic together.
            namesBurst();
            whoBurst();
        } else {
            trace.line(prefixOf(nick) + QStringLiteral(" TOPIC #gta2lb :") + sentence());
        }
    }
    return trace;
}

// The transport's own loop without decoding or dispatching: the floor for any line consumer.
int splitOnly(const QByteArray &bytes)
{
    // Kept across chunks, so a line cut by a chunk boundary goes on in the next one. Collecting
    // the bytes is part of the floor being measured.
    QByteArray buffer;
    int lines = 0;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
        const qsizetype end = std::min(bytes.size(), at + kChunk);
        for (qsizetype i = at; i < end; ++i) {
            const char byte = bytes.at(i);
            if (byte == '\n') {
                ++lines;
                buffer.clear();
            } else if (byte != '\r') {
                buffer.append(byte);
            }
        }
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const TraceWriter trace = makeTrace();
    BenchLobby bench;
    IrcSession &session = bench.lobby().session();
    qint64 chatLines = 0;
    QObject::connect(&bench.lobby().chat(), &ChatLog::lineAppended, [&chatLines] { ++chatLines; });

    int split = 0;
    const qint64 splitNs = bestOf(5, [] {}, [&] { split = splitOnly(trace.bytes); });
    // Every run replays the trace from the welcome line, so the session is put back to its
    // starting state first, outside the timing. Zeroing chatLines after the reset makes the
    // printed figure that of the last run, not the sum of three.
    const qint64 dispatchNs = bestOf(
        3, [&] { bench.reset(); chatLines = 0; },
        [&] {
            // mid() copies each chunk inside the timed part, so that copy counts towards the
            // dispatcher's figure; splitOnly() reads the bytes in place.
            for (qsizetype at = 0; at < trace.bytes.size(); at += kChunk)
                session.receiveBytesForTest(trace.bytes.mid(at, kChunk));
        });

    const double seconds = double(dispatchNs) / 1e9;
    out << "dispatcher trace: " << trace.lines << " lines, " << trace.bytes.size() << " bytes, " << split << " split\n";
    out << "  roster at the end: " << bench.lobby().roster().count() << " members, chat lines shown: " << chatLines << "\n";
    out << "  split only:        " << QString::number(double(splitNs) / 1e6, 'f', 1) << " ms of processor time\n";
    out << "  receive+dispatch:  " << QString::number(double(dispatchNs) / 1e6, 'f', 1) << " ms, "
        << QString::number(double(trace.lines) / seconds, 'f', 0) << " lines/s\n";
    // With 20 ms for the split and 150 ms for the dispatch this prints 7.50x. The aim is only
    // printed: the exit code is 0 whatever the ratio.
    out << "  ratio to split:    " << QString::number(double(dispatchNs) / double(splitNs), 'f', 2) << "x (aim <= 10x)\n";
    return 0;
}
