#pragma once

#include "settings/alert_row.h"
#include "settings/settings_saver.h"

#include <QDialog>
#include <array>

class FlagImages;
class LobbyFace;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings dialog (frmSettings), modeless: it loads from the store when made, OK stores everything
// and closes, Cancel, Esc and the close box close without storing. It closes by deleting itself, so the
// next opening loads again. The loading and storing are SettingsEditor's; this shows and collects.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // `flags` must outlive the dialog (the main window's pictures).
    SettingsDialog(LobbyFace &face, const FlagImages &flags, QWidget *parent = nullptr);

private:
    // The alert rows, in the matrix's order: AlertKind's.
    static constexpr int kAlertRows = int(kAlertKinds);
    struct AlertControls {
        QCheckBox *sound = nullptr;
        QPushButton *choose = nullptr;
        QPushButton *play = nullptr;
        QCheckBox *flash = nullptr;
    };

    void build(const FlagImages &flags);
    void fillCountries(const FlagImages &flags);
    void load();
    void storeAndClose();
    SettingsForm form() const;
    void chooseGta2Folder();
    void fillGta2Copies();
    void chooseSound(int row);
    void pingEdited(const QString &text);

    LobbyFace &m_face;
    // The chosen sound files are not shown; the dialog holds them until OK.
    std::array<QString, kAlertRows> m_soundPaths;
    std::array<AlertControls, kAlertRows> m_alerts;

    QLineEdit *m_ircName = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_gta2Name = nullptr;
    QLineEdit *m_gta2Folder = nullptr;
    QComboBox *m_gta2Copy = nullptr;
    QLabel *m_gta2CopyLabel = nullptr;
    QComboBox *m_country = nullptr;
    QComboBox *m_location1 = nullptr;
    QComboBox *m_location2 = nullptr;
    QCheckBox *m_netPanel = nullptr;
    QCheckBox *m_pingHost = nullptr;
    QCheckBox *m_timestamp = nullptr;
    QComboBox *m_server = nullptr;
    QCheckBox *m_connectOnStartup = nullptr;
    QCheckBox *m_reconnect = nullptr;
    QCheckBox *m_mute = nullptr;
    QLineEdit *m_ping = nullptr;
    QLineEdit *m_wordAlert = nullptr;
};
