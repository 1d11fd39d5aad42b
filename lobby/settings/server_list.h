#pragma once

#include <QString>
#include <array>

inline constexpr int kServerListSlots = 20;

// The twenty server slots: the lines of servers.ini in `homeFolder` (one slot a line, an empty line an
// empty slot, lines past the twentieth ignored) or, without that file, the built-in list.
std::array<QString, kServerListSlots> loadServerList(const QString &homeFolder);
