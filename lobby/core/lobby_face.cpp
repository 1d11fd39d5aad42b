/*
 * Passes each window action on to the core module or callback it was built with; writeLayout()
 * goes the other way, back to the window. The bodies sit here because they call into types the
 * header only forward-declares.
 */
#include "lobby_face.h"

#include "check/setup_check.h"
#include "gta2/create_game.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_manager.h"
#include "irc/chat_commands.h"
#include "irc/irc_session.h"
#include "protocol/game_join.h"

#include <utility>

// Shown holds nothing but references, so a plain copy is enough; the modules referred to must
// outlive this object.
LobbyFace::LobbyFace(Shown shown, Stored stored, Actions actions, QObject *parent)
    : QObject(parent)
    , m_shown(shown)
    , m_stored(std::move(stored))
    , m_actions(std::move(actions))
{
}

QString LobbyFace::gta2Folder() const
{
    return m_stored.gta2.folder();
}

QList<Gta2Copy> LobbyFace::gta2Copies() const
{
    return m_stored.gta2.copies();
}

void LobbyFace::signIn()
{
    m_actions.session.signIn();
}

void LobbyFace::signOut()
{
    m_actions.session.signOut();
}

QString LobbyFace::send(const QString &line)
{
    return m_actions.commands.send(line);
}

void LobbyFace::openCreateGame()
{
    m_actions.createGame.open();
}

void LobbyFace::clickGame(int row)
{
    m_actions.gameJoin.onGameClicked(row);
}

void LobbyFace::launchGta2Manager()
{
    m_actions.tools.gta2Manager.launch();
}

std::unique_ptr<SetupCheck> LobbyFace::newSetupCheck() const
{
    return m_actions.tools.newSetupCheck();
}

void LobbyFace::browseForGta2Folder(std::function<void(bool accepted)> done)
{
    m_stored.gta2.browseForFolder(std::move(done));
}

void LobbyFace::reportError(const QString &text)
{
    m_actions.session.reportError(text);
}

void LobbyFace::shutDown()
{
    // Called unchecked, so the constructor must be given a non-empty function, or this throws
    // std::bad_function_call.
    m_actions.shutDown();
}

void LobbyFace::writeLayout() const
{
    // Empty until setLayoutWriter() is called; with no window attached, nothing is written.
    if (m_layoutWriter)
        m_layoutWriter();
}
