/*
 * Sends both kinds of answer through m_context, by a zero timer or by QHostInfo's completion.
 */
#include "system_host_name_resolver.h"

#include <QHostInfo>
#include <QTimer>

void SystemHostNameResolver::resolve(const QString &hostName, Answer answer)
{
    QString address;
    if (answerWithoutLookup(hostName, &address)) {
        // Still after resolve() returns, as every answer is.
        QTimer::singleShot(0, &m_context, [answer = std::move(answer), address] { answer(address); });
        // answer was moved into the timer's lambda, so the look-up below must not run.
        return;
    }
    QHostInfo::lookupHost(hostName.trimmed(), &m_context,
                          [answer = std::move(answer)](const QHostInfo &info) { answer(firstIPv4Address(info)); });
}
