/*
 * Assembles the lobby's main window and connects it to the core behind LobbyFace. Clicks, menu
 * items and typed lines go to the core; chat lines, control states and list changes come back as
 * signals and are shown. Positions are twips, turned to pixels by one scale that is settled after
 * the texts are known, and layoutPass divides the window anew at each change of size. Closing is
 * the core's decision: the window asks it to shut down and goes away only after the finished
 * signal has set m_finished.
 */
#include "main_window.h"

#include "common/country_table.h"
#include "common/link_finder.h"
#include "common/lobby_error.h"
#include "core/lobby_face.h"
#include "common/lobby_controls.h"
#include "common/window_state.h"
#include "irc/chat_log.h"
#include "irc/roster.h"
#include "protocol/alerts.h"
#include "protocol/games_list.h"
#include "settings/lobby_settings_store.h"
#include "settings/session_setting.h"
#include "ui/about_dialog.h"
#include "ui/app_icon.h"
#include "ui/chat_view.h"
#include "ui/create_game_window.h"
#include "ui/edit_menu.h"
#include "ui/on_screen.h"
#include "ui/settings_dialog.h"
#include "ui/setup_check_dialog.h"
#include "ui/tray_icon.h"
#include "ui/stored_geometry.h"
#include "ui/when_exposed.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace {

// Twips inside the client area. The topic line starts where the games list ends, 600 + 2200 =
// 2800, so a change to one of the three values needs a change to another.
constexpr int kListTop = 600;
constexpr int kGamesListHeight = 2200;
constexpr int kTopicTop = 2800;
constexpr int kLineHeight = 270; // topic line and chat input
// The minimum and default sizes below are for the outer window, frame included; layoutPass
// enforces the minimum.
constexpr int kMinWidth = 8000;
constexpr int kMinHeight = 5000;
constexpr int kDefaultWidth = 11610;
constexpr int kDefaultHeight = 6705;

// The setting's name for one column of the games list. The names count from 1 while the view
// counts from 0, so callers pass column + 1.
QString columnWidthName(int column)
{
    return QStringLiteral("lvLB(0).ColumnHeaders.item(") + QString::number(column) + QLatin1Char(')');
}

// The fixed-pitch face the topic line and the chat input use.
QFont lineFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    return font;
}

// What the two lists have in common. The sort arrow is shown, but refreshSortIndicators sets it
// from the models.
void prepareList(QTreeView *view)
{
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setIconSize(QSize(16, 11));
    // The lists sort through their models: every header click toggles the order, which the
    // view's own sorting would not do.
    view->setSortingEnabled(false);
    QHeaderView *header = view->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// How wide a games list column must be for its usual content: a 15-character nick after its flag
// (measured in capital X, a wide letter), a version, a ping.
int usualContentWidth(const QTreeView *view, int column)
{
    const QFontMetrics metrics = view->fontMetrics();
    // The space at both sides of a cell's text: twice the style's focus margin plus one pixel. A
    // margin of 2 gives 2 * (2 + 1) = 6.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    switch (column) {
    case 0:
        return view->iconSize().width() + margins + metrics.horizontalAdvance(QString(15, QLatin1Char('X'))) + margins;
    case 2:
        return metrics.horizontalAdvance(QStringLiteral("11.44")) + margins;
    case 3:
        return metrics.horizontalAdvance(QStringLiteral("999")) + margins;
    // 0 makes no demand, so the other widths in prepareColumns decide.
    default:
        return 0;
    }
}

Qt::SortOrder toggled(Qt::SortOrder order)
{
    return order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
}

} // namespace

// The order matters: the controls must exist before the unit can grow to fit their texts, the
// columns are measured in that unit, and the default size is computed from the columns. The stored
// geometry comes last and replaces what it has values for. The face must outlive the window, as
// the destructor still calls it.
MainWindow::MainWindow(LobbyFace &face, QWidget *parent)
    : QMainWindow(parent)
    , m_face(face)
    , m_send([this](const QString &text) { return m_face.send(text); })
{
    setObjectName(QStringLiteral("frmLB"));
    setWindowIcon(appIcon());
    setWindowTitle(m_face.controls().caption());

    buildControls();
    buildMenus();
    loadFlags();
    m_layout.growToFitText();
    prepareColumns();
    bindCore();

    resize(defaultSize());
    restoreGeometry();

    // Asks five times a second whether a window of this application is active, dialogs included,
    // and tells the core.
    m_focusTimer.setInterval(200);
    connect(&m_focusTimer, &QTimer::timeout, this,
            [this] { m_face.window().setActive(QApplication::activeWindow() != nullptr); });
    m_focusTimer.start();

    // The core calls this when it wants the layout stored; the destructor takes it back.
    m_face.setLayoutWriter([this] { storeLayout(); });
}

