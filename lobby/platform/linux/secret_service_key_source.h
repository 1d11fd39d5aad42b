#pragma once

#include "platform/linux/secret_key_source.h"

#include <chrono>

// The key in the desktop's Secret Service (GNOME Keyring, KWallet) under the schema
// "org.anywherelobby.Key". A service that is missing, locked behind a prompt nobody answers, or slow
// gives up after `timeout`: the lobby's thread must never hang on it.
class SecretServiceKeySource : public SecretKeySource {
public:
    static constexpr quint8 kId = 1;

    explicit SecretServiceKeySource(std::chrono::milliseconds timeout = std::chrono::seconds(2));

    quint8 id() const override { return kId; }
    std::optional<QByteArray> key(bool create) override;

private:
    enum class State { Unasked, NoKeyStored, Unavailable, HaveKey };

    std::chrono::milliseconds m_timeout;
    State m_state = State::Unasked;
    QByteArray m_key;
};
