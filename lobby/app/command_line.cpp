#include "command_line.h"

#include "common/app_info.h"

#include <array>
#include <cstdio>

namespace {

struct Option {
    QLatin1StringView shortName; // empty when there is none
    QLatin1StringView longName;
    CommandLine::Mode mode;
    QLatin1StringView help;
};

// Every option the program takes; the usage text is made from this table. A new option is a row
// here, its Mode, and the case in LobbyApplication::run that carries it out.
constexpr std::array kOptions{
    Option{QLatin1StringView("-h"), QLatin1StringView("--help"), CommandLine::Mode::Help,
           QLatin1StringView("show this help and exit")},
    Option{QLatin1StringView(), QLatin1StringView("--version"), CommandLine::Mode::Version,
           QLatin1StringView("show the version and exit")},
    Option{QLatin1StringView(), QLatin1StringView("--check"), CommandLine::Mode::Check,
           QLatin1StringView("check GTA2's setup (Wine, GTA2, its ports, the network), change nothing,\n"
                             "                  and exit with status 1 when a problem was found")},
};

const Option *optionNamed(const QString &argument)
{
    for (const Option &option : kOptions) {
        if (argument == option.longName || (!option.shortName.isEmpty() && argument == option.shortName))
            return &option;
    }
    return nullptr;
}

void print(std::FILE *stream, const QString &text)
{
    if (text.isEmpty())
        return;
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

// An address never starts with "-", so any such argument is an option: one unknown option refuses
// the whole command line (a typo must not be taken for an address to join); otherwise the first
// known option decides.
CommandLine::CommandLine(const QStringList &arguments)
{
    const Option *chosen = nullptr;
    for (const QString &argument : arguments) {
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        const Option *option = optionNamed(argument);
        if (!option) {
            m_mode = Mode::UnknownOption;
            m_unknownOption = argument;
            return;
        }
        if (!chosen)
            chosen = option;
    }
    if (chosen)
        m_mode = chosen->mode;
    else
        m_lobbyArguments = arguments;
}

QString CommandLine::usage()
{
    QString text = QStringLiteral("Usage: anywhere-lobby [ADDRESS]\n"
                                  "Chat with GTA2 players and host or join their games.\n"
                                  "With ADDRESS, joins the GTA2 game hosted there and ends, without signing in.\n"
                                  "\n"
                                  "Options:\n");
    for (const Option &option : kOptions) {
        QString names = QStringLiteral("    ");
        if (!option.shortName.isEmpty())
            names = option.shortName + QStringLiteral(", ");
        names += option.longName;
        text += QStringLiteral("  ") + names.leftJustified(16) + option.help + QLatin1Char('\n');
    }
    return text;
}

QString CommandLine::standardOutput() const
{
    if (m_mode == Mode::Help)
        return usage();
    if (m_mode == Mode::Version)
        return AppInfo::productName() + QLatin1Char(' ') + AppInfo::versionText() + QLatin1Char('\n');
    return QString();
}

QString CommandLine::standardError() const
{
    if (m_mode != Mode::UnknownOption)
        return QString();
    return QStringLiteral("anywhere-lobby: unknown option '") + m_unknownOption + QStringLiteral("'\n") + usage();
}

// 2 for a refused command line, as getopt-based programs answer.
int CommandLine::exitCode() const
{
    return m_mode == Mode::UnknownOption ? 2 : 0;
}

int CommandLine::answer() const
{
    print(stdout, standardOutput());
    print(stderr, standardError());
    return exitCode();
}
