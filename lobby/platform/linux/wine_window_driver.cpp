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

std::optional<WindowDriver::Window> WineWindowDriver::findWindow(const QStringList &titles)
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
    if (asked.isEmpty())
        return std::nullopt;
    const QList<QByteArray> answer = m_helper->request(line);
    if (answer.size() != 3 || answer[0] != "ok")
        return std::nullopt;
    bool handleOk = false;
    bool indexOk = false;
    const quint64 handle = answer[1].toULongLong(&handleOk);
    const int index = answer[2].toInt(&indexOk);
    if (!handleOk || !indexOk || index < 0 || index >= asked.size())
        return std::nullopt;
    return Window{handle, asked[index]};
}

ActionResult WineWindowDriver::act(const QByteArray &operation, const Window &window)
{
    return WineHelperClient::actionResult(m_helper->request(operation + ' ' + QByteArray::number(window.handle), kActionTimeoutMs));
}

ActionResult WineWindowDriver::bringToFront(const Window &window)
{
    return act("front", window);
}

ActionResult WineWindowDriver::sendAltC(const Window &window)
{
    return act("altc", window);
}
