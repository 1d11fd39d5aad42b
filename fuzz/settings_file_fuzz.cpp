// Arbitrary bytes as the lobby's settings.reg. The reader alone: whatever it accepts, the lobby writes
// back in a form that reads again as the same file. Then the file as start-up meets it: the store
// reads it (or keeps it aside), the settings load fills the record, one change is saved, and what is
// left as settings.reg must read again. Everything happens inside one temporary folder.
#include "common/country_table.h"
#include "common/lobby_error.h"
#include "platform/data_protector.h"
#include "settings/lobby_settings_store.h"
#include "settings/reg_file_format.h"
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

void checkRoundTrip(const QByteArray &bytes)
{
    const RegFileFormat::ParseResult parsed = RegFileFormat::parse(bytes);
    if (!parsed.hive) {
        if (parsed.error.isEmpty())
            std::abort(); // a refusal always says why
        return;
    }
    const QByteArray written = RegFileFormat::serialize(*parsed.hive);
    const RegFileFormat::ParseResult again = RegFileFormat::parse(written);
    if (!again.hive || RegFileFormat::serialize(*again.hive) != written)
        std::abort();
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
    {
        LobbySettingsStore store(folder->path(), nullptr, std::make_unique<ReversingProtector>(), {});
        std::array<QString, kServerListSlots> servers;
        servers[0] = QStringLiteral("irc.example.org (one)");
        servers[1] = QStringLiteral("irc.example.net (two)");
        SettingsLoader(store, *countries).load(servers);
        try {
            store.setText(Setting::Comment, QStringLiteral("fuzz \"comment\" \\ [x]"));
        } catch (const LobbyError &) {
            // A file that could be neither read nor moved aside refuses writes.
        }
    }
    QFile file(path);
    if (!file.exists())
        return; // kept aside and nothing written since
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray left = file.readAll();
    if (!left.trimmed().isEmpty() && !RegFileFormat::parse(left).hive)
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
    checkRoundTrip(bytes);
    checkStartUp(bytes);
    return 0;
}
