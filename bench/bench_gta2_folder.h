#pragma once

#include "bench_map_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A GTA2 folder (gta2.exe placeholder, "data" full of map files) and a lobby folder whose keep.ini names
// 95 of the maps, in a temporary directory. refill() puts every map back into "data", so a run that
// moves maps can be repeated.
class BenchGta2Folder {
public:
    explicit BenchGta2Folder(int maps) : m_names(BenchMapFiles::names(maps))
    {
        QDir().mkpath(data());
        QDir().mkpath(lobbyFolder());
        write(gta2Folder() + QStringLiteral("gta2.exe"), QByteArrayLiteral("MZ"));
        write(lobbyFolder() + QStringLiteral("/keep.ini"), BenchMapFiles::keepList(m_names, 95).join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        refill();
    }

    QString gta2Folder() const { return m_dir.path() + QStringLiteral("/GTA2/"); }
    QString lobbyFolder() const { return m_dir.path() + QStringLiteral("/lobby"); }
    const QStringList &names() const { return m_names; }
    int count() const { return int(m_names.size()); }

    // Every map in "data" and no "data/tempMMP". Parked maps are renamed back rather than written anew:
    // deleting thousands of files makes the file system's next creations slower for a while (ext4
    // passes over recently freed inodes), and the measured run would pay for the bench's own clean-up.
    void refill()
    {
        QDir parked(data() + QStringLiteral("tempMMP"));
        if (parked.exists()) {
            for (const QString &name : parked.entryList(QDir::Files)) {
                if (!QFile::rename(parked.filePath(name), data() + name))
                    QFile::remove(parked.filePath(name));
            }
            parked.removeRecursively();
        }
        for (int i = 0; i < count(); ++i) {
            if (!QFile::exists(data() + m_names.at(i)))
                write(data() + m_names.at(i), BenchMapFiles::text(i));
        }
    }

    int filesIn(const QString &relative) const
    {
        return int(QDir(gta2Folder() + relative).entryList({QStringLiteral("*.mmp")}, QDir::Files).size());
    }

private:
    QString data() const { return gta2Folder() + QStringLiteral("data/"); }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    QTemporaryDir m_dir;
    QStringList m_names;
};
