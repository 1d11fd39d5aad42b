/*
 * Walks a guest through joining the host's Hamachi network as a chain of callbacks. run checks the
 * values and asks whether Hamachi runs, startHamachi is put in between when it has to be started,
 * and join writes the command file, passes the request on and asks the player to confirm. Each way
 * out goes through finish, which clears the state and gives the caller the one answer.
 * m_inProgress and m_done hold that state between callbacks, so one run is handled at a time.
 */
#include "hamachi_guest_steps.h"

#include "common/app_info.h"
#include "common/chat_sink.h"
#include "common/local_player.h"
#include "common/prompter.h"
#include "gta2/hamachi_command_file.h"
#include "platform/hamachi_client.h"

#include <QDir>

void HamachiGuestSteps::run(const QString &network, const QString &password, std::function<void(bool go)> done)
{
    // The callback of a run turned away here is dropped without being called, so a caller that
    // needs an answer checks isInProgress first.
    if (m_inProgress)
        return;
    m_inProgress = true;
    // Stored before the checks, because finish takes the callback from here even for an early
    // refusal.
    m_done = std::move(done);
    ChatSink &chat = m_services.chat;
    if (password.isEmpty()) {
        chat.show(ChatColour::Red, QStringLiteral("The hosts Hamachi Network password is unknown."));
        finish(false);
        return;
    }
    if (network.size() < 4) {
        chat.show(ChatColour::Red, QStringLiteral("The hosts Hamachi Network name is invalid.  It needs to be 4 or more characters."));
        finish(false);
        return;
    }
    if (const auto refusal = HamachiCommandFile::refusal(network, password)) {
        chat.show(ChatColour::Red, *refusal);
        finish(false);
        return;
    }
    // Emptied only once the checks have passed, so a refused run leaves the player's join address
    // alone.
    m_services.player.setJoinAddress(QString());
    m_services.hamachi.checkRunning([this, network, password](bool running) {
        // When Hamachi neither runs nor is installed, the steps still go on to join: a failure
        // reported there is shown, and the player's answer decides.
        if (!running && m_services.hamachi.isInstalled())
            startHamachi(network, password);
        else
            join(network, password);
    });
}

// No other game can be chosen until the player says Hamachi is up.
void HamachiGuestSteps::startHamachi(const QString &network, const QString &password)
{
    m_services.chat.show(ChatColour::Olive, QStringLiteral("Launching Hamachi..."));
    emit waitingForHamachi();
    // A failed start is shown but does not end the run, as the player can start Hamachi by hand
    // before answering.
    m_services.hamachi.start([this, network, password](const ActionResult &started) {
        if (!started.ok)
            m_services.chat.show(ChatColour::Red, QStringLiteral("Hamachi did not start: ") + started.reason);
        m_services.prompter.askOkCancel(AppInfo::productName(), QStringLiteral("Click OK when Hamachi has finished loading and logging in."),
                                        [this, network, password](bool ok) {
                                            // Emitted before the answer is looked at, so
                                            // waitingForHamachi gets its counterpart after OK and
                                            // Cancel alike.
                                            emit hamachiWaitEnded();
                                            if (ok)
                                                join(network, password);
                                            else
                                                finish(false);
                                        });
    });
}

// The command file is what Hamachi for Windows joins by: without it there is no join, and GTA2 is not
// started as if there were. The Linux tool takes the pair as arguments, so there the file is a record.
void HamachiGuestSteps::join(const QString &network, const QString &password)
{
    ChatSink &chat = m_services.chat;
    HamachiClient &hamachi = m_services.hamachi;
    chat.show(ChatColour::Olive, QStringLiteral("Telling Hamachi to join Hamachi Network: ") + network + QStringLiteral(" - Password: ") + password);
    const QString path = hamachi.commandFileFolder() + QLatin1Char('/') + HamachiCommandFile::fileName();
    chat.show(ChatColour::Olive, QStringLiteral("Creating file: ") + QDir::toNativeSeparators(path));
    const bool needed = hamachi.joinsByCommandFile();
    // needed also serves as makeFolder: where the file is only a record, a missing folder is not
    // created and the failed write is merely mentioned.
    const ActionResult written = HamachiCommandFile::write(path, network, password, needed);
    if (!written.ok && needed) {
        chat.show(ChatColour::Red, QStringLiteral("Hamachi was not told to join, so GTA2 is not started (") + written.reason
                                       + QStringLiteral(").  Join Hamachi network: ") + network + QStringLiteral(" Password: ") + password
                                       + QStringLiteral(" in Hamachi yourself, then click the game again."));
        finish(false);
        return;
    }
    if (!written.ok)
        chat.show(ChatColour::Olive, QStringLiteral("The file was not written (") + written.reason + QStringLiteral("); Hamachi does not need it here."));
    hamachi.join(network, password, path, [this, network](const ActionResult &joined) {
        // The player can still join by hand before answering.
        if (!joined.ok)
            m_services.chat.show(ChatColour::Red, QStringLiteral("Hamachi did not join: ") + joined.reason);
        m_services.prompter.askOkCancel(AppInfo::productName(),
                                        QStringLiteral("Click OK if and only if you have successfully joined Hamachi network: ") + network,
                                        [this](bool ok) { finish(ok); });
    });
}

// The flag and the stored callback are cleared before the call, so done may start a new run at
// once without being turned away or having its new callback wiped afterwards. The explicit nullptr
// is needed because a moved-from std::function has no specified content.
void HamachiGuestSteps::finish(bool go)
{
    m_inProgress = false;
    const auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(go);
}
