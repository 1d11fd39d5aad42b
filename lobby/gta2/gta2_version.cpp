/*
 * Turns the file version of an executable into the label and code the lobby uses. ofExecutable
 * reads the four numbers, versionText shortens them and fromText looks the result up. An unknown
 * text gives the "?" defaults, while a failed read gives nothing.
 */
#include "gta2_version.h"

#include <QFileInfo>

QString Gta2Version::versionText(const PeVersionReader::FileVersion &version)
{
    QString text = QString::number(version[0]) + QLatin1Char('.') + QString::number(version[1])
        + QLatin1Char('.') + QString::number(version[2]) + QLatin1Char('.') + QString::number(version[3]);
    for (int i = 0; i < 2 && text.endsWith(QLatin1String(".0")); ++i)
        text.chop(2);
    return text;
}

Gta2Version Gta2Version::fromText(const QString &text, qint64 fileSize)
{
    auto make = [](const char *shown, const char *sent) {
        return Gta2Version{QLatin1String(shown), QLatin1String(sent)};
    };
    if (text == QLatin1String("9.6"))
        return fileSize == kFixed96Size ? make("9.6F", "3") : make("9.6", "0");
    if (text == QLatin1String("10.3"))
        return make("10.3", "1");
    if (text == QLatin1String("10.5"))
        return make("10.5", "2");
    if (text == QLatin1String("8.9"))
        return make("8.9", "demo");
    return {};
}

std::optional<Gta2Version> Gta2Version::ofExecutable(const QString &path)
{
    const auto version = PeVersionReader::readFile(path);
    if (!version)
        return std::nullopt;
    return fromText(versionText(*version), QFileInfo(path).size());
}
