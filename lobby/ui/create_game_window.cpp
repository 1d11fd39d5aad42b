/*
 * Builds the dialog in which a game is prepared, fills it from the core and hands the entered
 * values back when a button is clicked. The constructor places the controls at their design
 * positions and connects the core's signals; from then on CreateGame decides when the window
 * opens, through showRequested and fill, and may ask for it to close. Size and place are kept as
 * outer twips, so the frame is subtracted before each resize. While no frame is known yet, the
 * size waits in m_pendingOuterTwips until a resize, move or show event finds one.
 */
#include "create_game_window.h"

#include "common/lobby_controls.h"
#include "gta2/create_game.h"
#include "ui/on_screen.h"
#include "ui/slash_free_validator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The design size; the stored placement replaces it before the window shows.
constexpr int kDesignWidth = 11850;
constexpr int kDesignHeight = 6495;

// What the resize leaves beside and below the lists, in twips of the outer size.
constexpr int kMapsWidthMargin = 350;
constexpr int kMapsHeightMargin = 3450;
// With an outer size of 11850 by 6495 the three margins give a map list of 11500 by 3045 and a
// status box 4750 wide. Starting at 120 and 6840, they end at 11620 and 11590, so nearly level at
// the right.
constexpr int kStatusWidthMargin = 7100;

// The state values for a window that is not maximised; HostWindowPlacement supplies the third one.
constexpr int kMinimised = 1;
constexpr int kNormal = 0;

} // namespace

// Both references are kept, so the core objects must outlive the window. The window is not shown
// here: that waits for the core's request.
CreateGameWindow::CreateGameWindow(CreateGame &createGame, const LobbyControls &controls, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint)
    , m_createGame(createGame)
    , m_controls(controls)
{
    setObjectName(QStringLiteral("frmHost"));
    // -1 stands for no selected map, as selectedRow returns it.
    setWindowTitle(m_createGame.captionFor(-1));
    if (parent)
        setWindowIcon(parent->windowIcon());
    buildControls();
    // Needs the finished controls with their texts, and must come before scale() is read: the
    // growth settles the unit for every later conversion from twips.
    m_layout.growToFitText();
    const TwipScale s = scale();
    resize(s.toPixelsX(kDesignWidth), s.toPixelsY(kDesignHeight));
    bindCore();
}

