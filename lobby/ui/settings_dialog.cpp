/*
 * Shows the lobby's settings in a dialog and hands them back to the core on OK. The constructor
 * builds the controls and then loads the stored values into them; form() gathers them again and
 * storeAndClose() passes the result to the settings editor. Sound files have no text box: their
 * paths live in m_soundPaths, under the same row index as the alert controls. Edits stay in the
 * dialog until OK, but an accepted GTA2 folder triggers a fresh load over them. Signals are
 * connected before load() runs, so the order in which load() sets the controls matters.
 */
#include "settings_dialog.h"

#include "common/app_info.h"
#include "common/chat_colour.h"
#include "common/flag_images.h"
#include "common/lobby_error.h"
#include "core/lobby_face.h"
#include "core/settings_editor.h"
#include "irc/chat_log.h"
#include "irc/server_entry.h"
#include "protocol/alerts.h"
#include "settings/lobby_settings_store.h"
#include "ui/app_icon.h"
#include "ui/country_list_model.h"
#include "ui/twip_scale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace {

// What the ping box accepts as a number: digits with an optional sign and decimal point, blanks around.
bool isNumber(const QString &text)
{
    // Takes "150", " +5 ", "5." and ".5"; refuses an empty text, a lone sign or point, and "1e3".
    // The pattern is static so that it is compiled once, not on every keystroke.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return number.match(text).hasMatch();
}

// The country code is cut from the end of the row's shown text, so the country list's texts must
// end in their two-letter code. With no current row the text is empty and so is the code.
QString codeOf(const QComboBox *box)
{
    return box->currentText().right(2);
}

// Where the open-file dialog starts when a row has no sound yet.
QString defaultSoundFolder()
{
    const QString shared = QStringLiteral("/usr/share/sounds");
    return QFileInfo(shared).isDir() ? shared : QDir::homePath();
}

} // namespace

SettingsDialog::SettingsDialog(LobbyFace &face, const FlagImages &flags, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_face(face)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Anywhere Lobby settings"));
    // Closing destroys the dialog, so anything that may run later has to hold it through a guarded
    // pointer, as chooseGta2Folder() does.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The controls must exist before load() writes to them.
    build(flags);
    load();
}

