#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class ChatSink;
class LineSender;

// The capability talk at the start of a connection, and the SASL sign-in it may carry. It asks the
// server what it offers ("CAP LS 302") before registering; when the server offers SASL with PLAIN and
// the sign-in may use it, it signs in to the player's account with the stored password before
// registration ends. Whatever happens, the talk ends with "CAP END", so registration goes on: a
// refusal, a failure or a server that stops answering all fall back to the NickServ dialogue. A server
// that knows no CAP simply registers the player as before.
class CapNegotiation : public QObject {
    Q_OBJECT

public:
    // Longest wait for the server's part of the talk before registration is let go on without SASL.
    static constexpr int kTimeoutMs = 15000;

    CapNegotiation(LineSender &sender, ChatSink &chat, QObject *parent = nullptr);

    // A new connection: asks for the server's capabilities. `password` empty: SASL is not tried.
    // `saslAllowed` says whether the password may go on this connection (TLS, or the player's leave).
    void begin(const QString &account, const QString &password, bool saslAllowed);
    // The connection ended: nothing more is sent, and the password is forgotten.
    void reset();

    // The server's lines for the talk, as the dispatcher parts them.
    // "CAP <target> <subcommand> [*] :<list>": `arguments` are the words after the command.
    void onCap(const QStringList &arguments);
    // "AUTHENTICATE <argument>".
    void onAuthenticate(const QString &argument);
    // 900-908; `text` is the human part of the reply.
    void onSaslReply(int numeric, const QString &text);
    // 421 for CAP: the server knows no capabilities.
    void onUnknownCommand(const QString &command);
    // 001: registration is over, whatever the talk had reached.
    void onWelcome();

    bool isActive() const { return m_state != State::Idle; }
    // The last connection signed in to the account with SASL.
    bool isSignedIn() const { return m_signedIn; }
    void setTimeoutForTest(int ms) { m_timer.setInterval(ms); }

private:
    enum class State { Idle, Listing, Requesting, Mechanism, Authenticating };

    void onListed();
    void sendPayload();
    // Ends the talk with CAP END (once); `line`, when given, tells the player why SASL was not used.
    void finish(const QString &line = {});
    void fallBack(const QString &why);

    LineSender &m_sender;
    ChatSink &m_chat;
    QTimer m_timer;
    State m_state = State::Idle;
    QString m_account;
    QString m_password;
    bool m_saslAllowed = false;
    bool m_saslOffered = false;
    bool m_plainOffered = false;
    bool m_signedIn = false;
};
