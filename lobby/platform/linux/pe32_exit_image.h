#pragma once

#include <QByteArray>
#include <QtGlobal>

// The smallest useful 32-bit Windows program: a PE32 i386 console image without imports whose entry
// point returns `exitCode`, which ends the process with that code. Only a Wine that runs 32-bit
// programs can run it, and no 32-bit compiler is needed to make it.
class Pe32ExitImage {
public:
    static QByteArray bytes(quint8 exitCode);
};
