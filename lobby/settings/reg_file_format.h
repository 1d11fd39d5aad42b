#pragma once

#include "settings/registry_hive.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The text of a registry export ("Windows Registry Editor Version 5.00"), so that the file can be read by
// a person and imported by `reg import`. Written as UTF-8; read from UTF-8 or regedit's UTF-16.
class RegFileFormat {
public:
    struct ParseResult {
        std::optional<RegistryHive> hive; // empty when the text is not a registry file
        QString error;                    // why not, with the line number
    };

    static ParseResult parse(const QByteArray &bytes);
    static QByteArray serialize(const RegistryHive &hive);

    static QString rootName(RegRoot root);
    static std::optional<RegRoot> rootFromName(const QString &name);
};
