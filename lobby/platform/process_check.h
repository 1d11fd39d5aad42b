#pragma once

#include <QString>
#include <memory>

// Whether a process with a given executable name runs (GTA2 is watched by name).
class ProcessCheck {
public:
    virtual ~ProcessCheck() = default;
    // `exeName` like "gta2.exe"; compared without regard to case.
    virtual bool IsCheckProcess(const QString &exeName) = 0;

    static std::unique_ptr<ProcessCheck> createDefault();
};
