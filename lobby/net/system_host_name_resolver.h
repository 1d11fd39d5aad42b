#pragma once

#include "host_name_resolver.h"

#include <QObject>

// Look-ups by the system's resolver on Qt's look-up threads; answers come back through the event loop.
class SystemHostNameResolver : public HostNameResolver {
public:
    void resolve(const QString &hostName, Answer answer) override;

private:
    // Receives the answers; destroying it with the resolver drops those still outstanding.
    QObject m_context;
};
