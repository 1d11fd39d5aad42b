#pragma once

#include "net/host_name_resolver.h"

#include <QList>
#include <optional>

// Look-ups answered by the test: at once with a fixed address (empty: failed), even before resolve()
// returns, or kept until the test answers them one by one.
class FakeHostNameResolver : public HostNameResolver {
public:
    struct Request {
        QString hostName;
        Answer answer;
    };

    // Set: every look-up is answered with this address before resolve() returns.
    std::optional<QString> immediate;
    QList<Request> requests;

    void resolve(const QString &hostName, Answer answer) override
    {
        if (immediate) {
            requests.append({hostName, {}});
            answer(*immediate);
            return;
        }
        requests.append({hostName, std::move(answer)});
    }
};
