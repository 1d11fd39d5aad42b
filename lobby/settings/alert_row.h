#pragma once

#include <QString>
#include <cstddef>

// The alerts that can sound, in the order the settings dialog lists them.
enum class AlertKind { Location1, Location2, Ping, WordAlert, Privmsg, Join };
inline constexpr std::size_t kAlertKinds = std::size_t(AlertKind::Join) + 1;

// One alert's settings. Only the location and ping alerts store a flash; the others keep its default.
struct AlertRow {
    bool soundOn = true;
    QString soundFile; // empty: none chosen
    bool flash = true;
};
