#pragma once

#include "platform/linux/wine_facts.h"

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

// Finds out which Wine runs GTA2 and whether it runs 32-bit programs, by running one: a tiny 32-bit
// program made for the trial, which must end with a known code. Nothing on the system changes: the
// trial runs only in a prefix that exists (Wine would make a missing one, some 700 MB), and the
// program is removed afterwards. Every step runs in the background with its own time bound; a step
// that overruns it is killed.
class WineProbe : public QObject {
    Q_OBJECT

public:
    // `wineProgram` is a path or a name looked up in the environment's PATH; `environment` is the one
    // Wine would get, to which the probe adds the prefix and silences Wine's own dialogs.
    WineProbe(QString wineProgram, QString prefix, QProcessEnvironment environment, QObject *parent = nullptr);
    ~WineProbe() override;

    // A cold Wine takes several seconds to start a program.
    void setTimeouts(int versionMs, int trialMs);
    // Starts the probe; `finished` follows once, from the event loop.
    void start();

    // The code the trial program ends with.
    static constexpr quint8 kTrialExitCode = 73;

signals:
    void finished(const WineFacts &facts);

private:
    enum class Step { Idle, Version, Trial, Done };

    void run(Step step, const QStringList &arguments, int timeoutMs);
    void stepEnded();
    void versionEnded(bool ended, int exitCode, const QString &output);
    void trialEnded(bool ended, int exitCode, const QString &output);
    void startTrial();
    void finish();
    QString outputPath() const;

    QString m_wineProgram;
    QString m_prefix;
    QProcessEnvironment m_environment;
    int m_versionTimeoutMs = 10000;
    int m_trialTimeoutMs = 30000;

    Step m_step = Step::Idle;
    WineFacts m_facts;
    std::unique_ptr<QTemporaryDir> m_folder; // the trial program and what Wine says
    std::unique_ptr<QProcess> m_process;
    QTimer m_deadline;
    bool m_timedOut = false;
};