// The face and its models live on after the window. The writer captures this window and the models
// point at m_flags, so both ties are cut before the members go.
MainWindow::~MainWindow()
{
    m_face.setLayoutWriter({});
    m_face.roster().setFlagImages(nullptr);
    m_face.games().setFlagImages(nullptr);
}

// Creates the widgets and connects those that need nothing from the core's signals. The player
// list and the history get their places later, because those depend on the column widths and the
// window's height.
void MainWindow::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);

    auto button = [this](const char *name, const QString &caption, int left, int width) {
        auto *b = new QPushButton(caption, m_client);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        m_layout.place(b, left, 120, width, 375);
        return b;
    };
    // In a main window the default mark does not make Enter work by itself; keyPressEvent does
    // that.
    m_connect = button("cmdConnect", QStringLiteral("Sign &In"), 120, 1935);
    m_connect->setDefault(true);
    m_host = button("cmdHost", QStringLiteral("Create &Game"), 2160, 1935);
    m_settings = button("cmdSettings", QStringLiteral("&Settings"), 4200, 1575);
    m_disconnect = button("cmdDisconnect", QStringLiteral("Sign &Out"), 5880, 1935);
    // Off until applyControls has asked the core.
    m_host->setEnabled(false);
    m_disconnect->setEnabled(false);

    m_frameLine = new QFrame(m_client);
    m_frameLine->setObjectName(QStringLiteral("Frame1"));
    m_frameLine->setFrameShape(QFrame::HLine);
    m_frameLine->setFrameShadow(QFrame::Sunken);
    m_layout.place(m_frameLine, 0, 0, kDefaultWidth, 30);

    m_games = new QTreeView(m_client);
    m_games->setObjectName(QStringLiteral("lvLB0"));
    prepareList(m_games);
    m_games->setModel(&m_face.games());
    m_layout.place(m_games, 0, kListTop, 8000, kGamesListHeight);

    m_players = new QTreeView(m_client);
    m_players->setObjectName(QStringLiteral("lvLB1"));
    prepareList(m_players);
    m_players->setModel(&m_face.roster());
    // The list is exactly as wide as its columns: a scroll bar for the last few pixels would only hide rows.
    m_players->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_topic = new QLineEdit(m_client);
    m_topic->setObjectName(QStringLiteral("txtTopic"));
    m_topic->setReadOnly(true);
    m_topic->setAlignment(Qt::AlignCenter);
    m_topic->setFont(lineFont());
    // Can be clicked to select and copy text, but Tab passes it by.
    m_topic->setFocusPolicy(Qt::ClickFocus);
    m_layout.place(m_topic, 0, kTopicTop, 8000, kLineHeight);

    m_history = new ChatView(m_client);
    m_history->setObjectName(QStringLiteral("txtChatHistory"));

    m_input = new QLineEdit(m_client);
    m_input->setObjectName(QStringLiteral("txtChatbox"));
    m_input->setFont(lineFont());
    // A first place only, at 2800 + 2 * 270 = 3340; layoutPass moves the input to the bottom edge.
    m_layout.place(m_input, 0, kTopicTop + 2 * kLineHeight, 8000, kLineHeight);
    // Grey (the colour of grey text) while signed out, the usual background once usable.
    QPalette palette = m_input->palette();
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Disabled, QPalette::WindowText));
    m_input->setPalette(palette);
    m_input->setEnabled(false);
    // Lets eventFilter take the Enter key before the input sees it.
    m_input->installEventFilter(this);

    // Needs both boxes, and buildMenus later puts its menu in the menu bar.
    m_editMenu = new EditMenu(m_history, m_input, this);
    // The custom policy replaces the boxes' own context menus, so a right click in either opens
    // the Edit menu with that box as target.
    for (QWidget *box : {static_cast<QWidget *>(m_history), static_cast<QWidget *>(m_input)}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &) {
            m_editMenu->popUp(box == m_input ? EditMenu::Target::Input : EditMenu::Target::History, QCursor::pos());
        });
    }

    m_games->installEventFilter(this);
    m_players->installEventFilter(this);
    connect(m_history, &ChatView::linkActivated, this, &MainWindow::openLink);
    connect(m_games, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit gameRowClicked(index.row());
    });

    connect(m_connect, &QPushButton::clicked, this, [this] { m_face.signIn(); });
    connect(m_disconnect, &QPushButton::clicked, this, [this] { m_face.signOut(); });
    connect(m_host, &QPushButton::clicked, this, &MainWindow::createGameRequested);
    connect(m_settings, &QPushButton::clicked, this, &MainWindow::settingsRequested);
}

