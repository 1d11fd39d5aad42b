#include "cap_negotiation.h"

#include "common/chat_sink.h"
#include "irc/line_sender.h"

#include <QStringList>

namespace {

// SASL payloads travel in pieces of at most this many characters.
constexpr qsizetype kChunk = 400;

const QString kFallBackTail = QStringLiteral(" Signing in through NickServ instead.");

} // namespace

CapNegotiation::CapNegotiation(LineSender &sender, ChatSink &chat, QObject *parent)
    : QObject(parent)
    , m_sender(sender)
    , m_chat(chat)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kTimeoutMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_state == State::Listing && !m_saslOffered)
            finish();
        else
            fallBack(QStringLiteral("The server did not finish the SASL sign-in."));
    });
}

void CapNegotiation::begin(const QString &account, const QString &password, bool saslAllowed)
{
    reset();
    m_saslOffered = false;
    m_plainOffered = false;
    m_signedIn = false;
    m_account = account;
    m_password = password;
    m_saslAllowed = saslAllowed;
    m_state = State::Listing;
    m_timer.start();
    m_sender.send(QStringLiteral("CAP LS 302"));
}

void CapNegotiation::reset()
{
    m_timer.stop();
    m_state = State::Idle;
    m_password.clear();
}

void CapNegotiation::onCap(const QStringList &arguments)
{
    if (arguments.size() < 2 || m_state == State::Idle)
        return;
    const QString subcommand = arguments.at(1).toUpper();
    // The list is the last argument; a "*" before it says more lines of it follow.
    const bool more = arguments.size() > 3 && arguments.at(2) == QLatin1String("*");
    const QStringList capabilities = arguments.size() > 2 ? arguments.last().split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
    if (subcommand == QLatin1String("LS") && m_state == State::Listing) {
        for (const QString &capability : capabilities) {
            const qsizetype equals = capability.indexOf(QLatin1Char('='));
            if (capability.left(equals).compare(QLatin1String("sasl"), Qt::CaseInsensitive) != 0)
                continue;
            m_saslOffered = true;
            // Without a value the server names its mechanisms only when asked: PLAIN is tried.
            m_plainOffered = equals < 0 || capability.mid(equals + 1).split(QLatin1Char(',')).contains(QLatin1String("PLAIN"), Qt::CaseInsensitive);
        }
        if (!more)
            onListed();
    } else if (subcommand == QLatin1String("ACK") && m_state == State::Requesting) {
        if (capabilities.contains(QLatin1String("sasl"), Qt::CaseInsensitive)) {
            m_state = State::Mechanism;
            m_sender.send(QStringLiteral("AUTHENTICATE PLAIN"));
        }
    } else if (subcommand == QLatin1String("NAK") && m_state == State::Requesting) {
        fallBack(QStringLiteral("The server refused SASL."));
    }
}

void CapNegotiation::onListed()
{
    if (!m_saslOffered || !m_plainOffered || m_password.isEmpty() || !m_saslAllowed) {
        finish();
        return;
    }
    m_state = State::Requesting;
    m_sender.send(QStringLiteral("CAP REQ :sasl"));
}

void CapNegotiation::onAuthenticate(const QString &argument)
{
    // The server asks for the payload once; any other prompt, or a second one, is not answered.
    if (m_state != State::Mechanism || argument != QLatin1String("+"))
        return;
    m_state = State::Authenticating;
    sendPayload();
}

void CapNegotiation::sendPayload()
{
    const QByteArray account = m_account.toUtf8();
    const QByteArray payload = QByteArray(account + '\0' + account + '\0' + m_password.toUtf8()).toBase64();
    const QString text = QString::fromLatin1(payload);
    for (qsizetype at = 0; at < text.size(); at += kChunk)
        m_sender.send(QStringLiteral("AUTHENTICATE ") + text.mid(at, kChunk));
    // A payload that fills its last piece exactly is closed by an empty one.
    if (text.size() % kChunk == 0)
        m_sender.send(QStringLiteral("AUTHENTICATE +"));
}

void CapNegotiation::onSaslReply(int numeric, const QString &text)
{
    if (m_state != State::Mechanism && m_state != State::Authenticating)
        return;
    switch (numeric) {
    case 903:
        m_signedIn = true;
        finish(QStringLiteral("Signed in to your account with SASL."));
        break;
    case 902: // the account is locked or held
    case 904: // the password or the mechanism was refused
    case 905: // the payload was too long
    case 906: // the server gave up
    case 907: { // signed in already
        QString reason = text;
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        fallBack(reason.isEmpty() ? QStringLiteral("The SASL sign-in failed (reply %1).").arg(numeric)
                                  : QStringLiteral("The SASL sign-in failed: ") + reason + QLatin1Char('.'));
        break;
    }
    default: // 900, 901, 908: information on the way to one of the above
        break;
    }
}

void CapNegotiation::onUnknownCommand(const QString &command)
{
    // A server without capabilities: it registers the player without waiting for CAP END.
    if (m_state != State::Idle && command.compare(QLatin1String("CAP"), Qt::CaseInsensitive) == 0)
        reset();
}

void CapNegotiation::onWelcome()
{
    if (m_state == State::Mechanism || m_state == State::Authenticating)
        m_chat.show(ChatColour::Red, QStringLiteral("The server ended registration before the SASL sign-in finished.") + kFallBackTail);
    reset();
}

void CapNegotiation::fallBack(const QString &why)
{
    finish(why + kFallBackTail);
}

void CapNegotiation::finish(const QString &line)
{
    if (m_state == State::Idle)
        return;
    reset();
    if (!line.isEmpty())
        m_chat.show(m_signedIn ? ChatColour::Purple : ChatColour::Red, line);
    m_sender.send(QStringLiteral("CAP END"));
}
