#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// Root keys as the registry numbers them.
enum class RegRoot : quint32 {
    CurrentUser = 0x80000001,
    LocalMachine = 0x80000002,
};

// Registry value types the lobby stores or meets.
enum class RegType : quint32 {
    None = 0,
    Sz = 1,
    ExpandSz = 2,
    Binary = 3,
    Dword = 4,
    DwordBigEndian = 5,
    MultiSz = 7,
};

// One stored value: text for Sz/ExpandSz/MultiSz (unexpanded, as stored), quint32 for Dword,
// QByteArray for Binary and any other type.
struct RegValue {
    RegType type = RegType::None;
    QVariant data;
};

// A hierarchical key/value store with the registry's semantics: key paths and value names compare
// without regard to case, a value keeps the spelling it was first written with.
class RegistryBackend {
public:
    enum class DeleteResult { Deleted, KeyNotOpenable, ValueNotDeleted };

    virtual ~RegistryBackend() = default;

    // nullopt when the key or value is missing or cannot be read.
    virtual std::optional<RegValue> read(RegRoot root, const QString &keyPath, const QString &name) = 0;
    // Creates the key when missing. False when the store refuses the write.
    virtual bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) = 0;
    virtual DeleteResult remove(RegRoot root, const QString &keyPath, const QString &name) = 0;
    // read() for callers that must not wait: `done` hears the value, later where the store is slow to
    // reach (Wine), at once where it is not.
    virtual void readLater(RegRoot root, const QString &keyPath, const QString &name, std::function<void(std::optional<RegValue>)> done)
    {
        done(read(root, keyPath, name));
    }

    // Starts whatever is slow to start (Wine) without waiting for it, so that the first request waits less.
    virtual void prepare() {}
    // `ready(true)` once the store answers without a slow start in the way (at once where there is
    // none); `ready(false)` when it cannot be reached, which the user has been told.
    virtual void whenReady(std::function<void(bool ready)> ready) { ready(true); }
    // Ends the work still waiting for the slow start or a slow answer (the lobby is closing): what is
    // asked next is not held up behind it, and the waiting work hears that there is no answer.
    virtual void stopWaiting() {}
    // True while the store cannot be reached (Wine missing, or not answering for the moment): reads
    // find nothing, writes are refused, and the user has been told why.
    virtual bool unavailable() const { return false; }
};
