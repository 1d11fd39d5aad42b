#include "twip_layout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace {

// The room a control's text needs; 0 where its size is free (a line edit's width: it scrolls).
QSize roomForText(QWidget *widget)
{
    if (const auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
        return widget->sizeHint();
    if (const auto *label = qobject_cast<QLabel *>(widget); label && !label->wordWrap() && !label->text().isEmpty())
        return widget->sizeHint();
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget))
        return {0, widget->sizeHint().height()};
    return {};
}

// How much `pixels` must grow to hold `needed`, with half a pixel to spare for the rounding.
double growthFor(int needed, int pixels)
{
    return needed > 0 && pixels > 0 ? (needed + 0.5) / pixels : 1.0;
}

// The edges are rounded, not the sizes: controls the design puts edge to edge stay so.
QRect inPixels(const TwipScale &s, const QRect &twips)
{
    const int left = s.toPixelsX(twips.x());
    const int top = s.toPixelsY(twips.y());
    return QRect(QPoint(left, top), QPoint(s.toPixelsX(twips.x() + twips.width()) - 1, s.toPixelsY(twips.y() + twips.height()) - 1));
}

} // namespace

void TwipLayout::place(QWidget *widget, int left, int top, int width, int height)
{
    const QRect twips(left, top, width, height);
    auto known = std::find_if(m_placed.begin(), m_placed.end(), [widget](const Placed &p) { return p.widget == widget; });
    if (known == m_placed.end())
        m_placed.append({widget, twips});
    else
        known->twips = twips;
    widget->setGeometry(inPixels(scale(), twips));
}

void TwipLayout::growToFitText()
{
    const TwipScale design = TwipScale::forWidget(m_window);
    double growX = 1.0;
    double growY = 1.0;
    for (const Placed &placed : std::as_const(m_placed)) {
        if (!placed.widget)
            continue;
        const QSize room = roomForText(placed.widget);
        growX = std::max(growX, growthFor(room.width(), design.toPixelsX(placed.twips.width())));
        growY = std::max(growY, growthFor(room.height(), design.toPixelsY(placed.twips.height())));
    }
    m_growX = growX;
    m_growY = growY;
    const TwipScale s = scale();
    for (const Placed &placed : std::as_const(m_placed))
        if (placed.widget)
            placed.widget->setGeometry(inPixels(s, placed.twips));
}

TwipScale TwipLayout::scale() const
{
    return TwipScale::forWidget(m_window).grown(m_growX, m_growY);
}
