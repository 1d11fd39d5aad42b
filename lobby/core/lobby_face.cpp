#include "lobby_face.h"

#include "gta2/create_game.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_manager.h"
#include "irc/chat_commands.h"
#include "irc/irc_session.h"
#include "protocol/game_join.h"

#include <utility>

LobbyFace::LobbyFace(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

QString LobbyFace::gta2Folder() const
{
    return m_services.gta2.folder();
}

void LobbyFace::signIn()
{
    m_services.session.signIn();
}

void LobbyFace::signOut()
{
    m_services.session.signOut();
}

QString LobbyFace::send(const QString &line)
{
    return m_services.commands.send(line);
}

void LobbyFace::openCreateGame()
{
    m_services.createGame.open();
}

void LobbyFace::clickGame(int row)
{
    m_services.gameJoin.onGameClicked(row);
}

void LobbyFace::launchGta2Manager()
{
    m_services.gta2Manager.launch();
}

void LobbyFace::browseForGta2Folder(std::function<void(bool accepted)> done)
{
    m_services.gta2.browseForFolder(std::move(done));
}

void LobbyFace::reportError(const QString &text)
{
    m_services.session.reportError(text);
}

void LobbyFace::shutDown()
{
    m_services.shutDown();
}

void LobbyFace::writeLayout() const
{
    if (m_layoutWriter)
        m_layoutWriter();
}