// Runs after buildControls, which makes the Edit menu. Sign in, sign out and create game double
// the buttons, and applyControls switches each pair together.
void MainWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    m_signInAction = file->addAction(QStringLiteral("Sign &In"), QKeySequence(Qt::CTRL | Qt::Key_I), this,
                                     [this] { m_face.signIn(); });
    m_createGameAction = file->addAction(QStringLiteral("Create &Game"), QKeySequence(Qt::CTRL | Qt::Key_G), this,
                                         &MainWindow::createGameRequested);
    m_signOutAction = file->addAction(QStringLiteral("Sign Out"), this, [this] { m_face.signOut(); });
    m_createGameAction->setEnabled(false);
    m_signOutAction->setEnabled(false);
    file->addSeparator();
    file->addAction(QStringLiteral("Send to &tray"), QKeySequence(Qt::CTRL | Qt::Key_T), this,
                    &MainWindow::sendToTrayRequested);
    // Takes the same way as the close box, through closeEvent.
    QAction *exit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("mnuFileExit"));

    menuBar()->addMenu(m_editMenu->menu());

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    tools->addAction(QStringLiteral("&Settings..."), QKeySequence(Qt::Key_F4), this, &MainWindow::settingsRequested);
    tools->addAction(QStringLiteral("Launch GTA2 &Manager..."), QKeySequence(Qt::Key_F8), this,
                     &MainWindow::gta2ManagerRequested);
    QAction *check = tools->addAction(QStringLiteral("&Check GTA2 setup..."), this, &MainWindow::showSetupCheck);
    check->setObjectName(QStringLiteral("mnuToolsCheckSetup"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(QStringLiteral("GTA2LB.&txt"), QKeySequence(Qt::Key_F1), this, &MainWindow::openHelpFile);
    help->addAction(QStringLiteral("&About"), this, &MainWindow::showAbout);
}

// Loads the pictures and gives them to both list models, which hold a pointer to m_flags until the
// destructor clears it.
void MainWindow::loadFlags()
{
    const CountryTable &countries = m_face.countries();
    QStringList codes;
    // Row 0 of the table is left out, so the first code in the list belongs to row 1.
    for (int row = 1; row < countries.count(); ++row)
        codes.append(countries.code(row));
    // The folder name is joined without a separator, so homeFolder must end in one. openHelpFile
    // relies on the same.
    m_flags.load(m_face.homeFolder() + QStringLiteral("flags"), codes);
    m_face.roster().setFlagImages(&m_flags);
    m_face.roster().setFlagPictureCount(m_flags.count());
    m_face.games().setFlagImages(&m_flags);
    m_face.alerts().setBeep([] { QApplication::beep(); });
}

void MainWindow::prepareColumns()
{
    const TwipScale s = scale();
    // Columns are set while the lists do not draw, so they do not repaint column by column.
    m_games->setUpdatesEnabled(false);
    m_players->setUpdatesEnabled(false);
    // Each column opens at its stored or designed width, and at least as wide as its header and its
    // usual content.
    QHeaderView *games = m_games->header();
    // Bounded by the model's columns and by the width table, so a difference between the two
    // cannot read past the table's end.
    for (int column = 0; column < games->count() && column < int(std::size(kGamesColumnWidths)); ++column) {
        int width = kGamesColumnWidths[column];
        bool ok = false;
        const int stored = m_face.settings().displayText(columnWidthName(column + 1)).toInt(&ok);
        // A missing or unreadable width leaves ok false, and 0, 1 or a negative number is refused
        // too; the designed width then stays.
        if (ok && stored > 1)
            width = stored;
        // The widest demand wins. At 15 twips to the pixel a stored 1500 asks for 100 pixels, but
        // a header that needs 120 gets 120.
        games->resizeSection(column, std::max({s.toPixelsX(width), games->sectionSizeHint(column), usualContentWidth(m_games, column)}));
    }
    QHeaderView *players = m_players->header();
    int playersPixels = 0;
    for (int column = 0; column < players->count() && column < int(std::size(kPlayerColumnWidths)); ++column) {
        players->resizeSection(column, std::max(s.toPixelsX(kPlayerColumnWidths[column]), players->sectionSizeHint(column)));
        playersPixels += players->sectionSize(column);
    }
    // The list's width is the sum of the widths its columns really got, plus 5 twips. layoutPass
    // keeps it fixed and gives the rest to the games list.
    m_playerListWidth = 5 + s.toTwipsX(playersPixels);
    m_layout.place(m_players, 8010, kListTop, m_playerListWidth, 4000);
    m_games->setUpdatesEnabled(true);
    m_players->setUpdatesEnabled(true);
}

// Wide enough to show all games columns without scrolling: columns, the view's frame, a vertical
// scroll bar, the gap of 10 twips and the player list. The design width is the lower limit and the
// screen's free area the upper one.
QSize MainWindow::defaultSize() const
{
    const TwipScale s = scale();
    const int scrollBar = m_games->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_games);
    const int allColumns = m_games->header()->length() + 2 * m_games->frameWidth() + scrollBar;
    QSize size(std::max(s.toPixelsX(kDefaultWidth), allColumns + s.toPixelsX(10 + m_playerListWidth)), s.toPixelsY(kDefaultHeight));
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableSize());
    return size;
}

