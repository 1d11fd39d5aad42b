/*
 * Checks whether GTA2 can run under Wine and turns the answer into lines for the setup check.
 * run() finds the setups, picks the prefix and builds the lines about prefixes at once from the
 * file system. It then starts a WineProbe, and its facts become the lines about Wine when the
 * probe finishes. The caller therefore gets the whole list in one later call of `done`, not as a
 * return value.
 */
#include "wine_runtime_check.h"

#include "platform/linux/wine_gta2_places.h"
#include "platform/linux/wine_prefix.h"
#include "platform/linux/wine_probe.h"
#include "platform/linux/wine_setup_finder.h"

#include <QDir>

namespace {

const QString kPrefix = QStringLiteral("Wine prefix");
const QString kWine = QStringLiteral("Wine");
const QString kBits = QStringLiteral("Wine, 32-bit");

const QString kInstallWine = QStringLiteral("sudo apt-get install wine wine64 (Debian and Ubuntu; other systems: their wine packages).");
const QString kInstallWine32 = QStringLiteral("sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install wine32:i386 "
                                              "(Debian and Ubuntu; other systems: their 32-bit Wine, or a WoW64 Wine build).");

// Wine's words on the finding's one line.
QString oneLine(const QString &text)
{
    // Empty lines are dropped: "a\n\nb\n" gives "a / b".
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral(" / "));
}

// The slash in the comparison keeps a sibling folder from matching: with home "/home/me",
// "/home/me/.wine" becomes "~/.wine" but "/home/menu" stays as it is.
QString shown(const QString &path, const QString &home)
{
    return path == home || path.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + path.mid(home.size()) : path;
}

SetupCheckLine prefixLine(const WineSetup &setup, const QString &home)
{
    if (!WinePrefix::exists(setup.prefix)) {
        return SetupCheckLine::problem(kPrefix, QStringLiteral("There is no Wine prefix at %1.").arg(shown(setup.prefix, home)),
                                       QStringLiteral("Install GTA2 with Wine (or a Wine manager such as Lutris, Bottles or PlayOnLinux), "
                                                      "then choose its folder in Tools > Settings; or set WINEPREFIX to the prefix that holds GTA2."));
    }
    const QString path = shown(setup.prefix, home);
    // Plain prefixes are named by their own path, so without this test the line would read
    // "~/.wine (~/.wine)".
    const bool named = !setup.name.isEmpty() && setup.name != path && setup.name != setup.prefix;
    const QString where = named ? QStringLiteral("%1 (%2)").arg(setup.name, path) : path;
    return SetupCheckLine::ok(kPrefix, where);
}

SetupCheckLines wineLines(const WineFacts &facts, const WineSetup &setup)
{
    SetupCheckLines lines;
    // With a problem set, `wine` is empty, so the lines after this note describe the system's
    // Wine, not the manager's build.
    if (!setup.problem.isEmpty())
        lines << SetupCheckLine::note(QStringLiteral("Wine build"), setup.problem);
    // Without a Wine program there is nothing to say about 32-bit programs, so the list ends here.
    if (!facts.found) {
        lines << SetupCheckLine::problem(kWine, QStringLiteral("%1 was not found.").arg(facts.program.isEmpty() ? QStringLiteral("wine") : facts.program),
                                         kInstallWine);
        return lines;
    }
    lines << SetupCheckLine::ok(kWine, QStringLiteral("%1 (%2)").arg(facts.version.isEmpty() ? QStringLiteral("version unknown") : facts.version, facts.program));
    switch (facts.bits32) {
    case WineFacts::Bits32::Runs:
        lines << SetupCheckLine::ok(kBits, QStringLiteral("Runs 32-bit programs, as GTA2 is one."));
        break;
    case WineFacts::Bits32::Missing:
        // A build set by a manager is changed in that manager, not with apt: the name up to its
        // colon gives it, "Lutris" from "Lutris: Grand Theft Auto 2".
        lines << SetupCheckLine::problem(kBits, QStringLiteral("Cannot run 32-bit programs, and GTA2 is one.") + (facts.detail.isEmpty() ? QString() : QStringLiteral(" Wine said: ") + oneLine(facts.detail)),
                                         setup.wine.isEmpty() ? kInstallWine32 : QStringLiteral("Pick a Wine build that runs 32-bit programs for this game in %1.").arg(setup.name.section(QLatin1Char(':'), 0, 0)));
        break;
    case WineFacts::Bits32::NoAnswer:
        lines << SetupCheckLine::problem(kBits, QStringLiteral("A tiny 32-bit program did not end in time.") + (facts.detail.isEmpty() ? QString() : QLatin1Char(' ') + facts.detail),
                                         QStringLiteral("End Wine's programs with \"WINEPREFIX=%1 %2 -k\" and check again.")
                                             .arg(setup.prefix, setup.wineServer.isEmpty() ? QStringLiteral("wineserver") : setup.wineServer));
        break;
    case WineFacts::Bits32::NotTried:
        lines << SetupCheckLine::note(kBits, QStringLiteral("Not tried: %1").arg(facts.detail));
        break;
    }
    return lines;
}

