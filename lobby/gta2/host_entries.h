#pragma once

#include <QString>

// What the player typed and ticked in the create-game window; remembered between launches.
struct HostEntries {
    bool passwordOn = false;
    QString password;
    QString comment;
    bool hamachiOn = false;
    QString hamachiNetwork;
    QString hamachiPassword;

    bool operator==(const HostEntries &) const = default;
};
