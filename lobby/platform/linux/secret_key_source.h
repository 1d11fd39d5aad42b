#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Where the 32-byte key of the sodium protector comes from. Each blob names its source by id(), so a
// blob stays readable while its source lasts even after the preferred source changes.
class SecretKeySource {
public:
    static constexpr int kKeyBytes = 32;

    virtual ~SecretKeySource() = default;

    virtual quint8 id() const = 0;
    // The key; with `create`, one is made and kept when the source has none yet. nullopt when the source
    // cannot give one. Answers are remembered for the run: each source is asked at most once.
    virtual std::optional<QByteArray> key(bool create) = 0;
    // What to tell the user when this source ends up protecting the passwords; empty for none.
    virtual QString notice() const { return {}; }
};
