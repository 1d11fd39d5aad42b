/*
 * Gives tests a predictable protector they can steer through two public fields: "xy" becomes
 * "FAKEyx", and unprotect() refuses a blob without that four-byte mark before reversing the rest.
 */
#pragma once

#include "platform/data_protector.h"

#include <algorithm>

// Reversible stand-in for the platform protection: "FAKE" + the bytes reversed.
class FakeDataProtector : public DataProtector {
public:
    // Affects protect() only; blobs made earlier can still be unprotected while this is set.
    bool refuse = false;
    QString noticeText;

    std::optional<QByteArray> protect(const QByteArray &plain) override
    {
        if (refuse)
            return std::nullopt;
        QByteArray out = plain;
        std::reverse(out.begin(), out.end());
        return QByteArray("FAKE") + out;
    }
    std::optional<QByteArray> unprotect(const QByteArray &blob) override
    {
        if (!blob.startsWith("FAKE"))
            return std::nullopt;
        QByteArray out = blob.mid(4);
        std::reverse(out.begin(), out.end());
        return out;
    }
    QString notice() const override { return noticeText; }
};
