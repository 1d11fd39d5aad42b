/*
 * Sends ICMP echoes without blocking the caller and hands the answers back on the application's
 * thread. ping() files the answer under a new number, a pool thread waits for the echo, and a
 * posted call looks the number up and runs the answer. The map has no lock, so ping() has to be
 * called on the application's thread, where the posted calls run.
 */
#include "win32_host_pinger.h"

#include "icmp_echo_win32.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtEndian>

namespace {

// Runs `work` on the application's (user-interface) thread. QCoreApplication waits for the global
// pool before it goes, so the instance is there while a pool thread posts.
template<typename Work>
void postToApplication(Work work)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

} // namespace

Win32HostPinger::Win32HostPinger()
    : m_outstanding(std::make_shared<Outstanding>())
{
}

Win32HostPinger::~Win32HostPinger() = default;

void Win32HostPinger::ping(const QString &address, Answer answer)
{
    const quint64 id = ++m_outstanding->next;
    m_outstanding->answers.emplace(id, std::move(answer));
    const quint32 target = echoTarget(address);
    const std::weak_ptr<Outstanding> outstanding = m_outstanding;
    const auto deliver = [outstanding, id](long roundTrip) {
        postToApplication([outstanding, id, roundTrip] {
            const std::shared_ptr<Outstanding> alive = outstanding.lock();
            if (!alive)
                return;
            const auto found = alive->answers.find(id);
            if (found == alive->answers.end())
                return;
            // The answer leaves the map before it runs, so it may itself call ping() or destroy
            // the pinger.
            const Answer taken = std::move(found->second);
            alive->answers.erase(found);
            taken(roundTrip < 0 ? QStringLiteral("-") : roundTripText(roundTrip));
        });
    };
    // Zero is answered with "-" without an echo, but still through the queue, so the answer does
    // not run inside ping().
    if (target == 0) {
        deliver(-1);
        return;
    }
    QThreadPool::globalInstance()->start([deliver, target] { deliver(sendIcmpEcho(qToBigEndian(target), kTimeoutMs)); });
}
