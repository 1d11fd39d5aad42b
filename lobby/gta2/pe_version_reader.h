#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// Reads the file version (the fixed block of the RT_VERSION resource) of a Windows executable with a
// small parser of its own, so that the version of gta2.exe is known on any platform. Damaged, cut or
// foreign files give "no version" and never more than a few hundred bytes are read, whatever the file
// size claims.
class PeVersionReader {
public:
    // Most significant part first: 9.6.0.0 is {9, 6, 0, 0}.
    using FileVersion = std::array<quint16, 4>;

    static std::optional<FileVersion> readFile(const QString &path);
    static std::optional<FileVersion> readImage(QByteArrayView image);
};
