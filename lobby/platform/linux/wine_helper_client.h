#pragma once

#include "platform/action_result.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <memory>

// The Linux lobby's line to lobby-wine-helper.exe, which runs under Wine inside GTA2's prefix and does
// there what the Windows lobby does itself (registry, windows, shell). One helper is started on the
// first request and kept for the run; every request waits a bounded time. When Wine is missing or
// does not answer, the user gets one chat line saying what to install, and every later request gets
// no answer at once. Wine makes a prefix that is missing, some 700 MB: `refusal` keeps it from being
// started for one that does not hold GTA2.
class WineHelperClient {
public:
    struct Options {
        QString helperPath;                    // lobby-wine-helper.exe
        std::function<QString()> prefix;       // asked before each request; a new prefix restarts the helper
        std::function<void(const QString &)> notify;
        QString logFile;                       // receives Wine's own output
        // Asked before Wine is started for a prefix: empty when it may be, else the line telling the
        // user what was looked for (shown once a run; requests get no answer meanwhile). Unset: always.
        std::function<QString(const QString &prefix)> refusal;
        QString wineProgram = QStringLiteral("wine");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(); // Wine's, before the lobby's own
        int startTimeoutMs = 15000;            // a cold wineserver takes several seconds
        int requestTimeoutMs = 2000;
    };

    explicit WineHelperClient(Options options);
    ~WineHelperClient();
    WineHelperClient(const WineHelperClient &) = delete;
    WineHelperClient &operator=(const WineHelperClient &) = delete;

    // The words of the helper's answer to one request line; empty when there is none. `timeoutMs`
    // (0: the usual bound) is for requests that take longer, such as starting a program.
    QList<QByteArray> request(const QByteArray &line, int timeoutMs = 0);
    // Starts the helper without waiting for Wine to be ready, so that the first request waits less.
    void prepare();

    // The prefix the next request goes to.
    QString prefix() const { return m_options.prefix ? m_options.prefix() : QString(); }
    // Whether the helper gave up for good (Wine missing or not answering).
    bool unavailable() const { return m_unavailable; }
    // Whether Wine may not be started for the prefix now (see Options::refusal).
    bool refused() const;
    // Whether a helper runs for the prefix.
    bool isRunning() const { return m_helper && m_helperPrefix == prefix(); }
    // The line shown when Wine cannot be used.
    static QString missingWineText();

    // A text as a data word of the line (its UTF-16LE bytes in hex), and back; a word that is not
    // such text gives an empty text and *ok false.
    static QByteArray textWord(const QString &text);
    static QString textOfWord(const QByteArray &word, bool *ok = nullptr);
    // An action's answer ("ok", or "error" with the reason as a text word) as a result for the user.
    static ActionResult actionResult(const QList<QByteArray> &answer);

private:
    bool ensureStarted();
    void stopHelper();
    void giveUp(const QString &why);

    Options m_options;
    std::unique_ptr<QProcess> m_helper;
    QString m_helperPrefix;
    QByteArray m_pending;
    bool m_answered = false; // until the helper's first answer, Wine may still be starting
    bool m_unavailable = false;
    bool m_refusalShown = false;
};
