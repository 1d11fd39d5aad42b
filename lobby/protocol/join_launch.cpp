/*
 * Starts GTA2 with the given address, or, for a Hamachi network, with an empty one after the guest
 * steps report true; false starts nothing.
 */
#include "join_launch.h"

#include "gta2/gta2_starter.h"
#include "gta2/hamachi_guest_steps.h"
#include "protocol/lobby_protocol.h"

void JoinLaunch::launch(const QString &address)
{
    if (m_hamachiNetwork == QLatin1String("-") || m_hamachiNetwork.isEmpty()) {
        m_starter.join(address, m_comment);
        return;
    }
    m_hamachiSteps.run(m_hamachiNetwork, m_protocol.joinHamachiPassword(), [this](bool go) {
        if (go)
            m_starter.join(QString(), m_comment);
    });
}
