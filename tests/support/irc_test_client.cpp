/*
 * Turns a TCP socket into an IRC conversation that a test can drive step by step. Bytes pass from
 * readLines() to handleLine(), which answers PINGs, follows the nick, records the line and then
 * emits lineReceived(). The blocking calls rest on waitUntil(), a nested event loop that tests its
 * condition again at each line or socket state change, so other objects' slots can run during a
 * wait. m_lines and m_used run in parallel and only grow, even across reconnects.
 */
#include "irc_test_client.h"

#include <QEventLoop>
#include <QTimer>

IrcTestClient::IrcTestClient(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &IrcTestClient::readLines);
    // Connected before the forwarding below, so the flag is already set when an owner's slot for
    // connected() runs.
    connect(&m_socket, &QTcpSocket::connected, this, [this] { m_wasConnected = true; });
    connect(&m_socket, &QTcpSocket::connected, this, &IrcTestClient::connected);
    connect(&m_socket, &QTcpSocket::disconnected, this, &IrcTestClient::disconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        // A failed attempt never reaches the connected state, so disconnected() would not come.
        if (m_socket.state() != QAbstractSocket::ConnectedState && !m_wasConnected)
            emit disconnected();
    });
}

IrcTestClient::~IrcTestClient()
{
    // No signals towards owners that are being torn down too.
    disconnect(&m_socket, nullptr, this, nullptr);
    m_socket.abort();
}

template <typename Done>
bool IrcTestClient::waitUntil(Done done, int timeoutMs)
{
    // A condition that already holds may bring no further signal, and the loop would then run
    // until the time-out.
    if (done())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    const auto c1 = connect(this, &IrcTestClient::lineReceived, &loop, check);
    const auto c2 = connect(&m_socket, &QTcpSocket::stateChanged, &loop, check);
    timer.start(timeoutMs);
    loop.exec();
    disconnect(c1);
    disconnect(c2);
    // Asked again rather than remembering what ended the loop, so a condition met just as the
    // timer fires still counts.
    return done();
}

void IrcTestClient::open(quint16 port, const QString &host)
{
    // Ends the old connection before the buffer is cleared, so none of its bytes can mix with the
    // new one's. Recorded lines stay, and waitForLine() can still return an unused one from
    // before.
    m_socket.abort();
    m_buffer.clear();
    m_nick.clear();
    m_wasConnected = false;
    m_socket.connectToHost(host, port);
}

bool IrcTestClient::connectTo(quint16 port, int timeoutMs, const QString &host)
{
    open(port, host);
    waitUntil([this] {
        const auto state = m_socket.state();
        return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
    }, timeoutMs);
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        // After a time-out the attempt may still be pending; this keeps it from succeeding later.
        m_socket.abort();
        return false;
    }
    return true;
}

bool IrcTestClient::registerAs(const QString &nick, const QString &user, const QString &realname,
                               int timeoutMs)
{
    send(QStringLiteral("NICK ") + nick);
    send(QStringLiteral("USER ") + (user.isEmpty() ? nick : user) + QStringLiteral(" 127.0.0.1 AnywhereLobby :")
         + (realname.isEmpty() ? QStringLiteral("test client") : realname));
    // The code has to follow the server prefix directly, as in ":srv 376 bob :End". The failure
    // codes and ERROR are included so that a refusal ends the wait at once.
    static const QRegularExpression outcome(QStringLiteral("^(:\\S+ (376|422|432|433) |ERROR )"));
    const QString line = waitForLine(outcome, timeoutMs);
    return line.contains(QLatin1String(" 376 ")) || line.contains(QLatin1String(" 422 "));
}

bool IrcTestClient::registerWithNickServ(const QString &password, int timeoutMs)
{
    send(QStringLiteral("NICKSERV REGISTER ") + password + QStringLiteral(" someone@example.net"));
    static const QRegularExpression registered(QStringLiteral("NickServ.*registered"));
    return !waitForLine(registered, timeoutMs).isEmpty();
}

void IrcTestClient::send(const QString &line)
{
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return;
    m_socket.write(line.toLatin1() + "\r\n");
}

