#pragma once

#include <QString>

// The first IPv4 address of `hostName` in dotted form, or empty when the look-up fails.
// Blocks the calling thread for the look-up's duration: the lobby's thread uses HostNameResolver.
QString ResolveHostName(const QString &hostName);
