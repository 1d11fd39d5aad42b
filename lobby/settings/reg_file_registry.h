#pragma once

#include "platform/registry_backend.h"
#include "settings/registry_hive.h"

#include <QString>

// The lobby's own keys in one registry-export file. The whole hive is read once at construction and kept
// in memory; every change rewrites the file atomically (temporary file, flush, rename), and a change the
// file cannot take is undone in memory too, so memory and disk never disagree.
class RegFileRegistry : public RegistryBackend {
public:
    // A larger file is no settings file of ours: it is kept aside rather than read into memory.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    struct LoadReport {
        enum class Outcome {
            Loaded,    // read as it was (or no file yet)
            KeptAside, // unreadable: renamed to keptAsPath, defaults in use
            Stuck,     // unreadable and could not be moved: defaults in use, writes refused
        };
        Outcome outcome = Outcome::Loaded;
        QString reason;     // why the file could not be read
        QString keptAsPath; // where the unreadable file now is
    };

    explicit RegFileRegistry(const QString &filePath);

    const LoadReport &loadReport() const { return m_report; }
    QString filePath() const { return m_path; }
    // Why the last write or delete failed.
    QString lastError() const { return m_lastError; }

    std::optional<RegValue> read(RegRoot root, const QString &keyPath, const QString &name) override;
    bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) override;
    DeleteResult remove(RegRoot root, const QString &keyPath, const QString &name) override;

private:
    void load();
    void keepAside(const QString &reason);
    bool save();

    QString m_path;
    RegistryHive m_hive;
    LoadReport m_report;
    bool m_writable = true;
    QString m_lastError;
};
