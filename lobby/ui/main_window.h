#pragma once

#include "common/chat_colour.h"
#include "common/flag_images.h"
#include "ui/twip_layout.h"

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <functional>
#include <optional>

class ChatView;
class EditMenu;
class LobbyFace;
class QAbstractItemModel;
class QAction;
class QFrame;
class QLineEdit;
class QPushButton;
class QTreeView;
class SettingsDialog;
class TrayIcon;

// The lobby's main window (frmLB): the four buttons, the games list and the player list, the topic
// line, the chat history and the chat input, the menus; it lays itself out on every resize and keeps
// its geometry in the display key. It shows and drives the core, which owns all state.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Widths in twips of the games list's columns before any stored width applies; a column whose
    // header or usual content needs more gets more. Country, MMP file and comment are narrower than
    // they once were, so that every column shows beside the players list on a 1366-pixel screen.
    static constexpr int kGamesColumnWidths[] = {1440, 400, 1000, 600, 1500, 3000, 1400, 1000, 1600, 1000};
    static constexpr int kPlayerColumnWidths[] = {1900, 400, 800};

    explicit MainWindow(LobbyFace &face, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The send operation Enter runs on the chat input's text; returns what the input keeps.
    void setSendOperation(std::function<QString(const QString &)> send) { m_send = std::move(send); }

    const FlagImages &flags() const { return m_flags; }
    // The window's unit for the design's twips, grown to fit its texts.
    TwipScale scale() const { return m_layout.scale(); }
    // Writes the geometry and the games list's column widths to the display key (part of the shutdown).
    void storeLayout();
    // The layout rules, run on every resize.
    void layoutPass();
    // The size the window opens at with nothing stored: the design's, or wider where the games list's
    // columns need it, within the screen.
    QSize defaultSize() const;

    ChatView *chatHistory() const { return m_history; }
    QLineEdit *chatInput() const { return m_input; }
    QLineEdit *topicLine() const { return m_topic; }
    QTreeView *gamesView() const { return m_games; }
    QTreeView *playersView() const { return m_players; }
    EditMenu *editMenu() const { return m_editMenu; }
    // The settings dialog while it is open.
    SettingsDialog *settingsDialog() const;
    // Shows the settings dialog, loading it first when it is not open.
    void openSettings();
    TrayIcon *trayIcon() const { return m_tray; }

signals:
    // Seams for the windows and actions that other parts supply.
    void settingsRequested();
    void createGameRequested();
    void gta2ManagerRequested();
    void sendToTrayRequested();
    // A click on a games-list row (the join starts there).
    void gameRowClicked(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void bindCore();
    void loadFlags();
    void prepareColumns();
    void restoreGeometry();
    void applyControls();
    void runSend();
    void columnClicked(QTreeView *view, int column);
    void refreshSortIndicators();
    void openHelpFile();
    void showAbout();
    void showSetupCheck();
    void openLink(const QUrl &url);
    QSize frameExtra() const;
    void applyRestoredOuterSize();

    LobbyFace &m_face;
    TwipLayout m_layout{this};
    FlagImages m_flags;
    std::function<QString(const QString &)> m_send;

    QWidget *m_client = nullptr;
    QPushButton *m_connect = nullptr;
    QPushButton *m_host = nullptr;
    QPushButton *m_settings = nullptr;
    QPushButton *m_disconnect = nullptr;
    QFrame *m_frameLine = nullptr;
    QTreeView *m_games = nullptr;
    QTreeView *m_players = nullptr;
    QLineEdit *m_topic = nullptr;
    ChatView *m_history = nullptr;
    QLineEdit *m_input = nullptr;
    EditMenu *m_editMenu = nullptr;
    QPointer<SettingsDialog> m_settingsDialog;
    TrayIcon *m_tray = nullptr;

    QAction *m_signInAction = nullptr;
    QAction *m_createGameAction = nullptr;
    QAction *m_signOutAction = nullptr;

    QTimer m_focusTimer;
    int m_playerListWidth = 0; // twips
    bool m_inLayout = false;
    bool m_finished = false;
    // The outer size restored from the display key, applied once the window manager's frame is known.
    std::optional<QSize> m_restoredOuterTwips;
};
