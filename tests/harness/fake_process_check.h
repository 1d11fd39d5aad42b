#pragma once

#include "common/lobby_error.h"
#include "platform/process_check.h"

#include <QStringList>

// Answers "is this program running" from the test, so that a real gta2.exe elsewhere on the
// machine (another test's stand-in under Wine) never leaks into a lobby under test. Can be told to fail.
class FakeProcessCheck : public ProcessCheck {
public:
    bool running = false;
    bool fail = false;
    QStringList asked;

    bool isRunning(const QString &exeName) override
    {
        asked << exeName;
        if (fail)
            throw LobbyError(QStringLiteral("process list unreadable"));
        return running;
    }
};
