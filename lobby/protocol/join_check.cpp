/*
 * Turns a snapshot of one click into one decision, running the checks in a fixed order and
 * returning at the first that fails, so the player reads a single reason. The host and the player
 * are looked at first, then the listed game, its version and its map. A pass leaves the refusal at
 * None and fills in what the join goes on with: a version to switch to, a map, a Hamachi network
 * and whether a password comes first. No state is kept between calls.
 */
#include "join_check.h"

#include "gta2/gta2_version_switch.h"
#include "gta2/map_file_name.h"

namespace {

const QString kNone = QStringLiteral("-");

// Starts from a fresh decision, so a refusal made here carries no version, map or network.
JoinDecision refused(JoinRefusal refusal, QList<JoinLine> lines)
{
    JoinDecision decision;
    decision.refusal = refusal;
    decision.lines = std::move(lines);
    return decision;
}

} // namespace

JoinLine JoinCheck::patchPackLine(const QString &helpSite)
{
    return {ChatColour::Black, QStringLiteral("You should get the GTA2 patch pack from ") + helpSite
                                   + QStringLiteral(" or ask the host to use a different version.")};
}

JoinDecision JoinCheck::decide(const JoinSnapshot &s)
{
    if (!s.hostOnline)
        return refused(JoinRefusal::HostOffline, {{ChatColour::Red, s.host + QStringLiteral(" is offline")}});
    if (s.host == s.ownNick)
        return refused(JoinRefusal::OwnGame,
                       {{ChatColour::Black, QStringLiteral("You can't join your own game.  You can play with yourself offline!")}});
    if (s.gta2Running) {
        return refused(JoinRefusal::Gta2Running,
                       {{ChatColour::Black, QStringLiteral("GTA2 is still running in the process list.  Close GTA2 and the GTA2 network window, before "
                                                           "trying to join another game.  If the network window is not showing any games then you "
                                                           "or the host have a firewall/router setup problem.  Read ")
                                                + s.helpSite + QStringLiteral("/gta2/network-help for help.")}});
    }
    if (!s.game) {
        return refused(JoinRefusal::NoSuchGame, {{ChatColour::Black, QStringLiteral("Unable to join: Game number ") + QString::number(s.position)
                                                                        + QStringLiteral(" does not exist.  Try again.")}});
    }
    // Bound only after the empty case has returned; it refers to the entry inside the snapshot and
    // copies nothing.
    const GameEntry &game = *s.game;
    JoinDecision decision;
    // A host on another version is joined with the matching version copy, when there is one.
    if (game.version != s.versionLabel) {
        // The unknown version is told apart first because it has a text of its own; then comes a
        // version that cannot be switched to, and last one whose copy is missing.
        if (game.version == QLatin1String("?")) {
            return refused(JoinRefusal::UnknownVersion,
                           {{ChatColour::Black, QStringLiteral("You need an unknown version to join this game")}, patchPackLine(s.helpSite)});
        }
        if (!Gta2VersionSwitch::isSwitchable(game.version))
            return refused(JoinRefusal::OtherVersion, {patchPackLine(s.helpSite)});
        if (!s.versionCopyAtHand) {
            return refused(JoinRefusal::MissingVersion,
                           {{ChatColour::Black, QStringLiteral("You need version ") + game.version + QStringLiteral(" to join this game")},
                            patchPackLine(s.helpSite)});
        }
        // Stays set through the map checks below, so a map refusal can carry it too. With "9.6"
        // installed, a switchable "11.44" game whose copy is at hand gives "11.44" here; equal
        // labels leave it empty.
        decision.switchTo = game.version;
    }
    // A name that is not a plain map file name stops the join before any file work.
    if (game.mmpFile != kNone) {
        if (const auto refusal = MapFileName::refusal(game.mmpFile)) {
            decision.refusal = JoinRefusal::UnusableMapName;
            decision.lines = {{ChatColour::Red, QStringLiteral("This game's map file name \"") + MapFileName::shown(game.mmpFile)
                                                    + QStringLiteral("\" cannot be used: ") + *refusal}};
            return decision;
        }
        if (!s.mapAtHand) {
            decision.refusal = JoinRefusal::MissingMap;
            decision.lines = {{ChatColour::Red, QStringLiteral("You need to download and install this map ") + game.mapDescription + QLatin1Char(' ')
                                                    + game.mmpFile + QStringLiteral(".  Check ") + s.helpSite + QStringLiteral("/gta2maps")}};
            return decision;
        }
        decision.mmpFile = game.mmpFile;
    }
    // An empty text and "-" both mean no network and leave the field empty, which JoinRequest::ask
    // tests.
    if (!game.hamachi.isEmpty() && game.hamachi != kNone)
        decision.hamachiNetwork = game.hamachi;
    decision.passwordFirst = game.locked == QLatin1String("Y");
    return decision;
}
