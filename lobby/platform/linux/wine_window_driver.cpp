/*
 * Finds windows by title and acts on them by sending one-line requests to the Wine helper. A
 * search yields a Window holding the handle from the helper's answer and the title it matched; the
 * "front" and "altc" requests then send that handle back. Each operation has a blocking form and a
 * callback form, which build their lines and read their answers with the same functions.
 */
#include "wine_window_driver.h"

#include "platform/linux/wine_helper_client.h"

namespace {

// Bringing a window forward waits up to a second for the other program inside the helper.
constexpr int kActionTimeoutMs = 5000;

} // namespace

WineWindowDriver::WineWindowDriver(std::shared_ptr<WineHelperClient> helper)
    : m_helper(std::move(helper))
{
}

namespace {

// The request for the first window carrying one of `titles`, and the titles it asks for in its order.
std::pair<QByteArray, QStringList> findRequest(const QStringList &titles)
{
    QByteArray line = "findwindow";
    QStringList asked;
    for (const QString &title : titles) {
        // An empty title would match any untitled window.
        if (title.isEmpty())
            continue;
        line += ' ' + WineHelperClient::textWord(title);
        asked << title;
    }
    // The answer names a title by its position among those sent, so the filtered list has to
    // travel with the line. For titles "", "A", "B" the list is "A", "B" and index 1 means "B"; in
    // the unfiltered list it would be "A".
    return {line, asked};
}

std::optional<WindowDriver::Window> foundWindow(const WineHelperClient::Answer &answer, const QStringList &asked)
{
    // Any answer but "ok", a handle and an index counts as no window, so callers cannot tell a
    // failed request from a search without a match.
    if (answer.size() != 3 || answer[0] != "ok")
        return std::nullopt;
    bool handleOk = false;
    bool indexOk = false;
    const quint64 handle = answer[1].toULongLong(&handleOk);
    const int index = answer[2].toInt(&indexOk);
    // The index comes from another process and is checked against the list before it is used to
    // read from it.
    if (!handleOk || !indexOk || index < 0 || index >= asked.size())
        return std::nullopt;
    return WindowDriver::Window{handle, asked[index]};
}

QByteArray actionLine(const QByteArray &operation, const WindowDriver::Window &window)
{
    // The handle is written in decimal, the base foundWindow reads it in: handle 66 gives "front
    // 66".
    return operation + ' ' + QByteArray::number(window.handle);
}

} // namespace

std::optional<WindowDriver::Window> WineWindowDriver::findWindow(const QStringList &titles)
{
    const auto [line, asked] = findRequest(titles);
    if (asked.isEmpty())
        return std::nullopt;
    return foundWindow(m_helper->request(line), asked);
}

void WineWindowDriver::findWindowLater(const QStringList &titles, std::function<void(std::optional<Window>)> done)
{
    const auto request = findRequest(titles);
    // With no title left to ask for, `done` runs before this method returns and nothing is posted.
    if (request.second.isEmpty()) {
        done(std::nullopt);
        return;
    }
    // The lambda keeps its own copy of the titles, since the answer arrives after the local list
    // is gone.
    m_helper->post(request.first, 0, &m_context, [asked = request.second, done = std::move(done)](const WineHelperClient::Answer &answer) {
        done(foundWindow(answer, asked));
    });
}

ActionResult WineWindowDriver::bringToFront(const Window &window)
{
    return WineHelperClient::actionResult(m_helper->request(actionLine("front", window), kActionTimeoutMs));
}

ActionResult WineWindowDriver::sendAltC(const Window &window)
{
    return WineHelperClient::actionResult(m_helper->request(actionLine("altc", window), kActionTimeoutMs));
}

void WineWindowDriver::actLater(const QByteArray &operation, const Window &window, std::function<void(ActionResult)> done)
{
    m_helper->post(actionLine(operation, window), kActionTimeoutMs, &m_context,
                   [done = std::move(done)](const WineHelperClient::Answer &answer) { done(WineHelperClient::actionResult(answer)); });
}

void WineWindowDriver::bringToFrontLater(const Window &window, std::function<void(ActionResult)> done)
{
    actLater("front", window, std::move(done));
}

void WineWindowDriver::sendAltCLater(const Window &window, std::function<void(ActionResult)> done)
{
    actLater("altc", window, std::move(done));
}
