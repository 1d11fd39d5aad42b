#pragma once

#include <QIcon>

// The lobby's window icon, drawn at the sizes window managers and trays ask for.
QIcon appIcon();
