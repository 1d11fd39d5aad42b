#pragma once

#include "common/setup_check_line.h"

#include <QDialog>
#include <memory>

class LobbyFace;
class QLabel;
class QPushButton;
class QTextBrowser;
class SetupCheck;

// Tools > Check GTA2 setup: runs the setup check and shows its findings as they come, each problem
// with its fix. "Check again" runs it anew; "Copy" puts the report on the clipboard as text, for a
// helper in the chat or a forum. The check only looks; the window changes nothing.
class SetupCheckDialog : public QDialog {
    Q_OBJECT

public:
    SetupCheckDialog(LobbyFace &face, QWidget *parent);
    ~SetupCheckDialog() override;

    // The report as plain text, as Copy puts it on the clipboard.
    QString reportText() const;

private:
    void runCheck();
    void showLine(const SetupCheckLine &line);
    void showSummary();

    LobbyFace &m_face;
    std::unique_ptr<SetupCheck> m_check;
    QTextBrowser *m_report = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_again = nullptr;
};
