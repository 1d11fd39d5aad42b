#pragma once

#include "platform/hamachi_client.h"

// Hamachi for Windows through the same Win32 code the Wine test runs.
class Win32HamachiClient : public HamachiClient {
public:
    bool isInstalled() override;
    void checkRunning(std::function<void(bool running)> answer) override;
    void start(Done done) override;
    void join(const QString &network, const QString &password, const QString &commandFile, Done done) override;
    QString commandFileFolder() override;
    // Hamachi joins by opening the file.
    bool joinsByCommandFile() const override { return true; }
    QString installHint() override;
};
