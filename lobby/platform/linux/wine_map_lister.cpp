#include "wine_map_lister.h"

#include "platform/linux/wine_helper_client.h"
#include "platform/linux/wine_prefix.h"

namespace {

// A folder of some thousand maps on a cold disk.
constexpr int kListTimeoutMs = 10000;

} // namespace

WineMapLister::WineMapLister(std::shared_ptr<WineHelperClient> helper)
    : m_helper(std::move(helper))
{
}

std::optional<QStringList> WineMapLister::listMaps(const QString &folder)
{
    // Wine would read such a character as a separator or a drive: another folder, or none.
    if (folder.isEmpty() || WinePrefix::hasForbiddenCharacter(folder))
        return std::nullopt;
    const QString windowsFolder = WinePrefix::toWindowsPath(m_helper->prefix(), folder);
    if (windowsFolder.isEmpty())
        return std::nullopt;
    const QList<QByteArray> answer = m_helper->request("listmaps " + WineHelperClient::textWord(windowsFolder), kListTimeoutMs);
    if (answer.value(0) != "ok")
        return std::nullopt;
    QStringList names;
    for (qsizetype i = 1; i < answer.size(); ++i) {
        bool ok = false;
        const QString name = WineHelperClient::textOfWord(answer[i], &ok);
        // A garbled answer must not shift the numbers of the maps after it.
        if (!ok || name.isEmpty())
            return std::nullopt;
        names << name;
    }
    return names;
}
