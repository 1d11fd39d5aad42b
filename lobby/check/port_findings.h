#pragma once

#include "common/setup_check_line.h"
#include "platform/port_users.h"

#include <QList>

// GTA2's local ports as the setup check reports them: free, or held by which program. GTA2 itself
// holding them (it runs) is fine.
SetupCheckLines portFindings(const QList<PortUser> &users);

// The ports GTA2 opens, TCP and UDP alike: DirectPlay's 47624 and the range 2300 to 2400.
QList<quint16> gta2Ports();