// The other prefixes that hold GTA2, which the settings offer.
SetupCheckLines copiesLine(const QList<WineSetup> &holding, const QString &inUse, const QString &home)
{
    QStringList others;
    for (const WineSetup &setup : holding) {
        // Comparing the strings is enough because setupOf returns an entry of the same list
        // whenever one matches, with its prefix spelled the same.
        if (setup.prefix != inUse)
            others << QStringLiteral("%1 (%2)").arg(setup.name, shown(setup.gta2Folder, home));
    }
    if (others.isEmpty())
        return {};
    return {SetupCheckLine::note(QStringLiteral("Other GTA2 copies"), others.join(QStringLiteral("; ")),
                                 QStringLiteral("To play with another, choose it in Tools > Settings."))};
}

} // namespace

void WineRuntimeCheck::run(const QString &gta2Folder, QObject *context, Done done)
{
    const QList<WineSetup> setups = WineSetupFinder::find(m_home, m_environment, gta2Folder);
    const QString prefix = WinePrefix::choose(gta2Folder, m_home, m_environment.value(QStringLiteral("WINEPREFIX")));
    // When no setup matches the chosen prefix this is a bare one with an empty `wine`, which leads
    // to the system's Wine below.
    WineSetup setup = WineSetupFinder::setupOf(prefix, setups);
    SetupCheckLines lines{prefixLine(setup, m_home)};
    lines << copiesLine(WineGta2Places::holdingGta2(setups), setup.prefix, m_home);

    QProcessEnvironment environment = m_environment;
    // Wine starts the server named by WINESERVER, so the build gets its own; the change stays in
    // this copy of the environment.
    if (!setup.wineServer.isEmpty())
        environment.insert(QStringLiteral("WINESERVER"), setup.wineServer);
    auto *probe = new WineProbe(setup.wine.isEmpty() ? QStringLiteral("wine") : setup.wine, prefix, environment, context);
    // As the receiver, `context` ends the connection when it is destroyed, so `done` is not called
    // after that. The lines and the setup are captured by value because run() has returned by
    // then.
    QObject::connect(probe, &WineProbe::finished, context, [probe, lines, setup, done = std::move(done)](const WineFacts &facts) mutable {
        // The probe is still emitting its signal here, so it must not be deleted directly.
        probe->deleteLater();
        done(lines + wineLines(facts, setup));
    });
    // Started only after connecting, so that even an immediate answer reaches the handler.
    probe->start();
}

// The home folder and environment are read once here; later changes to the process's environment
// do not reach the check.
std::unique_ptr<Gta2RuntimeCheck> Gta2RuntimeCheck::createDefault()
{
    return std::make_unique<WineRuntimeCheck>(QDir::homePath(), QProcessEnvironment::systemEnvironment());
}
