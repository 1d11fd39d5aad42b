#pragma once

#include "platform/hamachi_client.h"

#include <QObject>
#include <QStringList>

class QProcess;

// LogMeIn Hamachi for Linux: its command-line tool `hamachi` (found on PATH) talks to its daemon.
// Every call runs the tool with an argument list, never through a shell, and never waits for it:
// the answer comes once the tool ends, or as a failure after `timeoutMs`.
class LinuxHamachiClient : public QObject, public HamachiClient {
public:
    explicit LinuxHamachiClient(int timeoutMs = 20000, QObject *parent = nullptr);
    ~LinuxHamachiClient() override;

    bool isInstalled() override;
    void checkRunning(std::function<void(bool running)> answer) override;
    void start(Done done) override;
    void join(const QString &network, const QString &password, const QString &commandFile, Done done) override;
    QString commandFileFolder() override;
    // The tool takes the name and password as arguments.
    bool joinsByCommandFile() const override { return false; }
    QString installHint() override;

private:
    // Runs the tool; `finished` hears whether it exited with 0, and its output.
    void run(const QStringList &arguments, std::function<void(bool ok, const QString &output)> finished);

    int m_timeoutMs;
};
