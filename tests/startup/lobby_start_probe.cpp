// The lobby program as a player starts it, telling the test what it showed: "shown" once the main
// window is on screen, then the window's title and each chat line; then it closes the window as the
// player would, so that the lobby stores its settings on the way out.
#include "app/lobby_application.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {

void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void report(QWidget *window)
{
    print(QStringLiteral("shown"));
    print(QStringLiteral("title: ") + window->windowTitle());
    for (const QPlainTextEdit *chat : window->findChildren<QPlainTextEdit *>()) {
        if (chat->isReadOnly()) {
            for (const QString &line : chat->toPlainText().split(QLatin1Char('\n')))
                print(QStringLiteral("chat: ") + line);
        }
    }
    window->close();
    // A shutdown that asks a question would wait for an answer nobody gives.
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });
}

} // namespace

int main(int argc, char *argv[])
{
    return LobbyApplication::run(argc, argv, [](QWidget *window) {
        // Reported from the event loop once the window is exposed (drawn).
        auto *timer = new QTimer(window);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, window, [window, timer] {
            if (!window->windowHandle() || !window->windowHandle()->isExposed())
                return;
            timer->stop();
            report(window);
        });
        timer->start();
    });
}