// Positions are twips from the corner of the parent. The password field at 1080, 375 in a frame at
// 120, 1080 therefore stands at 1200, 1455 in the window.
void CreateGameWindow::buildControls()
{
    // The buddy takes the focus when the label's & shortcut is pressed. With a null buddy the
    // label is plain text.
    auto label = [this](const QString &text, QWidget *parent, QWidget *buddy, int left, int top, int width) {
        auto *l = new QLabel(text, parent);
        l->setBuddy(buddy);
        m_layout.place(l, left, top, width, 255);
        return l;
    };
    auto lineEdit = [this](const char *name, QWidget *parent, int left, int top, int width) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(name));
        m_layout.place(edit, left, top, width, 285);
        return edit;
    };
    auto button = [this](const char *name, const QString &text, int top) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        m_layout.place(b, 4800, top, 1935, 495);
        return b;
    };
    auto frame = [this](int top, int width) {
        auto *f = new QFrame(this);
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Sunken);
        m_layout.place(f, 120, top, width, 735);
        return f;
    };
    // The lobby's messages separate their fields with "/", so the texts that travel in them refuse it.
    auto *noSlash = new SlashFreeValidator(this);

    m_comment = lineEdit("txtComment", this, 1440, 120, 5295);
    m_comment->setMaxLength(60);
    m_comment->setValidator(noSlash);
    label(QStringLiteral("Game comments:"), this, m_comment, 120, 150, 1275);

    m_version = new QComboBox(this);
    m_version->setObjectName(QStringLiteral("cboGTA2version"));
    m_version->setEditable(false);
    m_layout.place(m_version, 1440, 600, 855, 315);
    label(QStringLiteral("GTA2 version:"), this, m_version, 120, 630, 1275);

    m_launch = button("cmdLaunchGTA2", QStringLiteral("&Launch GTA2 multiplayer"), 600);
    m_launch->setDefault(true);

    QFrame *passwordFrame = frame(1080, 3255);
    m_passwordOn = new QCheckBox(QStringLiteral("Password protect game"), passwordFrame);
    m_passwordOn->setObjectName(QStringLiteral("chkHostPassword"));
    m_layout.place(m_passwordOn, 120, 120, 3015, 255);
    m_password = lineEdit("txtHostPassword", passwordFrame, 1080, 375, 2055);
    m_password->setEchoMode(QLineEdit::Password);
    label(QStringLiteral("&Password:"), passwordFrame, m_password, 120, 405, 900);

    m_singlePlayer = button("cmd1p", QStringLiteral("&Test map single player"), 1320);
    m_singlePlayer->setToolTip(QStringLiteral("Some scripts will crash in 1 player if they try to use commands on players 2-6"));

    QFrame *hamachiFrame = frame(1920, 6615);
    m_hamachiOn = new QCheckBox(QStringLiteral("&Hamachi (Tick this if you are hosting your game on Hamachi)"), hamachiFrame);
    m_hamachiOn->setObjectName(QStringLiteral("chkHamachi"));
    m_layout.place(m_hamachiOn, 120, 120, 6375, 255);
    m_hamachiNetwork = lineEdit("txtHamachiNetwork", hamachiFrame, 1830, 375, 1815);
    m_hamachiNetwork->setValidator(noSlash);
    label(QStringLiteral("Hamachi Network name:"), hamachiFrame, m_hamachiNetwork, 120, 405, 1695);
    m_hamachiPassword = lineEdit("txtHamachiPassword", hamachiFrame, 4560, 375, 1935);
    m_hamachiPassword->setValidator(noSlash);
    label(QStringLiteral("Password:"), hamachiFrame, m_hamachiPassword, 3750, 405, 795);

    m_selectedMap = new QLabel(this);
    m_selectedMap->setObjectName(QStringLiteral("lblSelectedMap"));
    m_selectedMap->setTextFormat(Qt::PlainText); // descriptions come from downloaded map files
    // The row ends where the map list begins.
    m_layout.place(m_selectedMap, 1320, 2745, 4455, 255);
    label(QStringLiteral("Selected Map:"), this, nullptr, 120, 2745, 1155);

    m_status = new QPlainTextEdit(this);
    m_status->setObjectName(QStringLiteral("txtStatus"));
    m_status->setReadOnly(true);
    // Shown from the start, so the lines do not wrap anew when the text outgrows the box.
    m_status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_layout.place(m_status, 6840, 120, 3495, 2535);

    m_maps = new QTreeWidget(this);
    m_maps->setObjectName(QStringLiteral("lvMaps"));
    m_maps->setRootIsDecorated(false);
    m_maps->setUniformRowHeights(true);
    m_maps->setAllColumnsShowFocus(true);
    m_maps->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_maps->setSelectionMode(QAbstractItemView::SingleSelection);
    m_maps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_maps->setSortingEnabled(false); // the rows stay in the core's order, which the buttons index
    m_maps->header()->setSectionsClickable(false);
    m_maps->header()->setStretchLastSection(false);
    // The chosen map stays marked while another control has the focus.
    QPalette palette = m_maps->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_maps->setPalette(palette);
    // The size is only a start: layoutPass replaces it at each show and resize, while the position
    // stays.
    m_layout.place(m_maps, 120, 3000, 6615, 3375);
}

void CreateGameWindow::bindCore()
{
    connect(&m_createGame, &CreateGame::showRequested, this, &CreateGameWindow::fill);
    // A request that comes while the window is hidden is dropped, so done does not run for it.
    connect(&m_createGame, &CreateGame::closeRequested, this, [this] {
        if (isVisible())
            close();
    });
    connect(&m_createGame.status(), &StatusBox::changed, this, &CreateGameWindow::showStatus);

    // Run once by hand below, because the signal reports only later changes.
    auto applyControls = [this] { m_version->setEnabled(m_controls.gta2VersionChoiceEnabled()); };
    connect(&m_controls, &LobbyControls::changed, this, applyControls);
    applyControls();

    connect(m_maps, &QTreeWidget::itemSelectionChanged, this, &CreateGameWindow::showSelectedMap);
    // The fields are read at the moment of the click, so the core gets what they hold then. The
    // single-player test needs only the map and the version, not the entries.
    connect(m_launch, &QPushButton::clicked, this,
            [this] { m_createGame.launch(enteredEntries(), selectedRow(), chosenVersion()); });
    connect(m_singlePlayer, &QPushButton::clicked, this,
            [this] { m_createGame.testSinglePlayer(selectedRow(), chosenVersion()); });
}

