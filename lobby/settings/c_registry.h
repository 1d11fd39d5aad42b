#pragma once

#include "platform/registry_backend.h"

#include <QString>
#include <QVariant>

// The access class every window uses for the store: set the root, key path, value name (and, for a
// write, the type), then read, write or delete. Reads never fail; writes and deletes that the store
// refuses throw LobbyError 26001.
class cRegistry {
public:
    static constexpr int kStoreError = 26001;

    explicit cRegistry(RegistryBackend &backend);

    RegRoot ClassKey = RegRoot::CurrentUser;
    QString SectionKey;
    QString ValueKey; // empty: the key's unnamed value
    RegType ValueType = RegType::Sz;

    // Text for REG_SZ and REG_MULTI_SZ, expanded text for REG_EXPAND_SZ, a 32-bit integer for either
    // DWORD, a byte array otherwise; an invalid (empty) variant when the key or value is missing.
    QVariant Value();
    // Writes with ValueType: text for REG_SZ/REG_EXPAND_SZ (the "%" rule picks between them), a byte array
    // for REG_BINARY, a 16- or 32-bit integer for REG_DWORD; a variant of another kind writes nothing.
    void setValue(const QVariant &value);
    void DeleteValue();

    // Whether a text is stored as REG_EXPAND_SZ: it holds a "%" and another "%" at least two characters on.
    static bool isExpandableText(const QString &text);
    // %NAME% replaced by the environment variable NAME; references to unset variables stay as they are.
    static QString expandEnvironment(const QString &text);
    // "Anywhere Lobby.cRegistry"
    static QString errorSource();

private:
    QString rootNumber() const;

    RegistryBackend &m_backend;
};
