/*
 * Starts GTA2 for hosting, joining and single-player tests, with start() as the one way to the
 * shell. host() and join() choose between the add-on and GTA2 itself through addOnUsed(), and both
 * take failures from two sides: exceptions thrown while preparing, and the shell's later answer.
 * The host window finder is shared state: host() starts it, while a failed host launch, a join and
 * a single-player start stop it. m_joining spans a join from its first check to its final answer.
 */
#include "gta2_starter.h"

#include "common/chat_sink.h"
#include "common/lobby_error.h"
#include "gta2/gta2_install.h"
#include "gta2/host_offer.h"
#include "gta2/host_window_finder.h"
#include "platform/process_check.h"
#include "platform/shell_launcher.h"
#include "platform/windows_argument.h"
#include "settings/lobby_settings_store.h"

#include <QFileInfo>
#include <QPointer>

Gta2Starter::Gta2Starter(Gta2Install &gta2, LobbySettingsStore &settings, ProcessCheck &processes, Tools tools, Reporting reporting,
                         QObject *parent)
    : QObject(parent)
    , m_gta2(gta2)
    , m_settings(settings)
    , m_processes(processes)
    , m_shell(tools.shell)
    , m_finder(tools.finder)
    , m_chat(reporting.chat)
    , m_report(std::move(reporting.report))
{
}

QString Gta2Starter::addOnPath() const
{
    return m_gta2.lobbyFolder() + QStringLiteral("netpanel.exe");
}

// Looks at the setting and the disk on each call, so a change to either counts from the next
// launch on.
bool Gta2Starter::addOnUsed() const
{
    return m_settings.record().netPanelEnabled && QFileInfo(addOnPath()).isFile();
}

QString Gta2Starter::addOnParameters(AddOnMode mode, const QString &comment) const
{
    QString folder = m_gta2.folder();
    // The folder is passed on without its closing slash, "C:/GTA2/" as "C:/GTA2". Hosting with the
    // comment "hi" then gives -C, the comment and the folder, in that order.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return (mode == AddOnMode::Host ? QStringLiteral("-C ") : QStringLiteral("-J ")) + windowsArgument(comment) + QLatin1Char(' ')
           + windowsArgument(m_shell.programPath(folder));
}

// Every way of starting GTA2 comes here: GTA2 reads its player name as it starts, so a name its registry
// could not take earlier goes in now, if it can.
void Gta2Starter::start(const QString &program, const QString &parameters, std::function<void(const ActionResult &)> done)
{
    m_gta2.writeKeptValues();
    ShellLauncher::Request request;
    request.file = program;
    request.parameters = parameters;
    request.folder = m_gta2.folder();
    // When the starter is gone before the shell answers, `done` is dropped uncalled. The callers'
    // lambdas use `this` without a check of their own and rely on that.
    m_shell.openLater(request, [guard = QPointer<Gta2Starter>(this), done = std::move(done)](const ActionResult &started) {
        if (guard)
            done(started);
    });
}

void Gta2Starter::host(const HostOffer &offer)
{
    try {
        m_gta2.checkAudioFiles();
        if (m_processes.isRunning(QStringLiteral("gta2.exe"))) {
            m_chat.show(ChatColour::Olive, QStringLiteral("Unable to host.  Make sure GTA2 and the GTA2 network window are closed.  If you just "
                                                          "closed GTA2 then wait a few seconds and try hosting again."));
            emit hostRefused();
            return;
        }
        const bool addOn = addOnUsed();
        // The search begins before the shell is asked, so that a failure, even one answered at
        // once, comes after it and can stop it. Begun later, it could outlive the failed launch.
        m_finder.start(addOn);
        m_chat.show(ChatColour::Olive, QStringLiteral("hosting game ") + offer.mapDescription);
        // The shell's refusal arrives as a result, not as an exception, so the catch below does
        // not see it; wrapping the reason in a LobbyError gives both the same report.
        const auto reportFailure = [this](const ActionResult &started) {
            if (!started.ok)
                reportHostFailure(LobbyError(started.reason));
        };
        if (addOn)
            start(addOnPath(), addOnParameters(AddOnMode::Host, offer.comment), reportFailure);
        else
            start(m_gta2.executable(), QStringLiteral("-n"), reportFailure);
    } catch (const std::exception &e) {
        reportHostFailure(e);
    }
}

void Gta2Starter::reportHostFailure(const std::exception &e)
{
    // Nothing was started, so there is no window to wait for.
    m_finder.stop();
    m_chat.show(ChatColour::Black, failureMessage(QStringLiteral("Error during host function: %1, Line: %2"), e));
    m_report(failureMessage(QStringLiteral("Error during host function: %1 %2"), e));
}

void Gta2Starter::join(const QString &address, const QString &comment, std::function<void(const ActionResult &)> done)
{
    // `done` may be empty, as it is by default in join(), so each answer goes through this test.
    const auto tell = [done](const ActionResult &result) {
        if (done)
            done(result);
    };
    // A second join while GTA2 is being started for the first would start GTA2 twice.
    if (m_joining) {
        tell(ActionResult::failed(QStringLiteral("GTA2 is already being started for a join.")));
        return;
    }
    m_joining = true;
    // A host launch whose GTA2 never showed its window must not press create in this GTA2's window.
    m_finder.stop();
    m_gta2.ensureBeforeLaunch([this, guard = QPointer<Gta2Starter>(this), address, comment, tell](bool found) {
        if (!guard)
            return;
        // The flag falls before the caller is told, so that `done` may itself begin another join.
        // Each way out below must pass here once, or later joins stay refused.
        const auto finish = [this, tell](const ActionResult &result) {
            m_joining = false;
            tell(result);
        };
        // This comes before joinStarting(), so a missing folder emits neither signal and only
        // `done` hears of it.
        if (!found) {
            finish(ActionResult::failed(QStringLiteral("There is no gta2.exe in the GTA2 folder.")));
            return;
        }
        // This runs in a callback, perhaps long after join() has returned, so exceptions are
        // caught here and not around the call in join().
        try {
            emit joinStarting();
            m_gta2.writeNetworkSettings(address);
            const auto goOn = [this, finish](const ActionResult &started) {
                if (!started.ok) {
                    const LobbyError failure(started.reason);
                    reportJoinFailure(failure);
                    finish(ActionResult::failed(failureText(failure)));
                    return;
                }
                finish(started);
            };
            // The comment is a positional argument, so an empty one is replaced by "-" to keep the
            // folder in its place.
            if (addOnUsed())
                start(addOnPath(), addOnParameters(AddOnMode::Join, comment.isEmpty() ? QStringLiteral("-") : comment), goOn);
            else
                start(m_gta2.executable(), QStringLiteral("-n"), goOn);
        } catch (const std::exception &e) {
            reportJoinFailure(e);
            finish(ActionResult::failed(failureText(e)));
        }
    });
}

void Gta2Starter::reportJoinFailure(const std::exception &e)
{
    m_chat.show(ChatColour::Black, failureMessage(QStringLiteral("Error joining: %1"), e));
    m_report(failureMessage(QStringLiteral("Error joining: %1 %2"), e));
    // Pairs with joinStarting(): a listener that changed its state on that signal can change it
    // back here.
    emit joinFailed();
}

void Gta2Starter::startSinglePlayer(std::function<void(const ActionResult &)> done)
{
    // As in join(), a search left from an earlier host launch must not act on this GTA2's windows.
    m_finder.stop();
    // `done` must be callable, because start() invokes it without the test that join() makes.
    start(m_gta2.executable(), QString(), std::move(done));
}
