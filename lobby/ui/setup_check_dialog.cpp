/*
 * Runs a setup check and shows its progress in a window that starts the first run as it is made.
 * Each run takes a new check object from LobbyFace, and its signals drive the window: a line found
 * is appended to the report as HTML, and the finish fills in the summary and frees the button for
 * another run. The check object is kept after the run, since the plain-text copy is built from its
 * lines and not from the HTML.
 */
#include "setup_check_dialog.h"

#include "check/setup_check.h"
#include "check/setup_check_text.h"
#include "common/app_info.h"
#include "core/lobby_face.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString verdictColour(SetupCheckLine::Verdict verdict)
{
    // With no default the compiler can warn when a verdict is added; the empty string below serves
    // a value outside the enum.
    switch (verdict) {
    case SetupCheckLine::Verdict::Ok:
        return QStringLiteral("#1a7f1a");
    case SetupCheckLine::Verdict::Problem:
        return QStringLiteral("#c00000");
    case SetupCheckLine::Verdict::Note:
        return QStringLiteral("#806000");
    }
    return {};
}

} // namespace

SetupCheckDialog::SetupCheckDialog(LobbyFace &face, QWidget *parent)
    : QDialog(parent)
    , m_face(face)
{
    setObjectName(QStringLiteral("frmSetupCheck"));
    setWindowTitle(AppInfo::productName() + QStringLiteral(" - Check GTA2 setup"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    auto *layout = new QVBoxLayout(this);
    m_report = new QTextBrowser(this);
    m_report->setObjectName(QStringLiteral("txtSetupCheck"));
    // A click on a link would otherwise make the browser navigate and replace the report.
    m_report->setOpenLinks(false);
    // Wide enough for a finding and its fix on two or three lines each.
    m_report->setMinimumSize(fontMetrics().averageCharWidth() * 90, fontMetrics().lineSpacing() * 24);
    layout->addWidget(m_report);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSetupCheckSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto *buttons = new QDialogButtonBox(this);
    m_again = buttons->addButton(QStringLiteral("Check &again"), QDialogButtonBox::ActionRole);
    m_again->setObjectName(QStringLiteral("cmdCheckAgain"));
    QPushButton *copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("cmdCopySetupCheck"));
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("cmdCloseSetupCheck"));
    layout->addWidget(buttons);
    connect(m_again, &QPushButton::clicked, this, &SetupCheckDialog::runCheck);
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(reportText()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Last, since it uses the report, the summary and the button made above.
    runCheck();
}

// Defined here, where SetupCheck is complete: the header only declares it, and the unique_ptr must
// delete it.
SetupCheckDialog::~SetupCheckDialog() = default;

void SetupCheckDialog::runCheck()
{
    m_report->clear();
    // Starting Wine for its 32-bit trial takes a while.
    m_summary->setText(QStringLiteral("Checking... this may take up to half a minute."));
    // The button can't start a second run until showSummary turns it on again.
    m_again->setEnabled(false);
    // The assignment destroys the previous run's check, and its connections go with it. The
    // signals are connected before start(), so lines found during that call are shown too.
    m_check = m_face.newSetupCheck();
    connect(m_check.get(), &SetupCheck::lineFound, this, &SetupCheckDialog::showLine);
    connect(m_check.get(), &SetupCheck::finished, this, &SetupCheckDialog::showSummary);
    m_check->start();
}

void SetupCheckDialog::showLine(const SetupCheckLine &line)
{
    // One arg() call with all four values fills the places in a single pass, so a %1 inside a
    // finding stays as it is. Escaping keeps angle brackets and ampersands in the texts from being
    // read as HTML.
    QString html = QStringLiteral("<p style=\"margin:0 0 6px 0\"><b style=\"color:%1\">%2</b>&nbsp; <b>%3:</b> %4")
                       .arg(verdictColour(line.verdict), verdictWord(line.verdict), line.subject.toHtmlEscaped(), line.finding.toHtmlEscaped());
    if (!line.fix.isEmpty())
        html += QStringLiteral("<br>&nbsp;&nbsp;&nbsp;&nbsp;<i>Fix:</i> ") + line.fix.toHtmlEscaped();
    m_report->append(html + QStringLiteral("</p>"));
}

void SetupCheckDialog::showSummary()
{
    m_summary->setText(setupCheckSummary(m_check->problemCount()));
    m_again->setEnabled(true);
}

QString SetupCheckDialog::reportText() const
{
    if (!m_check)
        return {};
    QStringList lines;
    for (const SetupCheckLine &line : m_check->lines())
        lines << setupCheckText(line);
    lines << setupCheckSummary(m_check->problemCount());
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
