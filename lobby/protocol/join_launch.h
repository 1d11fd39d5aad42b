#pragma once

#include <QString>

class Gta2Starter;
class HamachiGuestSteps;
class LobbyProtocol;

// The guest's GTA2 start once the host granted the join and its address is known: for a game on
// Hamachi the guest's Hamachi steps come first, and GTA2 then searches the local network.
class JoinLaunch {
public:
    JoinLaunch(LobbyProtocol &protocol, HamachiGuestSteps &hamachiSteps, Gta2Starter &starter)
        : m_protocol(protocol), m_hamachiSteps(hamachiSteps), m_starter(starter)
    {
    }

    // `address` empty: GTA2 searches the local network.
    void launch(const QString &address);

    // What the launch takes from the clicked row: its comment at the click, its Hamachi network once
    // the checks passed ("-": none).
    void setComment(const QString &comment) { m_comment = comment; }
    void setHamachiNetwork(const QString &network) { m_hamachiNetwork = network; }
    QString comment() const { return m_comment; }
    QString hamachiNetwork() const { return m_hamachiNetwork; }

private:
    LobbyProtocol &m_protocol;
    HamachiGuestSteps &m_hamachiSteps;
    Gta2Starter &m_starter;
    QString m_comment;
    QString m_hamachiNetwork = QStringLiteral("-");
};