QString IrcTestClient::waitForLine(const QRegularExpression &re, int timeoutMs)
{
    qsizetype found = -1;
    // Kept between calls of scan, so lines already rejected are not matched again when new ones
    // arrive.
    qsizetype next = 0;
    const auto scan = [&] {
        for (; next < m_lines.size(); ++next) {
            if (!m_used[size_t(next)] && re.match(m_lines.at(next)).hasMatch()) {
                // next stays on this line, so when waitUntil() calls scan once more at its end, it
                // finds the same one.
                found = next;
                return true;
            }
        }
        // Lines already received are scanned first; after that a closed link ends the wait.
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    };
    waitUntil(scan, timeoutMs);
    // scan also returns true for a closed link, so only found tells whether a line matched.
    if (found < 0)
        return QString();
    m_used[size_t(found)] = true;
    return m_lines.at(found);
}

QStringList IrcTestClient::linesMatching(const QRegularExpression &re) const
{
    QStringList result;
    for (const QString &line : m_lines) {
        if (re.match(line).hasMatch())
            result.append(line);
    }
    return result;
}

QStringList IrcTestClient::lines() const
{
    return m_lines;
}

bool IrcTestClient::waitForDisconnected(int timeoutMs)
{
    return waitUntil([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

void IrcTestClient::quit(const QString &message)
{
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        send(QStringLiteral("QUIT :") + message);
        m_socket.flush();
    }
    m_socket.disconnectFromHost();
}

bool IrcTestClient::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

QString IrcTestClient::nick() const
{
    return m_nick;
}

void IrcTestClient::readLines()
{
    m_buffer += m_socket.readAll();
    qsizetype end;
    // One read can hold several lines or part of one: "PING a\r\nNO" gives one line and leaves
    // "NO" for the next read.
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray raw = m_buffer.left(end);
        // Removed before the line is handled, because a slot on lineReceived() may run an event
        // loop and re-enter this method.
        m_buffer.remove(0, end + 1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        handleLine(QString::fromLatin1(raw));
    }
}

void IrcTestClient::handleLine(const QString &line)
{
    if (line.startsWith(QLatin1String("PING ")))
        send(QStringLiteral("PONG ") + line.mid(5));

    // ":server 001 nick :..." names us; ":nick!user@host NICK :new" renames us.
    const QStringList words = line.split(QLatin1Char(' '));
    if (words.size() >= 3 && words.at(1) == QLatin1String("001")) {
        m_nick = words.at(2);
    } else if (words.size() >= 3 && words.at(1).compare(QLatin1String("NICK"), Qt::CaseInsensitive) == 0
               && words.at(0).startsWith(QLatin1Char(':'))
               && words.at(0).mid(1).section(QLatin1Char('!'), 0, 0) == m_nick) {
        // The nick cut from the prefix was compared with ours, so in ":bob!u@h NICK :rob" only a
        // client known as bob becomes rob.
        m_nick = words.at(2).startsWith(QLatin1Char(':')) ? words.at(2).mid(1) : words.at(2);
    }

    // Both containers are extended before the signal, since it makes a waiting scan read them at
    // the same index.
    m_lines.append(line);
    m_used.push_back(false);
    emit lineReceived(line);
}

std::unique_ptr<IrcTestClient> IrcTestClient::lobbyPlayer(quint16 port, const QString &nick, bool joinChannel)
{
    auto client = std::make_unique<IrcTestClient>();
    // Returning null destroys the client, and its destructor drops the connection.
    if (!client->connectTo(port) || !client->registerAs(nick, nick, QStringLiteral("GTA2LB1491 1 NL")))
        return nullptr;
    if (joinChannel) {
        client->send(QStringLiteral("JOIN #gta2lb plinkus"));
        // 366 ends the name list that follows a successful JOIN. A refused one brings no such
        // line, so the wait then lasts the default 5 seconds.
        if (client->waitForLine(QRegularExpression(QStringLiteral(" 366 "))).isEmpty())
            return nullptr;
    }
    return client;
}
