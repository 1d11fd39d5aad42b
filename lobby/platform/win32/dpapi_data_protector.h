#pragma once

#include "platform/data_protector.h"

// Windows' own per-user protection (CryptProtectData for the current user, never prompting).
class DpapiDataProtector : public DataProtector {
public:
    std::optional<QByteArray> protect(const QByteArray &plain) override;
    std::optional<QByteArray> unprotect(const QByteArray &blob) override;
};
