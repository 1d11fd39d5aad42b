#pragma once

#include "gta2/host_entries.h"
#include "ui/twip_layout.h"

#include <QDialog>
#include <QSize>
#include <optional>

class CreateGame;
class LobbyControls;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The create-game window (frmHost): the map list, the version choice, the game's entries and the
// status box over the two launch buttons. It shows what CreateGame prepared and hands the buttons
// back to it; it opens modal over the main window without an event loop of its own.
class CreateGameWindow : public QDialog {
    Q_OBJECT

public:
    // `controls` tells whether the version choice is open.
    CreateGameWindow(CreateGame &createGame, const LobbyControls &controls, QWidget *parent);

    // The window's unit for the design's twips, grown to fit its texts.
    TwipScale scale() const { return m_layout.scale(); }

protected:
    // Every way of closing passes here (close box, Escape, a launch): the placement is stored.
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void bindCore();
    void fill();
    void fillMaps();
    void restoreEntries(const HostEntries &entries);
    void applyPlacement();
    void applyPendingOuterSize();
    void storePlacement();
    void showStatus();
    void showSelectedMap();
    void layoutPass();
    int selectedRow() const;
    HostEntries enteredEntries() const;
    QString chosenVersion() const;
    QSize frameExtra() const;

    CreateGame &m_createGame;
    const LobbyControls &m_controls;
    TwipLayout m_layout{this};

    QLineEdit *m_comment = nullptr;
    QComboBox *m_version = nullptr;
    QPushButton *m_launch = nullptr;
    QPushButton *m_singlePlayer = nullptr;
    QCheckBox *m_passwordOn = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_hamachiOn = nullptr;
    QLineEdit *m_hamachiNetwork = nullptr;
    QLineEdit *m_hamachiPassword = nullptr;
    QLabel *m_selectedMap = nullptr;
    QPlainTextEdit *m_status = nullptr;
    QTreeWidget *m_maps = nullptr;

    // The stored outer size (twips), applied once the window manager's frame is known.
    std::optional<QSize> m_pendingOuterTwips;
};