// One window serves every opening, so each part replaces what the last opening left. The content
// and the placement are set before open(), so the window appears complete and at its size. open()
// returns at once; the result of the dialog comes through the buttons' calls to the core.
void CreateGameWindow::fill()
{
    m_version->clear();
    m_version->addItems(m_createGame.versionChoices());
    m_version->setCurrentIndex(m_createGame.initialVersion());
    fillMaps();
    restoreEntries(m_createGame.entries());
    showStatus();
    applyPlacement();
    open();
}

void CreateGameWindow::fillMaps()
{
    const MapList &maps = m_createGame.maps();
    const int columns = int(maps.headers().size());
    m_maps->clear();
    m_maps->setColumnCount(columns);
    m_maps->setHeaderLabels(maps.headers());
    QList<QTreeWidgetItem *> items;
    // Cells beyond the header count are cut off. The items are added in one call after the loop,
    // in the order of the core's rows, which selectedRow depends on.
    for (int row = 0; row < maps.rowCount(); ++row)
        items.append(new QTreeWidgetItem(maps.row(row).mid(0, columns)));
    m_maps->addTopLevelItems(items);
    // Each column as wide as its header and its longest entry (GTA2 keeps at most 100 maps).
    QHeaderView *header = m_maps->header();
    for (int column = 0; column < columns; ++column) {
        m_maps->resizeColumnToContents(column);
        // The last value is the width line above has just set from the contents. With a default of
        // 100 pixels, a header needing 60 and contents needing 140, the column becomes 140.
        header->resizeSection(column, std::max({header->defaultSectionSize(), header->sectionSizeHint(column), header->sectionSize(column)}));
    }
    // The view scrolls its current row into view when it shows.
    const int initial = m_createGame.initialRow();
    // A row outside the list, such as -1, selects nothing.
    if (initial >= 0 && initial < m_maps->topLevelItemCount())
        m_maps->setCurrentItem(m_maps->topLevelItem(initial));
    // Called directly too, because an empty list or a missing initial row need not signal a
    // selection change. The label then becomes empty and the title is the one for no map.
    showSelectedMap();
}

// The counterpart of enteredEntries: a field added to one belongs in the other, or it is lost
// between two openings.
void CreateGameWindow::restoreEntries(const HostEntries &entries)
{
    m_passwordOn->setChecked(entries.passwordOn);
    m_password->setText(entries.password);
    m_comment->setText(entries.comment);
    m_hamachiOn->setChecked(entries.hamachiOn);
    m_hamachiNetwork->setText(entries.hamachiNetwork);
    m_hamachiPassword->setText(entries.hamachiPassword);
}

// The texts are returned even while their check box is off, so the core receives both the switch
// and the text behind it.
HostEntries CreateGameWindow::enteredEntries() const
{
    HostEntries entries;
    entries.passwordOn = m_passwordOn->isChecked();
    entries.password = m_password->text();
    entries.comment = m_comment->text();
    entries.hamachiOn = m_hamachiOn->isChecked();
    entries.hamachiNetwork = m_hamachiNetwork->text();
    entries.hamachiPassword = m_hamachiPassword->text();
    return entries;
}

// The position in the list is also the row in MapList, because fillMaps keeps the core's order and
// sorting is off. Without a selection the result is -1.
int CreateGameWindow::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = m_maps->selectedItems();
    return selected.isEmpty() ? -1 : m_maps->indexOfTopLevelItem(selected.first());
}

QString CreateGameWindow::chosenVersion() const
{
    return m_version->currentText();
}

// description is asked only for a real row, while captionFor also takes -1.
void CreateGameWindow::showSelectedMap()
{
    const int row = selectedRow();
    m_selectedMap->setText(row >= 0 ? m_createGame.maps().description(row) : QString());
    setWindowTitle(m_createGame.captionFor(row));
}

// The whole text is set anew at each change. setPlainText puts the cursor back at the start, so
// cursor and scroll bar are moved to the end to keep the newest line in view.
void CreateGameWindow::showStatus()
{
    QString text = m_createGame.status().text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_status->setPlainText(text);
    m_status->moveCursor(QTextCursor::End);
    m_status->verticalScrollBar()->setValue(m_status->verticalScrollBar()->maximum());
}

