#pragma once

#include "settings/registry_backend.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// GTA2's registry on Linux: the registry of GTA2's Wine prefix, reached through lobby-wine-helper.exe,
// which is started under Wine on the first request and then kept for the run. Every request waits a
// bounded time. When Wine is missing or does not answer, the user gets one chat line saying what to
// install; from then on reads find nothing and writes are refused.
class WineGta2Registry : public RegistryBackend {
public:
    struct Options {
        QString helperPath;                    // lobby-wine-helper.exe
        std::function<QString()> prefix;       // asked before each request; a new prefix restarts the helper
        std::function<void(const QString &)> notify;
        QString logFile;                       // receives Wine's own output
        QString wineProgram = QStringLiteral("wine");
        int startTimeoutMs = 15000;            // a cold wineserver takes several seconds
        int requestTimeoutMs = 2000;
    };

    explicit WineGta2Registry(Options options);
    ~WineGta2Registry() override;

    std::optional<RegValue> read(RegRoot root, const QString &keyPath, const QString &name) override;
    bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) override;
    DeleteResult remove(RegRoot root, const QString &keyPath, const QString &name) override;

    // The line shown when Wine cannot be used.
    static QString missingWineText();
    // Whether the helper gave up for good (Wine missing or not answering).
    bool unavailable() const { return m_unavailable; }

private:
    // The words of the helper's answer; empty when there is none.
    QList<QByteArray> request(const QByteArray &line);
    bool ensureStarted();
    void stopHelper();
    void giveUp(const QString &why);

    Options m_options;
    std::unique_ptr<QProcess> m_helper;
    QString m_helperPrefix;
    QByteArray m_pending;
    bool m_unavailable = false;
};