// Connects the core's signals and shows its present state once by hand, since a signal only tells
// of later changes.
void MainWindow::bindCore()
{
    ChatLog &chat = m_face.chat();
    // Lines shown before the window existed.
    for (const ChatLog::Line &line : chat.history())
        m_history->appendLine(line.text, line.colour);
    connect(&chat, &ChatLog::lineAppended, m_history, &ChatView::appendLine);
    connect(&chat, &ChatLog::lastLineReplaced, m_history, &ChatView::replaceLastLine);
    connect(&chat, &ChatLog::cleared, m_history, &ChatView::clearLines);

    LobbyControls &controls = m_face.controls();
    connect(&controls, &LobbyControls::changed, this, &MainWindow::applyControls);
    connect(&controls, &LobbyControls::focusChatInput, this, [this] {
        m_input->setFocus(Qt::OtherFocusReason);
        // Without this a marked draft would be replaced by the first key typed.
        m_input->deselect();
    });
    applyControls();
    connect(this, &MainWindow::gta2ManagerRequested, this, [this] { m_face.launchGta2Manager(); });
    connect(this, &MainWindow::settingsRequested, this, &MainWindow::openSettings);
    // Made before the next connection, which needs it as receiver.
    m_tray = new TrayIcon(*this, m_face.alerts(), m_face.window(), m_face.chat(), this);
    connect(this, &MainWindow::sendToTrayRequested, m_tray, &TrayIcon::sendToTray);
    // A first start asks for a name and a country before anyone signs in; the window shows first.
    // A newcomer's settings dialog opens over the window once the window is up.
    connect(&m_face, &LobbyFace::settingsWanted, this, [this] { whenExposed(this, [this] { openSettings(); }); }, Qt::QueuedConnection);
    // The create-game window shows itself when the core has prepared it.
    new CreateGameWindow(m_face.createGame(), m_face.controls(), this);
    connect(this, &MainWindow::createGameRequested, this, [this] { m_face.openCreateGame(); });
    connect(this, &MainWindow::gameRowClicked, this, [this](int row) { m_face.clickGame(row); });
    // A name clicked in the player list starts a private message to that player.
    connect(m_players, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // The click may fall in any column; the nick is read from column 0.
        const QString nick = index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
        // Replaces what the input held. For a nick Bob it becomes "/msg Bob " with the cursor
        // after the space, ready for the message.
        m_input->setText(QStringLiteral("/msg ") + nick + QLatin1Char(' '));
        m_input->setFocus(Qt::MouseFocusReason);
        m_input->end(false);
    });

    connect(&m_face, &LobbyFace::finished, this, [this] {
        // Set before the close, because closeEvent accepts only when it is true. The close is
        // queued so that it does not run inside the core's signal.
        m_finished = true;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    // Windows or the desktop ending the session: store everything and let the close go on.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        if (!m_finished)
            m_face.shutDown();
    });

    connect(m_games->header(), &QHeaderView::sectionClicked, this, [this](int column) { columnClicked(m_games, column); });
    connect(m_players->header(), &QHeaderView::sectionClicked, this, [this](int column) { columnClicked(m_players, column); });
    // A model can sort anew or reset without a header click, and the arrows must follow then too.
    for (QAbstractItemModel *model : {static_cast<QAbstractItemModel *>(&m_face.games()),
                                      static_cast<QAbstractItemModel *>(&m_face.roster())}) {
        connect(model, &QAbstractItemModel::layoutChanged, this, &MainWindow::refreshSortIndicators);
        connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::refreshSortIndicators);
    }
    refreshSortIndicators();
}

