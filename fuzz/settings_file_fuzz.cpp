// Arbitrary bytes as the lobby's settings.reg. The reader alone: whatever it accepts, the lobby writes
// back in a form that reads again as the same file. Then a file the reader accepts as start-up meets
// it: the store reads it, the settings load fills the record, one change is saved, and what is left as
// settings.reg must read again. (The store reads through an 8 MiB buffer, which costs milliseconds
// under the sanitizers; a refused file only has its name changed, which the unit tests cover.)
// Everything happens inside one temporary folder.
#include "common/country_table.h"
#include "platform/data_protector.h"
#include "settings/lobby_settings_store.h"
#include "settings/reg_file_format.h"
#include "settings/setting_keys.h"
#include "settings/settings_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Reversible and deterministic: no key file, no secret service.
class ReversingProtector : public DataProtector {
public:
    std::optional<QByteArray> protect(const QByteArray &plain) override
    {
        QByteArray out = plain;
        std::reverse(out.begin(), out.end());
        return QByteArray("R:") + out;
    }
    std::optional<QByteArray> unprotect(const QByteArray &blob) override
    {
        if (!blob.startsWith("R:"))
            return std::nullopt;
        QByteArray out = blob.mid(2);
        std::reverse(out.begin(), out.end());
        return out;
    }
};

const QTemporaryDir *folder = nullptr;
const CountryTable *countries = nullptr;

// Whether the reader accepts the bytes.
bool checkRoundTrip(const QByteArray &bytes)
{
    const RegFileFormat::ParseResult parsed = RegFileFormat::parse(bytes);
    if (!parsed.hive) {
        if (parsed.error.isEmpty())
            std::abort(); // a refusal always says why
        return false;
    }
    const QByteArray written = RegFileFormat::serialize(*parsed.hive);
    const RegFileFormat::ParseResult again = RegFileFormat::parse(written);
    if (!again.hive || RegFileFormat::serialize(*again.hive) != written)
        std::abort();
    return true;
}

void checkStartUp(const QByteArray &bytes)
{
    QDir dir(folder->path());
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(LobbySettingsStore::settingsFileName());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    const QString comment = QStringLiteral("fuzz \"comment\" \\ [x]\n");
    {
        LobbySettingsStore store(folder->path(), nullptr, nullptr, std::make_unique<ReversingProtector>(), {});
        std::array<QString, kServerListSlots> servers;
        servers[0] = QStringLiteral("irc.example.org (one)");
        servers[1] = QStringLiteral("irc.example.net (two)");
        SettingsLoader(store, *countries).load(servers);
        store.setText(Setting::Comment, comment); // a LobbyError here is a finding: the file was readable
    }
    // The change is in the file, and the file reads again.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const RegFileFormat::ParseResult left = RegFileFormat::parse(file.readAll());
    const SettingKey &key = settingKey(Setting::Comment);
    const RegValue *value = left.hive ? left.hive->find(RegRoot::CurrentUser, key.keyPath(), key.storedName()) : nullptr;
    if (!value || value->data.toString() != comment)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static const QTemporaryDir dir; // removed when the run ends
    static const CountryTable table;
    folder = &dir;
    countries = &table;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (checkRoundTrip(bytes))
        checkStartUp(bytes);
    return 0;
}
