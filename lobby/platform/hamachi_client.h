#pragma once

#include "platform/action_result.h"

#include <QString>
#include <functional>
#include <memory>

// The outside Hamachi program as the lobby drives it: whether it is installed and running, starting
// it, and making it join a network. On Windows that is Hamachi for Windows (its install location in
// the registry, its process and its command file opened with the shell); on Linux it is the hamachi
// command-line tool and its daemon, as Hamachi for Windows cannot run under Wine.
// Answers that take time come through callbacks, on the calling thread, never after the client is gone.
class HamachiClient {
public:
    using Done = std::function<void(const ActionResult &result)>;

    virtual ~HamachiClient() = default;

    virtual bool isInstalled() = 0;
    virtual void checkRunning(std::function<void(bool running)> answer) = 0;
    // Starts Hamachi (Linux: brings the client online); `done` hears whether that worked.
    virtual void start(Done done) = 0;
    // Joins `network` with `password`. `commandFile` is the command file just written: Hamachi for
    // Windows joins by opening it; the Linux tool gets the name and password as two arguments.
    virtual void join(const QString &network, const QString &password, const QString &commandFile, Done done) = 0;
    // Where the command file is written: the user's documents folder.
    virtual QString commandFileFolder() = 0;
    // Whether join() needs the command file (Windows: the file is what Hamachi joins by); otherwise it
    // is written only for the record.
    virtual bool joinsByCommandFile() const = 0;
    // What the player must install when Hamachi is missing, beyond the download site; may be empty.
    virtual QString installHint() = 0;

    static std::unique_ptr<HamachiClient> createDefault();
};