void MainWindow::applyControls()
{
    const LobbyControls &c = m_face.controls();
    m_connect->setEnabled(c.signInEnabled());
    m_signInAction->setEnabled(c.signInEnabled());
    m_host->setEnabled(c.createGameEnabled());
    m_createGameAction->setEnabled(c.createGameEnabled());
    m_disconnect->setEnabled(c.signOutEnabled());
    m_signOutAction->setEnabled(c.signOutEnabled());
    m_input->setEnabled(c.chatInputEnabled());
    m_games->setEnabled(c.gamesListEnabled());
    // An unchanged topic is left alone, so a selection in it survives other changes of the
    // controls. After a change the cursor goes to the start, which brings the beginning of a long
    // topic into view.
    if (m_topic->text() != c.topic()) {
        m_topic->setText(c.topic());
        m_topic->setCursorPosition(0);
    }
    // An empty caption keeps the title as it is.
    if (!c.caption().isEmpty())
        setWindowTitle(c.caption());
}

// Applies the stored place and size, each value by itself: what is missing keeps the present
// value. An exception ends the restoring with a line in the chat, and the window goes on with what
// was set so far.
void MainWindow::restoreGeometry()
{
    try {
        LobbySettingsStore &store = m_face.settings();
        const StoredGeometry g = StoredGeometry::read([&store](Setting setting) { return store.text(setting); });
        // A missing state is written to the store as 2, the number for maximised.
        if (g.windowStateMissing)
            store.setText(Setting::WindowState, QStringLiteral("2"));
        const TwipScale s = scale();
        QPoint pos = this->pos();
        if (g.left)
            pos.setX(s.toPixelsX(*g.left));
        if (g.top)
            pos.setY(s.toPixelsY(*g.top));
        QSize outer = frameGeometry().size();
        if (g.width)
            outer.setWidth(s.toPixelsX(*g.width));
        if (g.height)
            outer.setHeight(s.toPixelsY(*g.height));
        const QRect kept = keptOnScreen(QRect(pos, outer), screen());
        move(kept.topLeft());
        if (g.width || g.height) {
            // Remembered because the frame may still be unknown here, when frameExtra is zero and
            // the resize below makes the window too large by the frame. applyRestoredOuterSize
            // corrects it later.
            m_restoredOuterTwips = QSize(s.toTwipsX(kept.width()), s.toTwipsY(kept.height()));
            resize(kept.size() - frameExtra());
        }
        // A stored 1, minimised, matches neither branch, so the window does not start minimised.
        if (g.windowState == 2)
            setWindowState(Qt::WindowMaximized);
        else if (g.windowState == 0)
            setWindowState(Qt::WindowNoState);
    } catch (const std::exception &e) {
        m_face.chat().show(ChatColour::Black, failureMessage(QStringLiteral("Error during startup:%1 %3 Line: %2"), e));
    }
}

// Writes the values that prepareColumns and restoreGeometry read, in twips, so they hold on a
// screen with another scale. The column names must match theirs, counted from 1.
void MainWindow::storeLayout()
{
    LobbySettingsStore &store = m_face.settings();
    const TwipScale s = scale();
    const QHeaderView *games = m_games->header();
    for (int column = 0; column < games->count(); ++column)
        store.setDisplayText(columnWidthName(column + 1), QString::number(s.toTwipsX(games->sectionSize(column))));
    const int state = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
    store.setText(Setting::WindowState, QString::number(state));
    // A maximised window's size is not stored; the last normal size and place stay in the store
    // for the way back.
    if (state == 2)
        return;
    const QRect outer = frameGeometry();
    store.setText(Setting::Height, QString::number(s.toTwipsY(outer.height())));
    store.setText(Setting::Width, QString::number(s.toTwipsX(outer.width())));
    store.setText(Setting::Left, QString::number(s.toTwipsX(outer.x())));
    store.setText(Setting::Top, QString::number(s.toTwipsY(outer.y())));
}

