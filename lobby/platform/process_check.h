#pragma once

#include <QString>
#include <functional>
#include <memory>

// Whether a process with a given executable name runs (GTA2 and Hamachi are watched by name).
class ProcessCheck {
public:
    // Receives the description when the process list cannot be read.
    using FailureHandler = std::function<void(const QString &description)>;

    virtual ~ProcessCheck() = default;
    // `exeName` like "gta2.exe"; compared without regard to case. A process list that cannot be
    // read is reported to the failure handler and counts as "not running".
    virtual bool isRunning(const QString &exeName) = 0;

    void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }

    static std::unique_ptr<ProcessCheck> createDefault();

protected:
    void reportFailure(const QString &description) const
    {
        if (m_onFailure)
            m_onFailure(description);
    }

private:
    FailureHandler m_onFailure;
};
