/*
 * Prepares the Hamachi network for a host launch and passes the verdict to the caller's done. run
 * refuses unusable values at once, then asks whether Hamachi runs: if so the player sets up the
 * network by hand, otherwise Hamachi is started when installed. Both of these paths meet in
 * confirm, where the player's answer becomes the verdict. done travels through the callbacks by
 * move rather than in a member, and m_running is true only while an answer is awaited.
 */
#include "hamachi_host_steps.h"

#include "common/app_info.h"
#include "common/chat_sink.h"
#include "common/prompter.h"
#include "gta2/hamachi_command_file.h"
#include "gta2/status_sink.h"
#include "platform/hamachi_client.h"

void HamachiHostSteps::tell(ChatColour colour, const QString &text)
{
    m_services.chat.show(colour, text);
    m_services.status.addStatus(text);
}

void HamachiHostSteps::run(const QString &networkBox, const QString &password, std::function<void(bool, const QString &)> done)
{
    // An empty box becomes "-", the same placeholder HostOffer starts with. Being one character
    // long it fails the next check, so done hears "-" as the network name.
    const QString network = networkBox.isEmpty() ? QStringLiteral("-") : networkBox;
    if (network.size() < 4) {
        tell(ChatColour::Red, QStringLiteral("Hamachi network needs to be 4 or more characters"));
        done(false, network);
        return;
    }
    if (password.isEmpty()) {
        tell(ChatColour::Red, QStringLiteral("Hamachi password cannot be blank"));
        done(false, network);
        return;
    }
    // Guests get the pair in the lobby's messages and put it into Hamachi's command file.
    if (const auto refusal = HamachiCommandFile::refusal(network, password)) {
        tell(ChatColour::Red, *refusal);
        done(false, network);
        return;
    }
    // Set only after the checks, so a refusal, which answers before run returns, does not show as
    // a run in progress.
    m_running = true;
    // The lambda is mutable because done is moved out of it again; in a const lambda std::move
    // would quietly copy the callback.
    m_services.hamachi.checkRunning([this, network, password, done = std::move(done)](bool running) mutable {
        HamachiClient &hamachi = m_services.hamachi;
        if (running) {
            tell(ChatColour::Black, QStringLiteral("Hamachi is currently open.  You will need to manually join/create the Hamachi network: ")
                                        + network + QStringLiteral(" Password: ") + password);
            confirm(network, password, std::move(done));
            return;
        }
        if (!hamachi.isInstalled()) {
            tell(ChatColour::Red, QStringLiteral("Hamachi is not installed.  You can download it from ") + m_services.downloadSite()
                                      + QLatin1Char('.'));
            if (const QString hint = hamachi.installHint(); !hint.isEmpty())
                tell(ChatColour::Red, hint);
            // Cleared before done is called, so the callback already sees isRunning() as false.
            m_running = false;
            done(false, network);
            return;
        }
        tell(ChatColour::Olive, QStringLiteral("Launching Hamachi"));
        hamachi.start([this, network, password, done = std::move(done)](const ActionResult &started) mutable {
            // The player may still get Hamachi going by hand before answering.
            if (!started.ok)
                tell(ChatColour::Red, QStringLiteral("Hamachi did not start: ") + started.reason);
            // The question follows a failed start as well; only the player's answer decides.
            confirm(network, password, std::move(done));
        });
    });
}

void HamachiHostSteps::confirm(const QString &network, const QString &password, std::function<void(bool, const QString &)> done)
{
    m_services.prompter.askOkCancel(AppInfo::productName(),
                                    QStringLiteral("Click OK when Hamachi has fully loaded and you have created or joined the Hamachi network: ")
                                        + network + QStringLiteral(" Password: ") + password,
                                    [this, network, done = std::move(done)](bool ok) {
                                        // Cancel ends the run just as OK does; the difference
                                        // reaches the caller only through ok.
                                        m_running = false;
                                        done(ok, network);
                                    });
}
