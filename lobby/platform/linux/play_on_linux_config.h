#pragma once

#include <QByteArrayView>
#include <QString>

// A PlayOnLinux prefix's playonlinux.cfg ("ARCH=x86", "VERSION=4.0.3" lines), read from its bytes.
class PlayOnLinuxConfig {
public:
    static constexpr qsizetype kMaxBytes = 1024 * 1024;

    struct Prefix {
        QString arch;    // "x86" or "amd64" as written; empty when not given
        QString version; // the Wine build's version; empty when not given
    };

    // A later line wins over an earlier one of the same name; quotes around a value are dropped.
    // Larger files give nothing.
    static Prefix read(QByteArrayView file);
};