// Turns the stored twips into a window on the screen. A coordinate that was not stored keeps its
// present value, and keptOnScreen then corrects the outer rectangle as a whole.
void CreateGameWindow::applyPlacement()
{
    const HostWindowPlacement &placement = m_createGame.placement();
    m_pendingOuterTwips.reset();
    // Back to the normal state first, so a window last used maximised takes the new size as its
    // normal one.
    setWindowState(Qt::WindowNoState);
    // The size and place are set even for a maximised window: they are what it restores to.
    const TwipScale s = scale();
    QPoint at = pos();
    if (placement.left)
        at.setX(s.toPixelsX(*placement.left));
    if (placement.top)
        at.setY(s.toPixelsY(*placement.top));
    const QRect kept = keptOnScreen(QRect(at, QSize(s.toPixelsX(placement.width), s.toPixelsY(placement.height))), screen());
    // resize takes the size without the frame. An outer size of 800 by 480 with a frame adding 16
    // by 39 becomes 784 by 441.
    resize(kept.size() - frameExtra());
    // With no stored place and no correction the window is not moved, which leaves the place to Qt
    // and the window manager.
    if (placement.left || placement.top || kept.topLeft() != at)
        move(kept.topLeft());
    if (placement.maximised()) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    // The stored size is the outer one: without a frame yet, it is applied again once there is one.
    if (frameExtra().isNull())
        m_pendingOuterTwips = QSize(s.toTwipsX(kept.width()), s.toTwipsY(kept.height()));
}

void CreateGameWindow::applyPendingOuterSize()
{
    // The events call this repeatedly; it acts once, when a size is waiting and the visible window
    // has a frame.
    if (!m_pendingOuterTwips || !isVisible() || frameExtra().isNull())
        return;
    const TwipScale s = scale();
    const QSize outer(s.toPixelsX(m_pendingOuterTwips->width()), s.toPixelsY(m_pendingOuterTwips->height()));
    // Cleared before the resize, because that resize brings another resizeEvent, which calls this
    // method again. A maximised or minimised window gives the waiting size up.
    m_pendingOuterTwips.reset();
    if (!isMaximized() && !isMinimized())
        resize(outer - frameExtra());
}

// What the frame adds in width and height. It is zero while the window has no frame yet.
QSize CreateGameWindow::frameExtra() const
{
    return frameGeometry().size() - size();
}

void CreateGameWindow::storePlacement()
{
    // Starts from the placement already held, so a maximised or minimised window changes only the
    // state and keeps the last normal size and place.
    HostWindowPlacement placement = m_createGame.placement();
    placement.state = isMaximized() ? HostWindowPlacement::kMaximised : (isMinimized() ? kMinimised : kNormal);
    if (placement.state == kNormal) {
        const TwipScale s = scale();
        const QRect outer = frameGeometry();
        placement.width = s.toTwipsX(outer.width());
        placement.height = s.toTwipsY(outer.height());
        placement.left = s.toTwipsX(outer.x());
        placement.top = s.toTwipsY(outer.y());
    }
    m_createGame.storePlacement(placement);
}

// The map list follows both directions, the status box only the width. An outer width of 7100 or
// less leaves the status box as it is, and a height of 3450 or less keeps the map list's height.
void CreateGameWindow::layoutPass()
{
    const TwipScale s = scale();
    const QRect outer = frameGeometry();
    const int width = s.toTwipsX(outer.width());
    const int height = s.toTwipsY(outer.height());
    // A window too small for a list leaves that list as it was.
    const int mapsWidth = s.toPixelsX(width - kMapsWidthMargin);
    const int mapsHeight = s.toPixelsY(height - kMapsHeightMargin);
    const int statusWidth = s.toPixelsX(width - kStatusWidthMargin);
    m_maps->resize(mapsWidth > 0 ? mapsWidth : m_maps->width(), mapsHeight > 0 ? mapsHeight : m_maps->height());
    if (statusWidth > 0)
        m_status->resize(statusWidth, m_status->height());
}

void CreateGameWindow::done(int result)
{
    // Must come before QDialog::done, which hides the window. A window already hidden stores
    // nothing.
    if (isVisible())
        storePlacement();
    QDialog::done(result);
}

void CreateGameWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The waiting size goes first, so the layout below measures the final window.
    applyPendingOuterSize();
    layoutPass();
}

void CreateGameWindow::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // A move may be the first event after the frame becomes known.
    applyPendingOuterSize();
}

void CreateGameWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    applyPendingOuterSize();
    layoutPass();
}