// The difference between outer and inner size; zero as long as there is no frame.
QSize MainWindow::frameExtra() const
{
    return frameGeometry().size() - size();
}

// Raises a window that is too small to the minimum, then shares the client area between the
// controls. All positions are computed in twips.
void MainWindow::layoutPass()
{
    // The resize below can bring a resizeEvent, which calls this method again; the inner call ends
    // here. The flag must be cleared on every way out, or no later layout would run.
    if (m_inLayout)
        return;
    m_inLayout = true;
    try {
        const TwipScale s = scale();
        const QRect outerPx = frameGeometry();
        int width = s.toTwipsX(outerPx.width());
        int height = s.toTwipsY(outerPx.height());
        // The minimum holds only for a normal window; a minimised, maximised or full-screen one
        // keeps its size.
        const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        if (normal && (height < kMinHeight || width < kMinWidth)) {
            // Each direction is raised by itself: 7500 by 6000 becomes 8000 by 6000.
            const QSize target(width < kMinWidth ? s.toPixelsAtLeastX(kMinWidth) : outerPx.width(),
                               height < kMinHeight ? s.toPixelsAtLeastY(kMinHeight) : outerPx.height());
            resize(target - frameExtra());
            width = s.toTwipsX(target.width());
            height = s.toTwipsY(target.height());
        }
        // Too little room to divide, as for a minimised window; the controls stay where they were.
        if (width <= 7000 || height <= 4000) {
            m_inLayout = false;
            return;
        }
        // The client's height leaves out the frame and the menu bar, which the outer height
        // includes.
        const int inner = s.toTwipsY(m_client->height());
        // The lists share the width inside the frame, so the players list ends at the window's edge.
        const int innerWidth = width - s.toTwipsX(frameExtra().width());
        m_layout.place(m_frameLine, 0, 0, innerWidth, 30);
        // The gap is 10 twips. With 11500 inside and a player list of 3000, the games list gets
        // 8490 and the player list runs from 8500 to 11500.
        const int gamesWidth = innerWidth - m_playerListWidth - 10;
        m_layout.place(m_games, 0, kListTop, gamesWidth, kGamesListHeight);
        m_layout.place(m_topic, 0, kTopicTop, gamesWidth, kLineHeight);
        // Computed from the bottom up: with an inner height of 6000 the input starts at 5730, and
        // the history fills 3070 to 5730, a height of 2660.
        const int inputTop = inner - kLineHeight;
        m_layout.place(m_input, 0, inputTop, gamesWidth, kLineHeight);
        m_layout.place(m_history, 0, kTopicTop + kLineHeight, gamesWidth, inputTop - (kTopicTop + kLineHeight));
        // The players list reaches down to the window's bottom edge, level with the chat input.
        m_layout.place(m_players, gamesWidth + 10, kListTop, m_playerListWidth, inner - kListTop);
    } catch (const std::exception &e) {
        m_face.chat().show(ChatColour::Red, failureMessage(QStringLiteral("error during resize: %1 , line: %2"), e));
        m_face.reportError(failureMessage(QStringLiteral("error during resize: %1 %2"), e));
    }
    m_inLayout = false;
}

void MainWindow::applyRestoredOuterSize()
{
    // The stored size is the outer one: it can only be applied once the window manager's frame is
    // known, which is after the window is shown.
    if (!m_restoredOuterTwips || !isVisible() || frameExtra().isNull())
        return;
    const TwipScale s = scale();
    const QSize outer(s.toPixelsX(m_restoredOuterTwips->width()), s.toPixelsY(m_restoredOuterTwips->height()));
    // Cleared before the resize, whose event calls this method again. It is also cleared for a
    // maximised or minimised window, which then takes no size from it.
    m_restoredOuterTwips.reset();
    if (!isMaximized() && !isMinimized())
        resize(outer - frameExtra());
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // First the stored size, then the layout, so the controls are placed for the final window.
    applyRestoredOuterSize();
    layoutPass();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    applyRestoredOuterSize();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // Reported here because minimising is a change of state and need not change the window's
        // size.
        m_face.window().setMinimized(isMinimized());
        layoutPass();
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    applyRestoredOuterSize();
    layoutPass();
}

