#pragma once

#include "platform/linux/wine_helper_client.h"
#include "platform/registry_backend.h"

#include <QString>
#include <memory>

// GTA2's registry on Linux: the registry of GTA2's Wine prefix, reached through lobby-wine-helper.exe
// (see WineHelperClient). When Wine cannot be used, reads find nothing and writes are refused.
class WineGta2Registry : public RegistryBackend {
public:
    using Options = WineHelperClient::Options;

    // With a helper of its own.
    explicit WineGta2Registry(Options options);
    // With a helper shared with the window driver and the shell launcher.
    explicit WineGta2Registry(std::shared_ptr<WineHelperClient> helper);

    std::optional<RegValue> read(RegRoot root, const QString &keyPath, const QString &name) override;
    bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) override;
    DeleteResult remove(RegRoot root, const QString &keyPath, const QString &name) override;

    // The line shown when Wine cannot be used.
    static QString missingWineText() { return WineHelperClient::missingWineText(); }
    void prepare() override { m_helper->prepare(); }
    // Whether the helper gave up for good (Wine missing or not answering).
    bool unavailable() const override { return m_helper->unavailable(); }

private:
    std::shared_ptr<WineHelperClient> m_helper;
};
