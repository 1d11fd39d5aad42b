/*
 * Plays alert sounds through a module that is loaded at the first path naming a real file. play
 * checks the path, loadedPlayer resolves the module's entry function and keeps the player it
 * creates, and beep stands in whenever either step gives nothing.
 */
#include "lazy_alert_sound_player.h"

#include "alert_sound_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

LazyAlertSoundPlayer::LazyAlertSoundPlayer(QString moduleFolder)
    : m_moduleFolder(std::move(moduleFolder))
{
}

LazyAlertSoundPlayer::~LazyAlertSoundPlayer()
{
    // The player's code lives in the module: it goes first. The module stays mapped until the process
    // ends, since Qt Multimedia may still hold threads of its own.
    m_player.reset();
}

void LazyAlertSoundPlayer::beep()
{
    if (m_beep)
        m_beep();
}

void LazyAlertSoundPlayer::play(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        beep();
        return;
    }
    if (AlertSoundPlayer *player = loadedPlayer())
        player->play(path);
    else
        beep();
}

AlertSoundPlayer *LazyAlertSoundPlayer::loadedPlayer()
{
    if (m_player || m_tried)
        return m_player.get();
    // Set before the attempt, so a failed load is neither repeated nor logged again; later calls
    // return the null player and beep.
    m_tried = true;
    const QString folder = m_moduleFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_moduleFolder;
    m_module.setFileName(QDir(folder).filePath(QStringLiteral("anywhere-lobby-sound")));
    const auto create = reinterpret_cast<CreateAlertSoundPlayer>(m_module.resolve(LOBBY_ALERT_SOUND_ENTRY));
    if (!create) {
        qWarning().noquote() << "Alert sounds are beeps: the sound module could not be loaded:" << m_module.errorString();
        return nullptr;
    }
    // The module gets a plain function and a pointer to this object, which stays valid because the
    // destructor drops the player first.
    m_player.reset(create([](void *self) { static_cast<LazyAlertSoundPlayer *>(self)->beep(); }, this));
    return m_player.get();
}
