#pragma once

#include "platform/linux/secret_key_source.h"

// The key in a file that only its owner may read (mode 0600), beside the settings. Used where no desktop
// keyring answers: anyone who can read the user's files can read the passwords.
class KeyFileKeySource : public SecretKeySource {
public:
    static constexpr quint8 kId = 2;

    explicit KeyFileKeySource(QString filePath);

    quint8 id() const override { return kId; }
    std::optional<QByteArray> key(bool create) override;
    QString notice() const override;

    QString filePath() const { return m_path; }

private:
    std::optional<QByteArray> readKey();
    std::optional<QByteArray> createKey();

    QString m_path;
    std::optional<QByteArray> m_key;
};
