/*
 * Carries a join that passed its checks to the host: it tells the launch which network the game
 * uses, looks for Hamachi when there is one, then sends either the password or the join request.
 * The Hamachi check answers through a callback, so it keeps the attempt number it began with.
 * replacePending has to come before ask, so that the new attempt runs under a fresh number.
 */
#include "join_request.h"

#include "common/app_info.h"
#include "common/chat_sink.h"
#include "common/prompter.h"
#include "platform/hamachi_client.h"
#include "protocol/join_decision.h"
#include "protocol/join_launch.h"
#include "protocol/lobby_protocol.h"
#include "settings/session_setting.h"

void JoinRequest::replacePending()
{
    // Counted up even when no host is being joined, because a Hamachi check may still be out
    // before the protocol knows of a join.
    ++m_attempt;
    if (const QString previous = m_protocol.joiningHost(); !previous.isEmpty())
        m_protocol.abandonJoin(QStringLiteral("The join of ") + previous + QStringLiteral("'s game was given up."));
}

void JoinRequest::ask(const QString &host, const JoinDecision &decision)
{
    if (decision.hamachiNetwork.isEmpty()) {
        // Written for a plain game too, otherwise the launch would keep the network of an earlier
        // join.
        m_launch.setHamachiNetwork(QStringLiteral("-"));
        askHost(host, decision.passwordFirst);
        return;
    }
    m_launch.setHamachiNetwork(decision.hamachiNetwork);
    checkHamachiAndAsk(host, decision.passwordFirst);
}

// A game on Hamachi needs Hamachi here: running, or installed so that the join launch can start it.
void JoinRequest::checkHamachiAndAsk(const QString &host, bool locked)
{
    // The number is captured by value: a check begun as attempt 3 finds m_attempt at 4 after
    // another click and ends without a line or a request.
    m_hamachi.checkRunning([this, host, locked, attempt = m_attempt](bool running) {
        if (attempt != m_attempt)
            return;
        if (running) {
            m_chat.show(ChatColour::Olive, QStringLiteral("Hamachi was detected."));
        } else if (!m_hamachi.isInstalled()) {
            m_chat.show(ChatColour::Red, QStringLiteral("You need Hamachi to join this game.  You can download it from ")
                                             + sessionSetting(m_settings, SessionSetting::HamachiSite) + QLatin1Char('.'));
            if (const QString hint = m_hamachi.installHint(); !hint.isEmpty())
                m_chat.show(ChatColour::Red, hint);
            return;
        }
        askHost(host, locked);
    });
}

void JoinRequest::askHost(const QString &host, bool locked)
{
    if (locked)
        askPasswordAndSend(host);
    else
        m_protocol.sendJoinRequest(host);
}

// An empty answer or a cancel ends the attempt; the answer comes later, so nothing waits meanwhile.
void JoinRequest::askPasswordAndSend(const QString &host)
{
    m_prompter.askPassword(AppInfo::productName() + QStringLiteral(" - Game is locked"), QStringLiteral("What's the password?"),
                           [this, host](bool accepted, const QString &password) {
                               if (accepted && !password.isEmpty())
                                   m_protocol.sendPassword(host, password);
                           });
}
