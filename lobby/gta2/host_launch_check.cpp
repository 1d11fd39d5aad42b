#include "host_launch_check.h"

std::optional<HostLaunchRefusal> checkHostLaunch(const HostLaunchSnapshot &snapshot)
{
    // A list without a selected row is the player's to fix, not a failure.
    if (snapshot.mapRows > 0 && (snapshot.row < 0 || snapshot.row >= snapshot.mapRows))
        return HostLaunchRefusal{ChatColour::Black, QStringLiteral("Select the map to host first.")};
    if (snapshot.gta2Running)
        return HostLaunchRefusal{ChatColour::Red, QStringLiteral("GTA2 is already running.  Close GTA2 and the GTA2 network window and try again.")};
    return std::nullopt;
}
