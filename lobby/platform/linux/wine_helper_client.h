#pragma once

#include "common/restart_budget.h"
#include "platform/action_result.h"
#include "platform/linux/wine_setup.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

// The Linux lobby's line to lobby-wine-helper.exe, which runs under Wine inside GTA2's prefix and does
// there what the Windows lobby does itself (registry, windows, shell). One helper is started on the
// first request and kept for the run. The client never blocks on the helper: requests are written to
// it and its answers arrive as events, in order, each request with its own time bound.
//
// A helper that stops answering in time, or ends, is killed and started again on the next request, a
// few times a minute; beyond that one line says that Wine is not answering and requests fail at once
// until the minute is over. When Wine itself is missing, the user gets one line saying what to
// install, and every later request fails at once. Wine makes a prefix that is missing, some 700 MB:
// `refusal` keeps it from being started for one that does not hold GTA2.
class WineHelperClient : public QObject {
    Q_OBJECT

public:
    using Answer = QList<QByteArray>;

    struct Options {
        QString helperPath;                    // lobby-wine-helper.exe
        std::function<QString()> prefix;       // asked before each request; a new prefix restarts the helper
        std::function<void(const QString &)> notify;   // a problem the user should know about
        std::function<void(const QString &)> progress; // what the lobby waits for, when it waits long
        QString logFile;                       // receives Wine's own output
        // Asked before Wine is started for a prefix: empty when it may be, else the line telling the
        // user what was looked for (shown once a run; requests get no answer meanwhile). Unset: always.
        std::function<QString(const QString &prefix)> refusal;
        QString wineProgram = QStringLiteral("wine"); // found through PATH, for a prefix no manager runs
        // The setup a prefix belongs to (a Wine manager's, with its own Wine build); unset, or no build
        // named: wineProgram. A setup's problem is told once a run.
        std::function<WineSetup(const QString &prefix)> setupFor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(); // Wine's, before the lobby's own
        int startTimeoutMs = 15000;            // a cold wineserver takes several seconds
        int requestTimeoutMs = 2000;
        int restartsPerMinute = 3;
        std::function<qint64()> clockMs;       // a steady clock; null: the system's
    };

    explicit WineHelperClient(Options options, QObject *parent = nullptr);
    ~WineHelperClient() override;

    // Sends one request line; `done` hears the words of the helper's answer, empty when there is none.
    // It runs later, from the event loop, and not once `context` is gone; at once when the request
    // cannot be sent at all. `timeoutMs` (0: the usual bound) is for requests that take longer, such
    // as starting a program.
    void post(const QByteArray &line, int timeoutMs, QObject *context, std::function<void(const Answer &)> done);
    // The answer to one request, for callers that need it before they go on. The wait runs the event
    // loop (the window paints, the network and timers go on) but holds the keyboard and mouse back, so
    // that nothing the player does starts while a step is half done.
    Answer request(const QByteArray &line, int timeoutMs = 0);
    // `ready(true)` once the helper answers, starting it when needed (with a line through `progress`
    // when it is not up yet); `ready(false)` when it cannot be used. At once when it has answered before.
    void whenReady(QObject *context, std::function<void(bool ready)> ready);
    // Starts the helper without waiting for Wine to be ready, so that the first request waits less.
    void prepare();
    // Ends a helper that is busy with requests (they hear that there is no answer), so that the next
    // request starts another at once. Not a failure: it takes no restart of the minute's few.
    void stopWaiting();

    // The prefix the next request goes to.
    QString prefix() const { return m_options.prefix ? m_options.prefix() : QString(); }
    // Whether requests fail at once: Wine is missing (for the run), or Wine stopped answering too often
    // in the last minute (until it is over).
    bool unavailable() const;
    // Whether Wine may not be started for the prefix now (see Options::refusal).
    bool refused() const;
    // Whether a helper runs for the prefix.
    bool isRunning() const { return m_helper && m_helperPrefix == prefix(); }
    // Whether the running helper has answered: requests then wait only for their own work.
    bool isReady() const { return isRunning() && m_answered; }
    // Whether the helper is still starting the prefix's Wine, which no other program had started: the
    // prefix's files then still hold its whole registry.
    bool isStartingWine() const { return isRunning() && !m_answered && m_startedWine; }
    // The line shown when Wine cannot be used.
    static QString missingWineText();
    // The line shown when Wine stopped answering too often; `command` is the request it stopped on.
    static QString notAnsweringText(const QByteArray &command);

    // A text as a data word of the line (its UTF-16LE bytes in hex), and back; a word that is not
    // such text gives an empty text and *ok false.
    static QByteArray textWord(const QString &text);
    static QString textOfWord(const QByteArray &word, bool *ok = nullptr);
    // An action's answer ("ok", or "error" with the reason as a text word) as a result for the user.
    static ActionResult actionResult(const Answer &answer);

private:
    struct Request {
        QByteArray line;
        int timeoutMs = 0;
        QPointer<QObject> context;
        std::function<void(const Answer &)> done;
    };

    // Runs `request`'s continuation from the event loop, unless its context is gone by then.
    static void deliver(Request request, const Answer &answer);

    bool ensureStarted();
    bool mayRestart();
    void tellNotAnswering();
    void send(Request request);
    void armDeadline();
    void readAnswers();
    void helperFailed();
    void discardHelper();
    void stopHelper();
    void failAll();
    void giveUp(const QString &why);

    Options m_options;
    std::unique_ptr<QProcess> m_helper;
    QString m_helperPrefix;
    QByteArray m_pending;
    std::deque<Request> m_sent; // written to the helper, answered in this order
    QTimer m_deadline;          // the first of m_sent waits this long
    RestartBudget m_restarts;
    QByteArray m_failedCommand; // what the last helper that failed was asked
    bool m_helperFailed = false; // the next start is a restart
    bool m_outageShown = false;
    bool m_answered = false; // until the helper's first answer, Wine may still be starting
    bool m_startedWine = false; // no wineserver ran for the prefix when the helper started
    bool m_unavailable = false;
    bool m_refusalShown = false;
    QString m_setupProblemShown; // the problem line already told
    bool m_waitShown = false; // the progress line of this start was shown
};
