#pragma once

#include "common/chat_colour.h"

#include <QString>
#include <optional>

// What a press on the create-game window's launch button finds before anything is started.
struct HostLaunchSnapshot {
    int mapRows = 0; // rows of the map list
    int row = -1;    // the selected row
    bool gta2Running = false;
};

// Why a host launch does not start: the line shown in the chat and in the window's status box.
struct HostLaunchRefusal {
    ChatColour colour;
    QString text;
    bool operator==(const HostLaunchRefusal &other) const = default;
};

// The host launch's checks, from the snapshot alone. An empty map list is no refusal: GTA2 then hosts
// on whatever map it finds itself.
std::optional<HostLaunchRefusal> checkHostLaunch(const HostLaunchSnapshot &snapshot);
