/*
 * Runs the parts of the setup check one after another and collects their lines. start() settles
 * the folder and hands it to the runtime check, whose answer sets off checkLocalParts(); that goes
 * through the folder, the network settings, netpanel, the ports and the addresses, and leaves
 * Hamachi for last. Lines from each part go through add(), which stores and announces them.
 * checkHamachi() ends the check, since it is the one place that emits finished().
 */
#include "setup_check.h"

#include "check/gta2_folder_findings.h"
#include "check/network_findings.h"
#include "check/port_findings.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_network_settings.h"
#include "net/local_addresses.h"
#include "platform/gta2_runtime_check.h"
#include "platform/hamachi_client.h"
#include "settings/lobby_settings_store.h"
#include "settings/session_setting.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

// Services holds references, so the four objects behind it must outlive this one.
SetupCheck::SetupCheck(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

// Notes do not count. Asked before finished(), it covers only the lines found so far.
qsizetype SetupCheck::problemCount() const
{
    return std::count_if(m_lines.begin(), m_lines.end(), [](const SetupCheckLine &line) { return line.verdict == SetupCheckLine::Verdict::Problem; });
}

// Each line is stored before it is announced, so a slot that asks lines() or problemCount() finds
// it counted already.
void SetupCheck::add(const SetupCheckLines &lines)
{
    for (const SetupCheckLine &line : lines) {
        m_lines << line;
        emit lineFound(line);
    }
}

// The folder in use; when it lacks GTA2 (or before start-up, in the terminal's check), the one the
// start-up search finds.
QString SetupCheck::gta2Folder()
{
    Gta2Install &gta2 = m_services.gta2;
    return gta2.hasExecutable() ? gta2.folder() : gta2.searchFolder();
}

void SetupCheck::start()
{
    // The flag is never cleared: a second call does nothing, even after the check has finished.
    // Another check needs a new object.
    if (std::exchange(m_started, true))
        return;
    // The start-up search reads GTA2's registry: once a check.
    m_folder = gta2Folder();
    // Everything else waits for this answer, so the runtime's lines stand first;
    // checkNetworkSettings() points back to them as "the problems above".
    m_services.runtime.run(m_folder, this, [this](const SetupCheckLines &lines) {
        add(lines);
        checkLocalParts();
    });
}

void SetupCheck::checkLocalParts()
{
    add(gta2FolderFindings(m_folder));
    checkNetworkSettings();
    if (m_services.settings.text(Setting::NetPanel) == QLatin1String("1")) {
        // The name is joined on without a separator, so lobbyFolder() has to end with one.
        const QString netpanel = m_services.gta2.lobbyFolder() + QStringLiteral("netpanel.exe");
        if (QFileInfo(netpanel).isFile()) {
            add({SetupCheckLine::ok(QStringLiteral("netpanel"), QDir::toNativeSeparators(netpanel))});
        } else {
            add({SetupCheckLine::problem(QStringLiteral("netpanel"),
                                         QStringLiteral("netpanel is turned on, and %1 is missing.").arg(QDir::toNativeSeparators(netpanel)),
                                         QStringLiteral("Install the lobby again, or turn netpanel off in Tools > Settings."))});
        }
    }
    add(portFindings(localPortUsers(gta2Ports())));
    add(networkFindings(detectLocalAddresses(), sessionSetting(m_services.settings, SessionSetting::HelpSite)));
    // Must stay last: it emits finished(), at once when Hamachi is not installed, and a line added
    // after that would come too late.
    checkHamachi();
}

namespace {

const QString kNetworkSettings = QStringLiteral("GTA2's network settings");

// The address as GTA2 keeps it: UTF-16LE up to a 16-bit zero.
QString addressOf(const QByteArray &bytes)
{
    const QString text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    // Without a zero indexOf() gives -1, and left(-1) keeps the whole text. A value that starts
    // with a zero gives an empty address.
    return text.left(text.indexOf(QChar(0)));
}

} // namespace

void SetupCheck::checkNetworkSettings()
{
    RegistryBackend &registry = m_services.settings.registry();
    const QString key = Gta2NetworkSettings::networkKey();
    const auto protocol = registry.read(RegRoot::LocalMachine, key, QStringLiteral("UseProtocold"));
    // An empty read alone does not tell an unreachable registry from a value not written yet, so
    // this test has to come before the one for `protocol`.
    if (m_services.settings.gta2Registry().unavailable()) {
        // Its cause (no Wine, no prefix holding GTA2) is a line above already.
        add({SetupCheckLine::note(kNetworkSettings, QStringLiteral("GTA2's registry cannot be reached until the problems above are fixed."))});
        return;
    }
    if (!protocol) {
        add({SetupCheckLine::note(kNetworkSettings, QStringLiteral("Not written yet: the lobby writes them when you host or join."))});
        return;
    }
    // Compared byte for byte as binary data; a value of another length counts as another protocol
    // too.
    if (protocol->data.toByteArray() != Gta2NetworkSettings::tcpipProtocol()) {
        add({SetupCheckLine::problem(kNetworkSettings, QStringLiteral("GTA2 is set to a network protocol other than TCP/IP."),
                                     QStringLiteral("Start GTA2, open its network game window and choose \"Internet TCP/IP Connection For DirectPlay\" once."))});
        return;
    }
    const auto address = registry.read(RegRoot::LocalMachine, key, QStringLiteral("TCPIPAddrStringd"));
    // A missing address and an empty one are treated alike: both read as a search of the local
    // network.
    const QString last = address ? addressOf(address->data.toByteArray()) : QString();
    add({SetupCheckLine::ok(kNetworkSettings, last.isEmpty() ? QStringLiteral("TCP/IP, searching the local network.")
                                                             : QStringLiteral("TCP/IP, last aimed at %1.").arg(last))});
}

void SetupCheck::checkHamachi()
{
    HamachiClient &hamachi = m_services.hamachi;
    const QString subject = QStringLiteral("Hamachi");
    if (!hamachi.isInstalled()) {
        const QString hint = hamachi.installHint();
        add({SetupCheckLine::note(subject, QStringLiteral("Not installed; only games hosted over Hamachi need it."),
                                  hint.isEmpty() ? QString() : hint)});
        emit finished();
        return;
    }
    // The answer may come after this object is gone. The guarded pointer is then null, and the
    // callback leaves without touching a member.
    QPointer<SetupCheck> self(this);
    hamachi.checkRunning([self, subject](bool running) {
        if (!self)
            return;
        self->add({running ? SetupCheckLine::ok(subject, QStringLiteral("Installed and logged in."))
                           : SetupCheckLine::note(subject, QStringLiteral("Installed, not logged in; the lobby logs it in when a game needs it."))});
        emit self->finished();
    });
}
