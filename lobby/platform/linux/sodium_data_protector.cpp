/*
 * Seals and opens byte strings under keys drawn from a list of sources, held in the order the
 * constructor got them. Sealing takes the first source that yields a key of the right length and
 * records its id in the blob; opening goes only to the source with that id. Reordering the list
 * therefore keeps old blobs readable, while dropping a source does not.
 */
#include "sodium_data_protector.h"

#include <sodium.h>

namespace {

constexpr qsizetype kHeaderBytes = 2; // version, source id

} // namespace

SodiumDataProtector::SodiumDataProtector(std::vector<std::unique_ptr<SecretKeySource>> sources)
    : m_sources(std::move(sources))
{
}

std::optional<QByteArray> SodiumDataProtector::protect(const QByteArray &plain)
{
    if (sodium_init() < 0)
        return std::nullopt;
    for (qsizetype i = 0; i < qsizetype(m_sources.size()); ++i) {
        SecretKeySource &source = *m_sources[size_t(i)];
        const std::optional<QByteArray> key = source.key(true);
        if (!key || key->size() != crypto_secretbox_KEYBYTES)
            continue;
        // A 10-byte text gives 2 + 24 + 16 + 10 = 52 bytes. All of them are written below, so the
        // buffer can start uninitialized.
        QByteArray blob(kHeaderBytes + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
        auto *out = reinterpret_cast<unsigned char *>(blob.data());
        out[0] = kVersion;
        out[1] = source.id();
        unsigned char *nonce = out + kHeaderBytes;
        // Secretbox needs a nonce that does not repeat under one key, so each blob gets a random
        // one of its own.
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                              static_cast<unsigned long long>(plain.size()), nonce,
                              reinterpret_cast<const unsigned char *>(key->constData()));
        if (i > 0)
            m_notice = source.notice();
        return blob;
    }
    return std::nullopt;
}

std::optional<QByteArray> SodiumDataProtector::unprotect(const QByteArray &blob)
{
    if (sodium_init() < 0)
        return std::nullopt;
    constexpr qsizetype minimum = kHeaderBytes + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // 42 bytes, a sealed empty text, is the least; shorter input must stop here, before at(1) and
    // the size subtractions.
    if (blob.size() < minimum || quint8(blob.at(0)) != kVersion)
        return std::nullopt;
    for (const auto &source : m_sources) {
        if (source->id() != quint8(blob.at(1)))
            continue;
        // No creation here: a new key could not open an old blob.
        const std::optional<QByteArray> key = source->key(false);
        if (!key || key->size() != crypto_secretbox_KEYBYTES)
            return std::nullopt;
        const auto *in = reinterpret_cast<const unsigned char *>(blob.constData());
        const unsigned char *nonce = in + kHeaderBytes;
        const unsigned char *sealed = nonce + crypto_secretbox_NONCEBYTES;
        const auto sealedSize = static_cast<unsigned long long>(blob.size() - kHeaderBytes - crypto_secretbox_NONCEBYTES);
        QByteArray plain(blob.size() - minimum, Qt::Uninitialized);
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), sealed, sealedSize, nonce,
                                       reinterpret_cast<const unsigned char *>(key->constData()))
            != 0)
            return std::nullopt;
        return plain;
    }
    return std::nullopt;
}
