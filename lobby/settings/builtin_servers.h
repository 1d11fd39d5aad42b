#pragma once

#include <QString>
#include <array>

// The IRC servers used when no servers.ini is present: "host (Country)", one network.
inline constexpr int kBuiltinServerCount = 8;
const std::array<QString, kBuiltinServerCount> &builtinServers();
