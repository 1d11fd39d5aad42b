#pragma once

#include "common/lobby_error.h"
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "line_server.h"
#include "lobby_harness.h"
#include "platform/process_check.h"

#include <QRegularExpression>
#include <QStringList>

// Answers "is GTA2 running" from the test.
class FakeProcessCheck : public ProcessCheck {
public:
    bool running = false;
    bool IsCheckProcess(const QString &) override { return running; }
};

inline QString colourName(ChatColour colour)
{
    switch (colour) {
    case ChatColour::Black: return QStringLiteral("Black");
    case ChatColour::Red: return QStringLiteral("Red");
    case ChatColour::Green: return QStringLiteral("Green");
    case ChatColour::Purple: return QStringLiteral("Purple");
    case ChatColour::Olive: return QStringLiteral("Olive");
    case ChatColour::Lime: return QStringLiteral("Lime");
    default: return QString::number(quint32(colour));
    }
}

// A lobby signed in as Tester on a line server, with Sam, Host and Guest in the channel. Incoming lines
// take the real receive path; what the lobby sends is read back from the server.
struct ProtocolFixture {
    LobbyHarness harness;
    LineServer server;
    FakeProcessCheck *gta2 = nullptr;
    int markers = 0;

    ProtocolFixture()
    {
        auto check = std::make_unique<FakeProcessCheck>();
        gta2 = check.get();
        harness.processCheck = std::move(check);
        harness.create(server.port());
    }

    Lobby &lobby() { return harness.lobby(); }
    IrcSession &session() { return harness.lobby().session(); }

    bool signIn()
    {
        session().cmdConnect_click();
        if (!server.waitForClient() || server.waitForLine(QRegularExpression(QStringLiteral("^USER "))).isNull())
            return false;
        server.sendLine(QStringLiteral(":s 001 Tester :Welcome Tester!u@h"));
        server.sendLine(QStringLiteral(":s 376 Tester :End"));
        server.sendLine(QStringLiteral(":s 353 Tester = #gta2lb :Tester Sam Host Guest"));
        if (server.waitForLine(QRegularExpression(QStringLiteral("^WHO #gta2lb$"))).isNull() || !session().loginComplete)
            return false;
        server.clearReceived();
        harness.chat.clear();
        return true;
    }

    // A notice from `nick` (host 10.0.0.5) as the server delivers it.
    void notice(const QString &nick, const QString &target, const QString &text, bool colon = true)
    {
        receive(QLatin1Char(':') + nick + QStringLiteral("!u@10.0.0.5 NOTICE ") + target + (colon ? QStringLiteral(" :") : QStringLiteral(" ")) + text);
    }

    void receive(const QString &line) { session().receiveBytesForTest(line.toUtf8() + "\r\n"); }

    // The lines sent since the last call, closed by a marker line so that "nothing" needs no timing.
    QStringList takeSent()
    {
        const QString marker = QStringLiteral("PING :marker") + QString::number(++markers);
        session().send(marker);
        if (server.waitForLine(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(marker) + QLatin1Char('$'))).isNull())
            return {QStringLiteral("<marker not received>")};
        QStringList lines = server.received();
        lines.removeLast();
        server.clearReceived();
        return lines;
    }

    QStringList takeShown()
    {
        QStringList lines;
        for (const ChatLine &line : std::as_const(harness.chat))
            lines << colourName(line.colour) + QLatin1Char('|') + line.text;
        harness.chat.clear();
        return lines;
    }
};
