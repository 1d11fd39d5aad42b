#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// A Bottles bottle's bottle.yml, read from its bytes. Texts are given as written: the paths are
// resolved by the caller.
class BottleFile {
public:
    struct Bottle {
        QString name;            // Name:
        QString path;            // Path: the bottle's folder under Bottles' bottles/, or an absolute path
        bool customPath = false; // Custom_Path: true, the bottle is kept outside Bottles' folder
        QString runner;          // Runner: the folder under Bottles' runners/; "sys-..." is the system's Wine
    };

    // Nothing for bytes that name neither the bottle's name nor its path.
    static std::optional<Bottle> read(QByteArrayView file);
};
