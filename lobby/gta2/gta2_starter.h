#pragma once

#include "common/reporting.h"
#include "platform/action_result.h"

#include <QObject>
#include <QString>
#include <functional>

class Gta2Install;
class HostWindowFinder;
class LobbySettingsStore;
class ProcessCheck;
class ShellLauncher;
struct HostOffer;

// Starts GTA2: in network mode for hosting (directly with "-n", or through the add-on netpanel, which
// starts GTA2 itself) and without parameters for the single-player map test. The shell's answer comes
// later (under Wine it may take seconds), and each launch goes on from it.
class Gta2Starter : public QObject {
    Q_OBJECT

public:
    enum class AddOnMode { Host, Join };

    // How GTA2 is started, and its network window found after a host launch.
    struct Tools {
        ShellLauncher &shell;
        HostWindowFinder &finder;
    };

    Gta2Starter(Gta2Install &gta2, LobbySettingsStore &settings, ProcessCheck &processes, Tools tools, Reporting reporting,
                QObject *parent = nullptr);

    // The add-on is used when "Enhance GTA2 network window" is on and netpanel.exe is in the lobby's folder.
    bool addOnUsed() const;
    QString addOnPath() const;
    // The add-on's parameters: "-C" or "-J", the comment and the GTA2 folder, each one argument.
    QString addOnParameters(AddOnMode mode, const QString &comment) const;

    // The second half of a host launch: GTA2 (or the add-on) started in network mode, and the search
    // for GTA2's network window begun. Reports its own failures.
    void host(const HostOffer &offer);
    // The join launch: GTA2's settings written for `address` (empty: GTA2 searches the local network),
    // then GTA2 started with "-n", or the add-on with "-J" and `comment`. Create Game stays off until
    // GTA2 ends. `done` hears whether GTA2 was started, and why not; without a GTA2 folder nothing is
    // said in the chat.
    void join(const QString &address, const QString &comment, std::function<void(const ActionResult &)> done = {});
    // GTA2 started without parameters, as the single-player test wants it; `done` hears whether it was.
    void startSinglePlayer(std::function<void(const ActionResult &)> done);

signals:
    // A host launch found GTA2 already running and started nothing.
    void hostRefused();
    // A join launch is about to write GTA2's settings and start it.
    void joinStarting();
    // A join launch that began did not start GTA2.
    void joinFailed();

private:
    void start(const QString &program, const QString &parameters, std::function<void(const ActionResult &)> done);
    void reportHostFailure(const std::exception &e);
    void reportJoinFailure(const std::exception &e);

    Gta2Install &m_gta2;
    LobbySettingsStore &m_settings;
    ProcessCheck &m_processes;
    ShellLauncher &m_shell;
    HostWindowFinder &m_finder;
    ChatSink &m_chat;
    Reporting::Report m_report;
    bool m_joining = false; // a join's GTA2 is being started
};
