#pragma once

#include "common/setup_check_line.h"

#include <QString>
#include <QStringList>

// This computer on the network as the setup check reports it: its local addresses and whether a
// router stands between it and the internet (GTA2 then needs the router's ports forwarded).
// `helpSite` is where the lobby's network help lives.
SetupCheckLines networkFindings(const QStringList &localAddresses, const QString &helpSite);
