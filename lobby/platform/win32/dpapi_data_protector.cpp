/*
 * Encrypts and decrypts byte arrays through Windows' data protection. Each call lends its input to
 * the system as a blob and moves the blob it gets back into a QByteArray; a refusal by the system
 * becomes nullopt.
 */
#include "dpapi_data_protector.h"

#include <windows.h>
#include <dpapi.h>

namespace {

// Copies the output blob and frees it as CryptProtectData requires.
QByteArray takeBlob(DATA_BLOB &blob)
{
    QByteArray bytes(reinterpret_cast<const char *>(blob.pbData), qsizetype(blob.cbData));
    // The blob may hold decrypted data, so it is wiped before its memory is released.
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

// The blob points into `bytes` without copying, so `bytes` must outlive it.
DATA_BLOB inputBlob(const QByteArray &bytes)
{
    DATA_BLOB blob;
    blob.cbData = DWORD(bytes.size());
    blob.pbData = reinterpret_cast<BYTE *>(const_cast<char *>(bytes.constData()));
    return blob;
}

} // namespace

std::optional<QByteArray> DpapiDataProtector::protect(const QByteArray &plain)
{
    DATA_BLOB in = inputBlob(plain);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"Anywhere Lobby", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return takeBlob(out);
}

std::optional<QByteArray> DpapiDataProtector::unprotect(const QByteArray &blob)
{
    if (blob.isEmpty())
        return std::nullopt;
    DATA_BLOB in = inputBlob(blob);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return takeBlob(out);
}

std::unique_ptr<DataProtector> DataProtector::createDefault(const QString &)
{
    return std::make_unique<DpapiDataProtector>();
}
