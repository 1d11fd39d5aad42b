/*
 * Accepts connections on a free loopback port, keeps the newest client and cuts its byte stream
 * into the lines that waitForLine() searches. Bytes without their CR LF yet stay in m_buffer until
 * the rest comes. The work happens in slots run by the event loop, so a waiting test has to keep
 * that loop turning.
 */
#include "line_server.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

LineServer::LineServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LineServer::onNewConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

void LineServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_client)
            m_client->deleteLater();
        m_client = socket;
        // Half a line left by the previous client must not be joined to the first line of the new
        // one.
        m_buffer.clear();
        connect(socket, &QTcpSocket::readyRead, this, &LineServer::onReadyRead);
    }
}

bool LineServer::waitForClient(int timeoutMs)
{
    if (m_client)
        return true;
    QSignalSpy spy(&m_server, &QTcpServer::newConnection);
    return spy.wait(timeoutMs) || m_client;
}

void LineServer::onReadyRead()
{
    m_buffer += m_client->readAll();
    qsizetype end;
    // One read may hold several lines or part of one: "NICK a\r\nUS" gives "NICK a" and leaves
    // "US" for the next read.
    while ((end = m_buffer.indexOf("\r\n")) >= 0) {
        const QString line = QString::fromUtf8(m_buffer.left(end));
        m_buffer.remove(0, end + 2);
        m_received << line;
        emit lineReceived(line);
    }
}

void LineServer::sendRaw(const QByteArray &bytes)
{
    if (m_client) {
        m_client->write(bytes);
        m_client->flush();
    }
}

void LineServer::sendLine(const QString &line)
{
    sendRaw(line.toUtf8() + "\r\n");
}

void LineServer::closeClient()
{
    if (m_client) {
        m_client->disconnectFromHost();
        m_client->deleteLater();
        m_client = nullptr;
    }
}

QString LineServer::waitForLine(const QRegularExpression &pattern, int timeoutMs, qsizetype from)
{
    QString found;
    const auto search = [&] {
        // Each try starts again at `from`, so a line that came before the call is found as well.
        for (qsizetype i = from; i < m_received.size(); ++i) {
            if (pattern.match(m_received.at(i)).hasMatch()) {
                found = m_received.at(i);
                return true;
            }
        }
        return false;
    };
    if (!QTest::qWaitFor(search, timeoutMs))
        return {};
    return found;
}
