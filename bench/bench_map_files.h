#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Map files as players collect them: names from a few families in no particular order, descriptions
// from a handful of words (some repeated, some in another case), in GTA2's usual five-line layout.
namespace BenchMapFiles {

inline quint32 mix(quint32 i)
{
    i ^= i >> 16;
    i *= 0x7feb352dU;
    i ^= i >> 15;
    i *= 0x846ca68bU;
    return i ^ (i >> 16);
}

inline QStringList names(int count)
{
    static const char *const families[] = {"wil", "ste", "bil", "Dock", "arena", "CTF_", "tdm-", "Race", "zaibatsu", "yak"};
    QStringList result;
    for (int i = 0; i < count; ++i) {
        const quint32 h = mix(quint32(i));
        result << QString::fromLatin1(families[h % 10]) + QString::number(i * 7919 % 100000) + QStringLiteral(".mmp");
    }
    return result;
}

inline QString description(int i)
{
    static const char *const first[] = {"Downtown", "downtown", "Industrial", "Residential", "Dockside", "Zaibatsu", "Loonies", "Redneck",
                                        "Yakuza", "Scientists", "Krishna", "Rednecks' Farm"};
    static const char *const second[] = {"Deathmatch", "Race", "Tag", "Frenzy", "CTF", "Arena", "Gangs", "Cops"};
    const quint32 h = mix(quint32(i) + 12345U);
    QString text = QString::fromLatin1(first[h % 12]) + QLatin1Char(' ') + QString::fromLatin1(second[(h >> 8) % 8]);
    // About one map in five shares its description with others; the rest carry a number.
    if ((h >> 16) % 5)
        text += QLatin1Char(' ') + QString::number((h >> 20) % 400);
    return text;
}

inline QByteArray text(int i)
{
    const QByteArray stem = QByteArray::number(i);
    return QByteArrayLiteral("[MapFiles]\r\nGMPFile = ") + stem + QByteArrayLiteral(".gmp\r\nSTYFile = ") + stem
           + QByteArrayLiteral(".sty\r\nSCRFile = ") + stem + QByteArrayLiteral(".scr\r\nDescription = ") + description(i).toLatin1()
           + QByteArrayLiteral("\r\n");
}

// `kept` names spread over the whole collection.
inline QStringList keepList(const QStringList &names, int kept)
{
    QStringList result;
    for (int k = 0; k < kept && k < names.size(); ++k)
        result << names.at(int(qint64(k) * names.size() / kept));
    return result;
}

} // namespace BenchMapFiles
