#pragma once

#include "platform/data_protector.h"
#include "platform/linux/secret_key_source.h"

#include <memory>
#include <vector>

// Passwords sealed with libsodium's secretbox (XSalsa20-Poly1305) under a per-user key.
// Blob: version byte, key source id, 24-byte nonce, then the sealed text. Protecting uses the first source
// that gives a key; unprotecting asks the source the blob names.
class SodiumDataProtector : public DataProtector {
public:
    static constexpr quint8 kVersion = 1;

    // Sources in order of preference.
    explicit SodiumDataProtector(std::vector<std::unique_ptr<SecretKeySource>> sources);

    std::optional<QByteArray> protect(const QByteArray &plain) override;
    std::optional<QByteArray> unprotect(const QByteArray &blob) override;
    QString notice() const override { return m_notice; }

private:
    std::vector<std::unique_ptr<SecretKeySource>> m_sources;
    QString m_notice;
};
