/*
 * Plays the server's side of a sign-in and then lets a test feed lines in and collect what came
 * out. Sent lines pass through the real socket to the line server, while incoming ones given to
 * receive() go directly into the session. takeSent() and takeShown() empty what they return, so
 * each call covers only the time since the last one.
 */
#include "signed_in_lobby.h"

#include "chat_colour_name.h"
#include "irc/irc_session.h"

#include <QRegularExpression>

SignedInLobby::SignedInLobby(const std::function<void(LobbyHarness &)> &prepare)
{
    // The harness must be set up first, since create() hands its parts to the lobby.
    if (prepare)
        prepare(harness);
    harness.create(server.port());
    gta2 = harness.gta2;
}

IrcSession &SignedInLobby::session() { return harness.lobby().session(); }

bool SignedInLobby::signIn(const QStringList &channelNicks)
{
    session().signIn();
    if (!server.waitForClient() || server.waitForLine(QRegularExpression(QStringLiteral("^USER "))).isNull())
        return false;
    server.sendLine(QStringLiteral(":s 001 Tester :Welcome Tester!u@h"));
    server.sendLine(QStringLiteral(":s 376 Tester :End"));
    server.sendLine(QStringLiteral(":s 353 Tester = #gta2lb :") + channelNicks.join(QLatin1Char(' ')));
    // The lobby's WHO for the channel shows that it has handled the scripted replies; its own
    // login state must agree.
    if (server.waitForLine(QRegularExpression(QStringLiteral("^WHO #gta2lb$"))).isNull() || !session().isLoginComplete())
        return false;
    server.clearReceived();
    harness.chat.clear();
    return true;
}

void SignedInLobby::receive(const QString &line) { session().receiveBytesForTest(line.toUtf8() + "\r\n"); }

void SignedInLobby::notice(const QString &nick, const QString &target, const QString &text, bool colon)
{
    // Without the colon, IRC ends the parameter at the first space, so "a b" would arrive as "a"
    // and a further parameter "b".
    receive(QLatin1Char(':') + nick + QStringLiteral("!u@10.0.0.5 NOTICE ") + target + (colon ? QStringLiteral(" :") : QStringLiteral(" ")) + text);
}

QStringList SignedInLobby::takeSent()
{
    // Lines arrive in the order they were sent, so once the marker is there, so is everything sent
    // before it. The number keeps one call's marker apart from another's.
    const QString marker = QStringLiteral("PING :marker") + QString::number(++m_markers);
    session().send(marker);
    if (server.waitForLine(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(marker) + QLatin1Char('$'))).isNull())
        return {QStringLiteral("<marker not received>")};
    QStringList lines = server.received();
    lines.removeLast();
    server.clearReceived();
    return lines;
}

QStringList SignedInLobby::takeShown()
{
    QStringList lines;
    for (const ChatLine &line : std::as_const(harness.chat))
        lines << chatColourName(line.colour) + QLatin1Char('|') + line.text;
    harness.chat.clear();
    return lines;
}
