#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

// A fresh 64-bit Wine prefix with its own home folder and its own Xvfb display, for one test
// executable: start() in initTestCase (about 15 s), stop() in cleanupTestCase. Wine's output always
// goes to files: its background services inherit the handles and would keep a pipe open forever.
// Every wait is bounded; stop() ends the programs started here, the wineserver and the display.
class WineEnv {
public:
    struct Result {
        bool finished = false; // false: timed out and killed
        int exitCode = -1;
        QByteArray output;     // standard output
    };

    WineEnv();
    ~WineEnv() { stop(); }
    WineEnv(const WineEnv &) = delete;
    WineEnv &operator=(const WineEnv &) = delete;

    // Empty when Wine, wineserver and Xvfb are all installed; otherwise what is missing.
    static QString missingTools();

    // Sets up the prefix; false with *error set when anything fails.
    bool start(QString *error);
    void stop();

    QString root() const { return m_root.path(); }
    QProcessEnvironment environment() const { return m_env; }

    // Runs `wine <arguments>` to its end, at most timeoutMs.
    Result run(const QStringList &arguments, int timeoutMs, const QString &workingDir = {},
               const QProcessEnvironment &extra = {});
    // Starts `wine <arguments>` and returns at once; the process stays owned here and is ended by stop().
    QProcess *launch(const QStringList &arguments, const QString &workingDir = {},
                     const QProcessEnvironment &extra = {});

    // Imports a .reg text ("Windows Registry Editor Version 5.00" ...); false when reg rejects it.
    bool importRegistry(const QString &regText);
    // The data column of `reg query <key> /v <name>` ("0x2", a string, hex bytes); nothing when
    // the key or value does not exist.
    std::optional<QString> queryRegistry(const QString &key, const QString &name);

private:
    bool startDisplay(QString *error);
    QProcess *newProcess(const QString &program, const QStringList &arguments, const QString &workingDir,
                         const QProcessEnvironment &extra);
    Result finish(QProcess *process, int timeoutMs);

    QTemporaryDir m_root;
    QProcessEnvironment m_env;
    std::unique_ptr<QProcess> m_display;
    std::unique_ptr<QProcess> m_keeper;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    bool m_serverStarted = false;
    int m_outputCount = 0;
};
