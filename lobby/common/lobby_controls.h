#pragma once

#include <QObject>
#include <QString>

// What the main window's controls show, kept by the core and bound by the UI: which buttons and menu
// entries are enabled, the chat input's state, the topic line and the window caption.
class LobbyControls : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool signInEnabled READ signInEnabled WRITE setSignInEnabled NOTIFY changed)
    Q_PROPERTY(bool signOutEnabled READ signOutEnabled WRITE setSignOutEnabled NOTIFY changed)
    Q_PROPERTY(bool createGameEnabled READ createGameEnabled WRITE setCreateGameEnabled NOTIFY changed)
    Q_PROPERTY(bool sendEnabled READ sendEnabled WRITE setSendEnabled NOTIFY changed)
    Q_PROPERTY(bool chatInputEnabled READ chatInputEnabled WRITE setChatInputEnabled NOTIFY changed)
    Q_PROPERTY(bool gamesListEnabled READ gamesListEnabled WRITE setGamesListEnabled NOTIFY changed)
    Q_PROPERTY(bool gta2VersionChoiceEnabled READ gta2VersionChoiceEnabled WRITE setGta2VersionChoiceEnabled NOTIFY changed)
    Q_PROPERTY(QString topic READ topic WRITE setTopic NOTIFY changed)
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY changed)

public:
    using QObject::QObject;

    bool signInEnabled() const { return m_signIn; }
    bool signOutEnabled() const { return m_signOut; }
    bool createGameEnabled() const { return m_createGame; }
    bool sendEnabled() const { return m_send; }
    // Enabled means "white and usable"; disabled means grey and unusable (signed out).
    bool chatInputEnabled() const { return m_chatInput; }
    bool gamesListEnabled() const { return m_gamesList; }
    // The create-game window's GTA2 version choice: locked while GTA2 runs.
    bool gta2VersionChoiceEnabled() const { return m_gta2VersionChoice; }
    QString topic() const { return m_topic; }
    QString caption() const { return m_caption; }

    void setSignInEnabled(bool on) { set(m_signIn, on); }
    void setSignOutEnabled(bool on) { set(m_signOut, on); }
    void setCreateGameEnabled(bool on) { set(m_createGame, on); }
    void setSendEnabled(bool on) { set(m_send, on); }
    void setChatInputEnabled(bool on) { set(m_chatInput, on); }
    void setGamesListEnabled(bool on) { set(m_gamesList, on); }
    void setGta2VersionChoiceEnabled(bool on) { set(m_gta2VersionChoice, on); }
    void setTopic(const QString &text) { set(m_topic, text); }
    void setCaption(const QString &text) { set(m_caption, text); }

signals:
    void changed();
    // The chat input should take the keyboard focus (and lose any selection).
    void focusChatInput();

private:
    template <typename T>
    void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit changed();
    }

    bool m_signIn = true;
    bool m_signOut = false;
    bool m_createGame = false;
    bool m_send = false;
    bool m_chatInput = false;
    bool m_gamesList = true;
    bool m_gta2VersionChoice = true;
    QString m_topic;
    QString m_caption;
};
