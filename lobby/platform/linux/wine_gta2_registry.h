#pragma once

#include "platform/linux/wine_helper_client.h"
#include "platform/linux/wine_registry_files.h"
#include "platform/registry_backend.h"

#include <QString>
#include <QObject>
#include <memory>

// GTA2's registry on Linux: the registry of GTA2's Wine prefix. Writes go through lobby-wine-helper.exe
// (see WineHelperClient). Reads come straight from the prefix's registry files while no Wine runs for
// the prefix, and through the helper while one does: a cold Wine takes seconds to start (and makes a
// missing prefix), so start-up reads the files, which answer in milliseconds and are the registry
// while no wineserver holds it; a running wineserver may hold changes it has not saved yet (GTA2's,
// the lobby's), which only it can tell. When Wine cannot or may not be used, reads still come from the
// files and writes are refused.
class WineGta2Registry : public RegistryBackend {
public:
    using Options = WineHelperClient::Options;

    // With a helper of its own.
    explicit WineGta2Registry(Options options);
    // With a helper shared with the window driver and the shell launcher.
    explicit WineGta2Registry(std::shared_ptr<WineHelperClient> helper);

    std::optional<RegValue> read(RegRoot root, const QString &keyPath, const QString &name) override;
    void readLater(RegRoot root, const QString &keyPath, const QString &name, std::function<void(std::optional<RegValue>)> done) override;
    bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) override;
    DeleteResult remove(RegRoot root, const QString &keyPath, const QString &name) override;

    // The line shown when Wine cannot be used.
    static QString missingWineText() { return WineHelperClient::missingWineText(); }
    void prepare() override { m_helper->prepare(); }
    void whenReady(std::function<void(bool ready)> ready) override { m_helper->whenReady(&m_context, std::move(ready)); }
    void stopWaiting() override { m_helper->stopWaiting(); }
    // Whether writes are refused: Wine is missing or not answering for the moment, or the prefix does
    // not hold GTA2.
    bool unavailable() const override { return m_helper->unavailable() || m_helper->refused(); }

private:
    // Whether the prefix's files answer reads: no Wine can hold newer values than they do.
    bool filesAnswer(const QString &prefix) const;
    // The value in a "read" answer; nullopt when the answer says there is none.
    static std::optional<RegValue> valueOf(const WineHelperClient::Answer &answer);

    std::shared_ptr<WineHelperClient> m_helper;
    QObject m_context; // answers for a driver that is gone are dropped
    WineRegistryFiles m_files;
};
