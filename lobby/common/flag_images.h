#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

// The flag pictures of the country table, numbered as the lists number them: picture 1 is the unknown
// flag, picture r + 1 the flag of country row r. Picture 0 means "no picture".
class FlagImages {
public:
    // Loads from `folder` (with or without a trailing "/"): picture 1 is "00.gif" or the built-in unknown
    // flag; then one picture per code in `codes` (the codes of country rows 1, 2, ...): code + ".gif",
    // else "00.gif", else a copy of picture 1, each read when first asked for. Missing or unreadable
    // files never fail.
    void load(const QString &folder, const QStringList &codes);

    // Number of pictures held (0 before load).
    int count() const { return int(m_images.size()); }
    // Null icon / image for 0 or a number out of range.
    QIcon icon(int picture) const;
    QImage image(int picture) const;

    // The unknown-flag picture built into the program (16 x 11).
    static QImage builtInUnknownFlag();

private:
    const QImage &picture(int picture) const;

    QString m_folder;
    QStringList m_codes;
    mutable QVector<QImage> m_images; // null until read
    mutable QVector<QIcon> m_icons;
};
