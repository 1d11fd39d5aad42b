#pragma once

#include "common/setup_check_line.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// What this system needs to run GTA2, looked at without changing anything: on Linux Wine, the
// prefix that holds GTA2 and whether that Wine runs 32-bit programs; on Windows DirectPlay.
class Gta2RuntimeCheck {
public:
    using Done = std::function<void(const SetupCheckLines &lines)>;

    virtual ~Gta2RuntimeCheck() = default;

    // The findings for GTA2 in `gta2Folder` (may be empty). `done` hears them later, from the event
    // loop, and not once `context` is gone.
    virtual void run(const QString &gta2Folder, QObject *context, Done done) = 0;

    static std::unique_ptr<Gta2RuntimeCheck> createDefault();
};
