#pragma once

#include "platform/host_pinger.h"

#include <QList>

// Pings answered by the test: at once with a fixed text, even before ping() returns (which the real
// pingers never do, but the lobby must bear), or kept until the test answers them one by one.
class FakeHostPinger : public HostPinger {
public:
    struct Request {
        QString address;
        Answer answer;
    };

    // Non-empty: every ping is answered with this text before ping() returns.
    QString immediate;
    QList<Request> requests;

    void ping(const QString &address, Answer answer) override
    {
        if (!immediate.isEmpty()) {
            requests.append({address, {}});
            answer(immediate);
            return;
        }
        requests.append({address, std::move(answer)});
    }
};
