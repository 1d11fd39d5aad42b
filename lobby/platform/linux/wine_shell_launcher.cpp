/*
 * Turns a request to open a file into one "open" line for the Wine helper, and the helper's answer
 * into an ActionResult. The blocking and the callback way share requestLine, which checks the
 * request and translates its paths, so a refused request never reaches the helper. Its variant
 * holds either the line or the refusal, and both callers test for the refusal before they take the
 * line.
 */
#include "wine_shell_launcher.h"

#include "platform/linux/wine_helper_client.h"
#include "platform/linux/wine_prefix.h"

namespace {

// The shell may have to load a handler and start a program under a busy Wine.
constexpr int kOpenTimeoutMs = 15000;

QByteArray showWord(ShellLauncher::ShowMode show)
{
    switch (show) {
    case ShellLauncher::ShowMode::Minimized:
        return "min";
    case ShellLauncher::ShowMode::Maximized:
        return "max";
    case ShellLauncher::ShowMode::Hidden:
        return "hidden";
    // Normal leaves the switch for the shared return, so a value outside the enumerators also
    // gives "normal".
    case ShellLauncher::ShowMode::Normal:
        break;
    }
    return "normal";
}

} // namespace

WineShellLauncher::WineShellLauncher(std::shared_ptr<WineHelperClient> helper)
    : m_helper(std::move(helper))
{
}

std::variant<QByteArray, ActionResult> WineShellLauncher::requestLine(const Request &request) const
{
    if (request.file.isEmpty())
        return ActionResult::failed(QStringLiteral("No file was named."));
    for (const QString &path : {request.file, request.folder}) {
        // A folder holding one would silently not become the working folder.
        if (WinePrefix::hasForbiddenCharacter(path))
            return ActionResult::failed(path + QStringLiteral(" holds a character that Windows does not allow in names (\\ : * ? \" < > |)."));
    }
    const QString prefix = m_helper->prefix();
    // A path without a folder (a program on Wine's search path) goes as it is.
    const QString file = request.file.contains(QLatin1Char('/')) ? WinePrefix::toWindowsPath(prefix, request.file) : request.file;
    // Only a path with a slash can have become empty here, as an empty request.file was refused
    // above.
    if (file.isEmpty())
        return ActionResult::failed(request.file + QStringLiteral(" is outside every drive of the Wine prefix ") + prefix + QLatin1Char('.'));
    QString folder;
    // An empty folder is allowed and stays empty; only a named folder that no drive reaches
    // refuses the request.
    if (!request.folder.isEmpty()) {
        folder = WinePrefix::toWindowsPath(prefix, request.folder);
        if (folder.isEmpty())
            return ActionResult::failed(request.folder + QStringLiteral(" is outside every drive of the Wine prefix ") + prefix + QLatin1Char('.'));
    }
    // The words after "open" stand in a fixed order: verb, file, parameters, folder, show word.
    return "open " + WineHelperClient::textWord(request.verb) + ' ' + WineHelperClient::textWord(file) + ' '
           + WineHelperClient::textWord(request.parameters) + ' ' + WineHelperClient::textWord(folder) + ' ' + showWord(request.show);
}

ActionResult WineShellLauncher::open(const Request &request)
{
    const auto line = requestLine(request);
    if (const auto *refused = std::get_if<ActionResult>(&line))
        return *refused;
    return WineHelperClient::actionResult(m_helper->request(std::get<QByteArray>(line), kOpenTimeoutMs));
}

void WineShellLauncher::openLater(const Request &request, std::function<void(ActionResult)> done)
{
    const auto line = requestLine(request);
    // A refusal runs `done` before this method returns, so callers must be ready for the result
    // during the call as well as after it.
    if (const auto *refused = std::get_if<ActionResult>(&line)) {
        done(*refused);
        return;
    }
    m_helper->post(std::get<QByteArray>(line), kOpenTimeoutMs, &m_context,
                   [done = std::move(done)](const WineHelperClient::Answer &answer) { done(WineHelperClient::actionResult(answer)); });
}

QString WineShellLauncher::programPath(const QString &localPath)
{
    const QString windowsPath = WinePrefix::toWindowsPath(m_helper->prefix(), localPath);
    // Unlike requestLine, which refuses an unreachable path, this falls back to the local one.
    return windowsPath.isEmpty() ? localPath : windowsPath;
}
