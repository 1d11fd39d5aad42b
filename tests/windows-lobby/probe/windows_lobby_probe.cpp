// The Windows lobby as a player starts it, with a reporter beside it for the tests that run it under
// Wine. It writes to standard output, one line each: "shown" once the main window is drawn, every new
// chat line ("chat: ..."), every row of the games list as it appears or changes ("game: " and its
// cells, then " [flag]" when the row shows a flag). The probe's own options come first and are taken
// away before the lobby sees the command line:
//   --host <map>        once Create Game can be pressed: press it, choose the map, press the default
//                       button ("hosting")
//   --quit-when <file>  once the file exists: close the main window as the player would ("closing")
#include "app/lobby_application.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct ProbeOptions {
    QString hostMap;
    QString quitFile;
};

void print(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Takes the probe's options out of argv, leaving the program name and the lobby's own arguments.
ProbeOptions takeOptions(int &argc, char **argv)
{
    ProbeOptions options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc)
            options.hostMap = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--quit-when") == 0 && i + 1 < argc)
            options.quitFile = QString::fromLocal8Bit(argv[++i]);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return options;
}

class Reporter : public QObject {
public:
    Reporter(QWidget *window, ProbeOptions options) : QObject(window), m_window(window), m_options(std::move(options))
    {
        auto *timer = new QTimer(this);
        timer->setInterval(100);
        connect(timer, &QTimer::timeout, this, &Reporter::look);
        timer->start();
    }

private:
    void look()
    {
        if (!m_shown) {
            if (!m_window->windowHandle() || !m_window->windowHandle()->isExposed())
                return;
            m_shown = true;
            print(QStringLiteral("shown"));
        }
        reportChat();
        reportGames();
        if (!m_options.hostMap.isEmpty())
            host();
        if (!m_options.quitFile.isEmpty() && QFile::exists(m_options.quitFile)) {
            m_options.quitFile.clear();
            print(QStringLiteral("closing"));
            m_window->close();
        }
    }

    void reportChat()
    {
        auto *history = m_window->findChild<QPlainTextEdit *>(QStringLiteral("txtChatHistory"));
        if (!history)
            return;
        const QStringList lines = history->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype i = m_chatLines; i < lines.size(); ++i)
            print(QStringLiteral("chat: ") + lines.at(i));
        m_chatLines = std::max(m_chatLines, lines.size());
    }

    void reportGames()
    {
        auto *view = m_window->findChild<QTreeView *>(QStringLiteral("lvLB0"));
        if (!view || !view->model())
            return;
        const QAbstractItemModel *model = view->model();
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            bool flag = false;
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                cells << index.data().toString();
                const QVariant decoration = index.data(Qt::DecorationRole);
                flag = flag || (decoration.canConvert<QIcon>() && !decoration.value<QIcon>().isNull());
            }
            rows << cells.join(QStringLiteral(" | ")) + (flag ? QStringLiteral(" [flag]") : QString());
        }
        for (const QString &row : rows) {
            if (!m_games.contains(row))
                print(QStringLiteral("game: ") + row);
        }
        m_games = rows;
    }

    // Create Game; once the create-game window lists the map, the map chosen and the default button
    // pressed. (The zip carries no Qt Test, so the probe presses buttons without it.)
    void host()
    {
        if (!m_createPressed) {
            auto *create = m_window->findChild<QPushButton *>(QStringLiteral("cmdHost"));
            if (!create || !create->isEnabled())
                return;
            m_createPressed = true;
            create->click();
            return;
        }
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("frmHost") || !window->isVisible())
                continue;
            auto *maps = window->findChild<QTreeWidget *>(QStringLiteral("lvMaps"));
            const QList<QTreeWidgetItem *> found = maps->findItems(m_options.hostMap, Qt::MatchExactly, 0);
            if (found.isEmpty())
                return;
            m_options.hostMap.clear();
            maps->setCurrentItem(found.constFirst());
            for (QPushButton *button : window->findChildren<QPushButton *>()) {
                if (button->isDefault())
                    button->click();
            }
            print(QStringLiteral("hosting"));
        }
    }

    QWidget *m_window;
    ProbeOptions m_options;
    bool m_shown = false;
    bool m_createPressed = false;
    qsizetype m_chatLines = 0;
    QStringList m_games;
};

} // namespace

int main(int argc, char *argv[])
{
    std::vector<char *> arguments(argv, argv + argc + 1);
    int count = argc;
    ProbeOptions options = takeOptions(count, arguments.data());
    return LobbyApplication::run(count, arguments.data(), [options](QWidget *window) { new Reporter(window, options); });
}
