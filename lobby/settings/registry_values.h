#pragma once

#include "platform/registry_backend.h"
#include "common/source_line.h"

#include <QString>
#include <QVariant>
#include <functional>

// Reads, writes and deletes single values of a registry with the lobby's rules for them. Reads never
// fail; writes and deletes that the store refuses throw LobbyError 26001, raised on the caller's line.
class RegistryValues {
public:
    static constexpr int kStoreError = 26001;

    explicit RegistryValues(RegistryBackend &backend);

    // An empty `name` is the key's unnamed value. Text for REG_SZ and REG_MULTI_SZ, expanded text for
    // REG_EXPAND_SZ, a 32-bit integer for either DWORD, a byte array otherwise; an invalid (empty)
    // variant when the key or value is missing. `foundType` receives the stored type, only when found.
    QVariant read(RegRoot root, const QString &key, const QString &name, RegType *foundType = nullptr) const;
    // The same, for callers that must not wait: `done` hears the value, later where the store is slow
    // to reach (Wine), at once where it is not.
    void readLater(RegRoot root, const QString &key, const QString &name, std::function<void(const QVariant &)> done) const;
    // Creates the key when missing. Text for REG_SZ/REG_EXPAND_SZ (the "%" rule picks between them), a
    // byte array for REG_BINARY, a 16- or 32-bit integer for REG_DWORD; a value of another kind writes nothing.
    void write(RegRoot root, const QString &key, const QString &name, RegType type, const QVariant &value,
               SourceLine where = SourceLine::current());
    // Deleting a value that is not there is an error: read first.
    void remove(RegRoot root, const QString &key, const QString &name, SourceLine where = SourceLine::current());

    // Whether a text is stored as REG_EXPAND_SZ: it holds a "%" and another "%" at least two characters on.
    static bool isExpandableText(const QString &text);
    // %NAME% replaced by the environment variable NAME; references to unset variables stay as they are.
    static QString expandEnvironment(const QString &text);
    // "Anywhere Lobby.cRegistry": the source every store error has always carried.
    static QString errorSource();

private:
    static QVariant valueOf(const std::optional<RegValue> &stored, RegType *foundType);

    RegistryBackend &m_backend;
};
