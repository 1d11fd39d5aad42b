#pragma once

#include <QByteArray>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A loopback TCP server that stands in for an IRC server in unit tests of the transport and the
// dispatcher: it records the lines the lobby sends and sends whatever bytes the test scripts.
class LineServer : public QObject {
    Q_OBJECT

public:
    explicit LineServer(QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    bool waitForClient(int timeoutMs = 5000);
    bool hasClient() const { return m_client != nullptr; }

    void sendRaw(const QByteArray &bytes);
    void sendLine(const QString &line); // adds CR LF
    void closeClient();                 // the server closes the link
    void stopListening() { m_server.close(); }

    const QStringList &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    // Waits for a received line matching `pattern` (searched from `from`); the matching line or a null string.
    QString waitForLine(const QRegularExpression &pattern, int timeoutMs = 5000, qsizetype from = 0);

signals:
    void lineReceived(const QString &line);

private:
    void onNewConnection();
    void onReadyRead();

    QTcpServer m_server;
    QTcpSocket *m_client = nullptr;
    QByteArray m_buffer;
    QStringList m_received;
};