void SettingsDialog::build(const FlagImages &flags)
{
    auto lineEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    auto checkBox = [this](const char *name, const QString &caption) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    auto comboBox = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setIconSize(QSize(16, 11));
        box->setMaxVisibleItems(20);
        return box;
    };
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one
        // would then take Enter. With this off, Enter in a text box goes to OK, which is made the
        // default further down.
        b->setAutoDefault(false);
        return b;
    };
    // The buddy gets the focus when the user presses the letter marked with & in the caption.
    auto label = [this](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(buddy);
        return l;
    };

    // User information
    m_ircName = lineEdit("txtPreferedUsername");
    m_password = lineEdit("txtIRCPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_gta2Name = lineEdit("txtGTA2name");
    m_gta2Folder = lineEdit("txtGTA2folder");
    QPushButton *folderButton = button("cmdGTA2Folder", QStringLiteral("..."));
    m_country = comboBox("imgcboCountry");
    auto *user = new QGroupBox(QStringLiteral("User information:"), this);
    auto *userGrid = new QGridLayout(user);
    userGrid->addWidget(label(QStringLiteral("&IRC name:"), m_ircName), 0, 0);
    userGrid->addWidget(m_ircName, 0, 1, 1, 2);
    userGrid->addWidget(label(QStringLiteral("&Nickserv pass:"), m_password), 1, 0);
    userGrid->addWidget(m_password, 1, 1, 1, 2);
    userGrid->addWidget(label(QStringLiteral("&GTA2 name:"), m_gta2Name), 2, 0);
    userGrid->addWidget(m_gta2Name, 2, 1, 1, 2);
    userGrid->addWidget(label(QStringLiteral("GTA2 &folder:"), m_gta2Folder), 3, 0);
    userGrid->addWidget(m_gta2Folder, 3, 1);
    userGrid->addWidget(folderButton, 3, 2);
    // Shown only when several Wine prefixes hold GTA2: picking one puts its folder above.
    m_gta2Copy = comboBox("cboGTA2Copy");
    // Kept as a member because fillGta2Copies() hides and shows the label together with its box.
    m_gta2CopyLabel = label(QStringLiteral("Wine &prefix:"), m_gta2Copy);
    userGrid->addWidget(m_gta2CopyLabel, 4, 0);
    userGrid->addWidget(m_gta2Copy, 4, 1, 1, 2);
    userGrid->addWidget(label(QStringLiteral("&Where in the world are you?"), m_country), 5, 0, 1, 3);
    userGrid->addWidget(m_country, 6, 0, 1, 3);

    // Display and other settings
    m_netPanel = checkBox("chkNETPANEL", QStringLiteral("Enhance GTA2 network window"));
    m_pingHost = checkBox("chkPingHost", QStringLiteral("Ping each player that &hosts a game"));
    m_timestamp = checkBox("chkTime", QStringLiteral("&Timestamp messages"));
    auto *display = new QGroupBox(QStringLiteral("Display and other settings"), this);
    auto *displayBox = new QVBoxLayout(display);
    displayBox->addWidget(m_netPanel);
    displayBox->addWidget(m_pingHost);
    displayBox->addWidget(m_timestamp);
    displayBox->addStretch();

    // IRC
    m_server = comboBox("cboServer");
    m_connectOnStartup = checkBox("chkConnectOnStartup", QStringLiteral("&Connect to IRC on launch"));
    m_reconnect = checkBox("chkReconnect", QStringLiteral("&Reconnect to IRC if disconnected"));
    auto *irc = new QGroupBox(QStringLiteral("Anywhere Lobby - Internet Relay Chat settings"), this);
    auto *ircGrid = new QGridLayout(irc);
    ircGrid->addWidget(label(QStringLiteral("IRC server:"), m_server), 0, 0);
    ircGrid->addWidget(m_server, 0, 1);
    ircGrid->addWidget(m_connectOnStartup, 1, 0, 1, 2);
    ircGrid->addWidget(m_reconnect, 2, 0, 1, 2);
    ircGrid->setColumnStretch(1, 1);

    // Alerts and sounds
    m_mute = checkBox("chkMuteAlertSound", QStringLiteral("Mute alert sounds while in game"));
    m_location1 = comboBox("imgcboLocation1");
    m_location2 = comboBox("imgcboLocation2");
    m_ping = lineEdit("txtPing");
    m_ping->setMaxLength(3);
    // Room for four digits plus a margin, though at most three characters fit in the box.
    m_ping->setMaximumWidth(m_ping->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    m_wordAlert = lineEdit("txtWordAlert");
    // The box and its unit share one widget so that they can fill a single cell of the alert grid.
    auto *pingInput = new QWidget(this);
    auto *pingLayout = new QHBoxLayout(pingInput);
    pingLayout->setContentsMargins(0, 0, 0, 0);
    pingLayout->addWidget(m_ping);
    pingLayout->addWidget(new QLabel(QStringLiteral("ms"), this));
    pingLayout->addStretch();

    // A row's position here is also its index in m_alerts, m_soundPaths and the record's alerts,
    // so the rows must stay in the record's order. A null input leaves the second column empty; a
    // null flash name means that the row gets no flash box.
    const struct {
        const char *label;
        QWidget *input;
        const char *sound, *choose, *play, *flash;
    } rows[kAlertRows] = {
        {"Player located in", m_location1, "chkSoundLocation1", "cmdSoundLocation1", "cmdPlaySoundLocation1", "chkFlash1"},
        {"Player located in", m_location2, "chkSoundLocation2", "cmdSoundLocation2", "cmdPlaySoundLocation2", "chkFlash2"},
        {"Play sound if a host has ping < or equal to:", pingInput, "chkSoundPing", "cmdSoundPing", "cmdPlaySoundPing", "chkFlash3"},
        {"If this word is mentioned in chat:", m_wordAlert, "chkSoundWordAlert", "cmdSoundWordAlert", "cmdPlaySoundWordAlert", nullptr},
        {"If you receive a private message:", nullptr, "chkSoundPrivmsg", "cmdSoundPrivmsg", "cmdPlaySoundPrivmsg", nullptr},
        {"If someone attempts to join your game:", nullptr, "chkSoundJoin", "cmdSoundJoin", "cmdPlaySoundJoin", nullptr},
    };
    auto *alerts = new QGroupBox(QStringLiteral("Alerts and sounds"), this);
    auto *alertGrid = new QGridLayout(alerts);
    alertGrid->addWidget(m_mute, 0, 0, 1, 6);
    const QIcon loudspeaker = style()->standardIcon(QStyle::SP_MediaVolume);
    for (int row = 0; row < kAlertRows; ++row) {
        const int line = row + 1;
        AlertControls &controls = m_alerts[size_t(row)];
        alertGrid->addWidget(new QLabel(QLatin1String(rows[row].label), this), line, 0);
        if (rows[row].input)
            alertGrid->addWidget(rows[row].input, line, 1);
        controls.sound = checkBox(rows[row].sound, QStringLiteral("Sound"));
        controls.choose = button(rows[row].choose, QStringLiteral("..."));
        controls.play = button(rows[row].play, QString());
        controls.play->setIcon(loudspeaker);
        controls.play->setToolTip(QStringLiteral("Play"));
        alertGrid->addWidget(controls.sound, line, 2);
        alertGrid->addWidget(controls.choose, line, 3);
        alertGrid->addWidget(controls.play, line, 4);
        // Rows without this box leave controls.flash unset, which is why load() and form() test it
        // before use.
        if (rows[row].flash) {
            controls.flash = checkBox(rows[row].flash, QStringLiteral("Flash icon"));
            alertGrid->addWidget(controls.flash, line, 5);
        }
        // The row is captured by value, as the loop variable is gone by the time of a click. The
        // path is looked up at the click, so a file just chosen can be heard before OK stores it.
        connect(controls.choose, &QPushButton::clicked, this, [this, row] { chooseSound(row); });
        // The play button plays the row's file whatever its box and the muting say.
        connect(controls.play, &QPushButton::clicked, this, [this, row] { m_face.alerts().playAlertSound(m_soundPaths[size_t(row)]); });
    }
    alertGrid->setColumnStretch(1, 1);

    QPushButton *ok = button("cmdOK", QStringLiteral("&OK"));
    QPushButton *cancel = button("cmdCancel", QStringLiteral("&Cancel"));
    ok->setDefault(true);
    ok->setAutoDefault(true);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(user);
    auto *right = new QVBoxLayout;
    right->addWidget(display);
    right->addWidget(irc);
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(alerts);
    outer->addLayout(buttons);

    fillCountries(flags);

    // All three country boxes share one model, so a row number means the same country in each:
    // picking row 5 as the country also puts the first location on row 5. The second location is
    // left alone, and changing a location does not alter the country.
    connect(m_country, &QComboBox::currentIndexChanged, this, [this](int row) { m_location1->setCurrentIndex(row); });
    connect(m_ping, &QLineEdit::textChanged, this, &SettingsDialog::pingEdited);
    connect(folderButton, &QPushButton::clicked, this, &SettingsDialog::chooseGta2Folder);
    // Activated comes only from a choice by the user. With currentIndexChanged, refilling the box
    // in fillGta2Copies() would overwrite the folder text, since adding the first item already
    // changes the index.
    connect(m_gta2Copy, &QComboBox::activated, this, [this](int row) {
        m_gta2Folder->setText(QDir::toNativeSeparators(m_gta2Copy->itemData(row).toString()));
    });
    connect(ok, &QPushButton::clicked, this, &SettingsDialog::storeAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel and Escape both go through reject(), which reads nothing from the controls, so the
    // edits are dropped.
    connect(this, &QDialog::rejected, this, &QWidget::close);

    // The design's size, or more where the fonts and texts need it; at 15 twips to a pixel the
    // design comes to 552 by 521. It is measured before load() can hide the Wine prefix row, so
    // the fixed height has room for that row.
    const TwipScale s = TwipScale::forWidget(this);
    setFixedSize(QSize(s.toPixelsX(8280), s.toPixelsY(7815)).expandedTo(sizeHint()));
}

void SettingsDialog::fillCountries(const FlagImages &flags)
{
    // One model serves the three boxes and belongs to the dialog, which deletes it.
    auto *countries = new CountryListModel(m_face.countries(), flags, this);
    // Wide enough for the longest row, measured once: sizing each box by its contents would measure
    // every row and decode every flag.
    const double charWidth = fontMetrics().horizontalAdvance(QLatin1Char('X')); // the boxes' unit of length
    // Rounded up, since a part of a unit would cut the text: 205 pixels at 10 per X is 20.5, so
    // 21.
    const int contentsLength = int(std::ceil(fontMetrics().horizontalAdvance(countries->longestText()) / charWidth));
    for (QComboBox *box : {m_country, m_location1, m_location2}) {
        box->setModel(countries);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(contentsLength);
        box->setCurrentIndex(0);
    }
}

// Runs from the constructor and again after a GTA2 folder was accepted, so it has to replace
// whatever the controls hold, unsaved edits included. If something throws halfway, the controls
// already set keep their new values, the others stay as they were, and the error goes to the chat
// in red.
void SettingsDialog::load()
{
    setWindowIcon(appIcon());
    try {
        const SettingsLoadResult result = m_face.settingsEditor().load();
        const LobbySettings &r = m_face.settings().record();
        m_server->clear();
        for (const QString &entry : result.serverChoices)
            m_server->addItem(ServerEntry::shownText(entry));
        // Adding items has already selected the first one, so the stored choice is set afterwards.
        // An empty list has no row to select, hence -1, which form() turns back into 0.
        m_server->setCurrentIndex(result.serverChoices.isEmpty() ? -1 : result.serverChoice);
        m_gta2Name->setText(result.gta2Name.value_or(QString()));
        m_ircName->setText(result.ircName);
        m_password->setText(result.ircPassword);
        m_pingHost->setChecked(r.pingHostEnabled);
        m_netPanel->setChecked(r.netPanelEnabled);
        m_reconnect->setChecked(r.reconnect);
        m_mute->setChecked(r.alertSoundMuted);
        m_wordAlert->setText(r.wordAlert);
        m_gta2Folder->setText(QDir::toNativeSeparators(m_face.gta2Folder()));
        fillGta2Copies();
        // Must come before the first location: a change of country moves that box too, and would
        // overwrite the stored location if it were set later.
        m_country->setCurrentIndex(result.countryRow);
        m_location1->setCurrentIndex(result.location1Row);
        m_location2->setCurrentIndex(result.location2Row);
        // A stored text that is not a number is replaced at once, because this triggers
        // pingEdited().
        m_ping->setText(r.pingLimit);
        for (std::size_t row = 0; row < kAlertKinds; ++row) {
            const AlertRow &alert = r.alerts[row];
            m_soundPaths[row] = alert.soundFile;
            m_alerts[row].sound->setChecked(alert.soundOn);
            if (m_alerts[row].flash)
                m_alerts[row].flash->setChecked(alert.flash);
        }
        m_timestamp->setChecked(r.timestamps);
        m_connectOnStartup->setChecked(r.connectOnStartup);
    } catch (const std::exception &e) {
        m_face.chat().show(ChatColour::Red,
                           failureMessage(QStringLiteral("error with settings form: %1 %2"), e));
    }
}

// Takes a snapshot of the controls and stores nothing itself. The record starts out fresh, so a
// field not assigned here reaches save() with its initial value; a new setting therefore needs a
// line both here and in load().
SettingsForm SettingsDialog::form() const
{
    SettingsForm f;
    LobbySettings &r = f.record;
    f.password = m_password->text();
    f.gta2Name = m_gta2Name->text();
    // The index is -1 when the server list is empty; it is passed on as 0.
    f.serverChoice = qMax(m_server->currentIndex(), 0);
    r.userName = m_ircName->text();
    r.gta2Folder = m_gta2Folder->text();
    r.countryCode = codeOf(m_country);
    r.location1Code = codeOf(m_location1);
    r.location2Code = codeOf(m_location2);
    r.pingLimit = m_ping->text();
    r.pingHostEnabled = m_pingHost->isChecked();
    r.netPanelEnabled = m_netPanel->isChecked();
    r.reconnect = m_reconnect->isChecked();
    r.connectOnStartup = m_connectOnStartup->isChecked();
    r.timestamps = m_timestamp->isChecked();
    r.alertSoundMuted = m_mute->isChecked();
    for (std::size_t row = 0; row < kAlertKinds; ++row) {
        AlertRow &alert = r.alerts[row];
        alert.soundOn = m_alerts[row].sound->isChecked();
        alert.soundFile = m_soundPaths[row];
        // Where the row has no flash box, the value a new AlertRow starts with stays in place.
        if (m_alerts[row].flash)
            alert.flash = m_alerts[row].flash->isChecked();
    }
    r.wordAlert = m_wordAlert->text();
    return f;
}

// Only the lobby's own settings refusing a write keeps the dialog open (what was stored before it stays
// stored); GTA2's registry refusing the player name is told in the chat and stops nothing.
void SettingsDialog::storeAndClose()
{
    try {
        // The form is read inside the try block, and the dialog closes only once save() has
        // returned, so a failure leaves the user's entries on screen for another attempt.
        m_face.settingsEditor().save(form());
    } catch (const std::exception &e) {
        auto *box = new QMessageBox(QMessageBox::Warning, AppInfo::productName(),
                                    failureMessage(QStringLiteral("If this is a registry related error then try logging in to windows as "
                                                                  "administrator - %1 - Line: %2"),
                                                   e),
                                    QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("settingsStoreError"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Opens without blocking and deletes itself when closed, so this method returns while the
        // message is still showing.
        box->open();
        return;
    }
    close();
}

// Called from load(), so the list is asked for anew each time and the old rows are cleared first.
// The box appears only when there is a choice to make: with no copy or one it is hidden, with two
// or more it is shown.
void SettingsDialog::fillGta2Copies()
{
    const QList<Gta2Copy> copies = m_face.gta2Copies();
    m_gta2Copy->clear();
    for (const Gta2Copy &copy : copies) {
        // The folder is kept exactly as the core gives it, so that findData() below can match it;
        // only the tooltip and the text box use native separators.
        m_gta2Copy->addItem(copy.name, copy.folder);
        // A copy with a problem stays selectable, and its tooltip gets the problem as a second
        // line.
        const QString tip = QDir::toNativeSeparators(copy.folder) + (copy.problem.isEmpty() ? QString() : QLatin1Char('\n') + copy.problem);
        m_gta2Copy->setItemData(m_gta2Copy->count() - 1, tip, Qt::ToolTipRole);
    }
    // When the current folder is not among the copies, findData() gives -1 and the box shows no
    // selection.
    m_gta2Copy->setCurrentIndex(m_gta2Copy->findData(m_face.gta2Folder()));
    const bool choice = copies.size() > 1;
    m_gta2Copy->setVisible(choice);
    m_gta2CopyLabel->setVisible(choice);
}

// A folder the browser accepts is stored at once: the dialog then shows the store again, and any
// other change not yet stored is gone.
void SettingsDialog::chooseGta2Folder()
{
    // The dialog is not modal and is deleted on close, so it may be gone when the answer arrives;
    // the guarded pointer is then null and the callback does nothing.
    QPointer<SettingsDialog> self(this);
    m_face.browseForGta2Folder([self](bool accepted) {
        if (!self)
            return;
        if (accepted)
            self->load();
        // Brought back to the front whether the folder was accepted or not.
        self->show();
        self->raise();
        self->activateWindow();
    });
}

// Puts the chosen path in m_soundPaths only. It reaches the store through form() on OK, and a
// reload or Cancel before that loses it.
void SettingsDialog::chooseSound(int row)
{
    const QString current = m_soundPaths[size_t(row)];
    // Starts beside the row's present sound, so that picking a neighbouring file takes few clicks.
    const QString folder = current.isEmpty() ? defaultSoundFolder() : QFileInfo(current).absolutePath();
    auto *dialog = new QFileDialog(this, QStringLiteral("Select a wave file:"), folder, QStringLiteral("Wave Files (*.wav)"));
    dialog->setObjectName(QStringLiteral("dlgSoundFile"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Cancel keeps the row's sound as it was.
    connect(dialog, &QFileDialog::fileSelected, this, [this, row](const QString &file) {
        if (!file.isEmpty())
            m_soundPaths[size_t(row)] = file;
    });
    dialog->open();
}

// Keeps the box numeric on every change, so clearing it or typing a letter puts 150 there at once.
// Setting the text calls this method again, but 150 passes the test and the second call ends
// there.
void SettingsDialog::pingEdited(const QString &text)
{
    if (!isNumber(text))
        m_ping->setText(QStringLiteral("150"));
}