// m_finished is tested twice on purpose: shutDown may emit finished before it returns, and then
// this same event can be accepted. Otherwise the window stays open, and a later finished signal
// queues another close.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_finished) {
        // The close box and File > Exit: the shutdown decides, and asks when it cannot store everything.
        m_face.shutDown();
    }
    if (m_finished)
        event->accept();
    else
        event->ignore();
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Sign In is the window's default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_connect->isEnabled()) {
        m_connect->animateClick();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            runSend();
            return true; // Enter never reaches the input
        }
    } else if ((watched == m_games || watched == m_players) && event->type() == QEvent::FocusIn) {
        // The lists never keep the keyboard focus while chat is possible.
        if (m_input->isEnabled())
            QMetaObject::invokeMethod(m_input, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Whatever m_send returns becomes the input's new content, with the cursor at its end, so the core
// decides what is left of the typed line.
void MainWindow::runSend()
{
    if (!m_input->isEnabled())
        return;
    const QString rest = m_send(m_input->text());
    m_input->setText(rest);
    m_input->end(false);
}

// Sorts through the model of the clicked list. With column 0 ascending, a click on column 2 sorts
// by column 2 descending. The wait cursor and the switched-off drawing must both be undone after
// the sort.
void MainWindow::columnClicked(QTreeView *view, int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    view->setUpdatesEnabled(false);
    // The order toggles on every click, also when another column was the sort column.
    if (view == m_games) {
        GamesList &games = m_face.games();
        games.setSort(column, toggled(games.sortOrder()));
    } else {
        Roster &roster = m_face.roster();
        roster.setSort(column, toggled(roster.sortOrder()));
    }
    view->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    refreshSortIndicators();
}

// A clicked header changes its own arrow by Qt's rule, which starts another column in ascending
// order. Writing the model's column and order over it keeps the arrow true to the rows.
void MainWindow::refreshSortIndicators()
{
    m_players->header()->setSortIndicator(m_face.roster().sortKey(), m_face.roster().sortOrder());
    m_games->header()->setSortIndicator(m_face.games().sortKey(), m_face.games().sortOrder());
}

// A missing file gives only a chat line. A failure to open it is thrown, so that it joins other
// exceptions in the handler, which also reports an error.
void MainWindow::openHelpFile()
{
    const QString path = m_face.homeFolder() + QStringLiteral("GTA2LB.txt");
    try {
        if (!QFileInfo(path).isFile()) {
            m_face.chat().show(ChatColour::Black, QDir::toNativeSeparators(path) + QStringLiteral(" was not found"));
            return;
        }
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            throw LobbyError(QStringLiteral("no program opens text files"));
    } catch (const std::exception &e) {
        const QString text = failureMessage(QStringLiteral("notepad or gta2lb.txt not found: %1"), e);
        m_face.chat().show(ChatColour::Black, text);
        m_face.reportError(text);
    }
}

// Each call makes a new dialog, which deletes itself when closed. show() leaves the main window
// usable beside it, while the About box uses open() and blocks it.
void MainWindow::showSetupCheck()
{
    auto *check = new SetupCheckDialog(m_face, this);
    check->setAttribute(Qt::WA_DeleteOnClose);
    check->show();
}

void MainWindow::showAbout()
{
    auto *about = new AboutDialog(sessionSetting(m_face.settings(), SessionSetting::HelpSite), this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

SettingsDialog *MainWindow::settingsDialog() const
{
    return m_settingsDialog;
}

// An existing dialog is used again instead of opening a second one. raise and activateWindow bring
// it forward when it is already open behind another window.
void MainWindow::openSettings()
{
    if (!m_settingsDialog)
        m_settingsDialog = new SettingsDialog(m_face, m_flags, this);
    m_settingsDialog->show();
    m_settingsDialog->raise();
    m_settingsDialog->activateWindow();
}

void MainWindow::openLink(const QUrl &url)
{
    // Only web and IRC addresses leave the lobby: never a local file or script.
    if (LinkFinder::isOpenable(url))
        QDesktopServices::openUrl(url);
}
