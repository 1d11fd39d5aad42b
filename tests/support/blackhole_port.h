#pragma once

#include <QString>

// A loopback TCP port on which a connect never completes (Linux): a listening
// socket with backlog 0 whose accept queue is already filled by one
// connection that is never accepted, so the kernel drops every further SYN
// and the connecting side keeps retrying for minutes. For time-out tests.
class BlackholePort
{
public:
    BlackholePort();
    ~BlackholePort();
    BlackholePort(const BlackholePort &) = delete;
    BlackholePort &operator=(const BlackholePort &) = delete;

    bool isValid() const;
    QString errorString() const;
    quint16 port() const; // on 127.0.0.1; 0 when not valid
    QString host() const { return QStringLiteral("127.0.0.1"); }

private:
    void close();

    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
    QString m_error;
};
