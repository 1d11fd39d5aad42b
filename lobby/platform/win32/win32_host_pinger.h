#pragma once

#include "platform/host_pinger.h"

#include <QtGlobal>
#include <map>
#include <memory>

// Pings through the system's ICMP helper, whose call blocks: each echo waits on a pool thread and
// its answer is posted back to the application's thread.
class Win32HostPinger : public HostPinger {
public:
    Win32HostPinger();
    ~Win32HostPinger() override;

    void ping(const QString &address, Answer answer) override;

private:
    // The answers still to run. Pool threads hold it weakly: an echo that ends after the pinger is
    // gone finds nothing to run.
    struct Outstanding {
        std::map<quint64, Answer> answers;
        quint64 next = 0;
    };
    std::shared_ptr<Outstanding> m_outstanding;
};
