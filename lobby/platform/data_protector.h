#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// The platform's per-user data protection for the passwords the lobby keeps: a blob protected here can
// be unprotected by the same user only (on Windows DPAPI; elsewhere a secret key the user alone holds).
class DataProtector {
public:
    virtual ~DataProtector() = default;

    // nullopt when no protection can be had (the caller must not store the plain text instead).
    virtual std::optional<QByteArray> protect(const QByteArray &plain) = 0;
    // nullopt for a blob that is damaged, foreign (another user, another machine) or whose key is gone.
    virtual std::optional<QByteArray> unprotect(const QByteArray &blob) = 0;
    // A line to show the user once, when the protection in use is weaker than expected; empty otherwise.
    // Meaningful after the first protect().
    virtual QString notice() const { return {}; }

    // The protection for the current user; `settingsFolder` may receive a key file.
    static std::unique_ptr<DataProtector> createDefault(const QString &settingsFolder);
};
