#pragma once

#include <QSet>
#include <QString>

// The user's own game while hosting. The grants belong to one announced game: clearing the flag forgets them.
struct HostedGame {
    QString mapDescription;
    QString mmpFile;
    QString locked = QStringLiteral("N");
    QString password;                              // empty when not locked
    QString hamachiNetwork = QStringLiteral("-");
    QString hamachiPassword;                       // empty when none
    QString comment = QStringLiteral("-");
    int lastMapIndex = 0;
    QSet<QString> grantedNicks;                    // gave the right password for this game

    bool gameAnnounced() const { return m_announced; }
    void setGameAnnounced(bool on)
    {
        m_announced = on;
        if (!on)
            grantedNicks.clear();
    }

private:
    bool m_announced = false;
};
