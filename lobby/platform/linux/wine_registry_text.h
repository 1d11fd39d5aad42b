#pragma once

#include "platform/registry_backend.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// Wine's registry files (system.reg and user.reg in a prefix, as wineserver saves them) read as text,
// so that GTA2's values can be had without starting Wine. Pure functions over the file's bytes that
// take any bytes: like Wine's own loader, a line that cannot be read is skipped and a file cut short
// gives what stood before the cut. Texts follow Wine's escapes (\\ \" \n \t ... \x4e2d \101); other
// bytes are UTF-8.
class WineRegistryText {
public:
    // One "[key] time" block: the key's path relative to the file's root, its escapes resolved
    // ("Software\\Wine"), and where its value lines stand in the bytes.
    struct Section {
        QString path;
        qsizetype begin = 0; // the line after the header
        qsizetype end = 0;   // the next header line, or the end of the bytes
    };
    struct NamedValue {
        QString name; // empty: the key's default value ("@")
        RegValue value;
    };

    // Whether the bytes start as a Wine registry file ("WINE REGISTRY Version 2"); other files give
    // no sections.
    static bool isRegistryFile(QByteArrayView file);
    // The file's "#arch=" word before its first key ("win32", "win64"); empty when it has none.
    static QString arch(QByteArrayView file);
    // Every section in file order (a key may stand in more than one).
    static QList<Section> sections(QByteArrayView file);
    // The sections of the key `path` (without regard to case), in file order. Quick on a large file:
    // a header is read no further than where it stops matching.
    static QList<Section> sectionsOf(QByteArrayView file, QStringView path);
    // Whether any section's key is `path` or lies below it.
    static bool hasKeyBelow(QByteArrayView file, QStringView path);
    // The values in a section's lines, in order; a name given twice counts with its later value.
    static QList<NamedValue> values(QByteArrayView lines);
    // One value of a section's lines by name, without regard to case (the later of two).
    static std::optional<RegValue> value(QByteArrayView lines, QStringView name);
    // A stored value as the lobby reads it: Sz/ExpandSz/MultiSz as their text up to the first zero
    // character, a four-byte Dword as its number, everything else as its bytes.
    static RegValue fromStored(RegType type, const QByteArray &bytes);
};
