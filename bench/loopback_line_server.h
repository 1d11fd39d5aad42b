#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A stand-in for the IRC server on 127.0.0.1: takes the lobby's connection, splits what it sends into
// lines and hands each to `onLine` as soon as it is read, so a caller can stamp its arrival there.
class LoopbackLineServer {
public:
    LoopbackLineServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                if (m_client)
                    m_client->deleteLater();
                m_client = socket;
                m_buffer.clear();
                QObject::connect(socket, &QTcpSocket::readyRead, &m_server, [this, socket] { read(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    bool hasClient() const { return m_client != nullptr; }

    void sendLine(const QString &line)
    {
        if (!m_client)
            return;
        m_client->write(line.toUtf8() + "\r\n");
        m_client->flush();
    }

    // Bytes as they are, line ends and all.
    void sendRaw(const QByteArray &bytes)
    {
        if (!m_client)
            return;
        m_client->write(bytes);
        m_client->flush();
    }

    std::function<void(const QString &line)> onLine;

private:
    void read(QTcpSocket *socket)
    {
        if (socket != m_client)
            return;
        m_buffer += socket->readAll();
        qsizetype end;
        while ((end = m_buffer.indexOf("\r\n")) >= 0) {
            const QString line = QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 2);
            if (onLine)
                onLine(line);
        }
    }

    QTcpServer m_server;
    QTcpSocket *m_client = nullptr;
    QByteArray m_buffer;
};
