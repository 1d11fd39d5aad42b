// libsecret (GLib) first: its headers use names that Qt's keywords would rewrite.
#include <libsecret/secret.h>

#include "secret_service_key_source.h"

#include <future>
#include <memory>
#include <sodium.h>
#include <thread>

namespace {

const SecretSchema kSchema = {
    "org.anywherelobby.Key",
    SECRET_SCHEMA_NONE,
    {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
constexpr const char *kPurpose = "settings-key";

struct Answer {
    enum Kind { Key, NoKey, Failed } kind = Failed;
    QByteArray key;
};

// Runs on a worker thread. Everything it touches is its own, so the lobby can walk away from it.
Answer talkToService(GCancellable *cancellable, bool create)
{
    GError *error = nullptr;
    gchar *stored = secret_password_lookup_sync(&kSchema, cancellable, &error, "purpose", kPurpose, nullptr);
    if (error) {
        g_error_free(error);
        return {};
    }
    if (stored) {
        const QByteArray key = QByteArray::fromBase64(QByteArray(stored));
        secret_password_free(stored);
        if (key.size() != SecretKeySource::kKeyBytes)
            return {}; // damaged entry: leave it alone, use another source
        return {Answer::Key, key};
    }
    if (!create)
        return {Answer::NoKey, {}};

    QByteArray key(SecretKeySource::kKeyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    const QByteArray encoded = key.toBase64();
    const gboolean stored_ok = secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, "Anywhere Lobby settings key",
                                                          encoded.constData(), cancellable, &error, "purpose", kPurpose, nullptr);
    if (error)
        g_error_free(error);
    if (!stored_ok)
        return {};
    return {Answer::Key, key};
}

} // namespace

SecretServiceKeySource::SecretServiceKeySource(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
}

std::optional<QByteArray> SecretServiceKeySource::key(bool create)
{
    if (m_state == State::HaveKey)
        return m_key;
    if (m_state == State::Unavailable || (m_state == State::NoKeyStored && !create))
        return std::nullopt;
    if (sodium_init() < 0)
        return std::nullopt;

    // The sync calls honour the cancellable, but a D-Bus peer can still stall outside it; the worker is
    // detached on time-out and ends on its own once the call returns.
    GCancellable *cancellable = g_cancellable_new();
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    g_object_ref(cancellable);
    std::thread([promise, cancellable, create] {
        promise->set_value(talkToService(cancellable, create));
        g_object_unref(cancellable);
    }).detach();

    const bool answered = answer.wait_for(m_timeout) == std::future_status::ready;
    if (!answered)
        g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    if (!answered) {
        m_state = State::Unavailable;
        return std::nullopt;
    }
    const Answer result = answer.get();
    switch (result.kind) {
    case Answer::Key:
        m_state = State::HaveKey;
        m_key = result.key;
        return m_key;
    case Answer::NoKey:
        m_state = State::NoKeyStored;
        return std::nullopt;
    case Answer::Failed:
        break;
    }
    m_state = State::Unavailable;
    return std::nullopt;
}
