/*
 * Builds a small fixed-size dialog in code: credit lines on top, then the help site as a clickable
 * label, then the closing button. Positions and sizes are given in twips and go through m_layout,
 * which turns them into pixels. The window's own size is set last, after growToFitText(), with the
 * scale the layout reports then. A click on the link runs openHelpSite(), which falls back to a
 * message box when the address cannot be opened.
 */
#include "about_dialog.h"

#include "common/app_info.h"

#include <QCursor>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <functional>

namespace {

// A label that acts as a link: a click asks for the address to be opened.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString &text, QWidget *parent, std::function<void()> onClick)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        // The default format guesses whether a text is markup; plain text shows the address
        // exactly as given.
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setBold(true);
        f.setUnderline(true);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        setPalette(p);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // After a press the label keeps receiving the mouse, so the release can happen elsewhere.
        // Dragging off the label before letting go cancels the click.
        if (rect().contains(mapFromGlobal(QCursor::pos())))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

AboutDialog::AboutDialog(const QString &helpSite, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_helpSite(helpSite)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(AppInfo::caption() + QStringLiteral(" beta"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    QFont creditFont(QStringLiteral("Tahoma"));
    creditFont.setPointSizeF(9.75);
    creditFont.setBold(true);
    const QStringList credits = {
        AppInfo::productName() + QStringLiteral(" for GTA2 multiplayer"),
        QStringLiteral("Chat, host and join in one place"),
        QStringLiteral("Thanks to all players who tested it"),
    };
    // Each line is 255 high and the step is 300, which leaves a gap of 45. Three credits sit at
    // 120, 420 and 720 and end at 975, above the link at 1080; a fourth would overlap it.
    int top = 120;
    for (int i = 0; i < credits.size(); ++i) {
        auto *line = new QLabel(credits.at(i), this);
        line->setObjectName(QStringLiteral("lblCredit") + QString::number(i + 1));
        line->setTextFormat(Qt::PlainText);
        line->setFont(creditFont);
        m_layout.place(line, 120, top, 4365, 255);
        top += 300;
    }

    auto *link = new LinkLabel(helpSite, this, [this] { openHelpSite(); });
    link->setObjectName(QStringLiteral("lblHelpSite"));
    m_layout.place(link, 120, 1080, 4365, 255);

    auto *close = new QPushButton(QStringLiteral("&Whatever"), this);
    close->setObjectName(QStringLiteral("cmdWhatever"));
    // Enter presses the default button, and Escape closes the dialog through QDialog itself.
    close->setDefault(true);
    m_layout.place(close, 3000, 1560, 1485, 420);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    m_layout.growToFitText();
    const TwipScale s = m_layout.scale();
    setFixedSize(s.toPixelsX(4605), s.toPixelsY(2190));
}

void AboutDialog::openHelpSite()
{
    if (QDesktopServices::openUrl(QUrl(m_helpSite)))
        return;
    // open() returns at once, so the box has to live on the heap and delete itself when closed; a
    // local object would be gone before the user saw it.
    auto *box = new QMessageBox(QMessageBox::Information, AppInfo::productName(), QStringLiteral("No browser installed!"),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
