#pragma once

#include "ui/twip_scale.h"

#include <QList>
#include <QPointer>
#include <QRect>

class QWidget;

// Places a window's controls by the design's measures in twips. The design was drawn for an 8-point
// Windows font: with a larger font or a roomier style, the window's unit grows until every placed
// control has the room its text needs, so the controls keep their arrangement and proportions and no
// text is cut.
class TwipLayout {
public:
    explicit TwipLayout(QWidget *window) : m_window(window) {}

    // Places `widget` (a child of the window, or of one of its frames) and remembers where.
    void place(QWidget *widget, int left, int top, int width, int height);
    // Grows the unit to fit every placed control's text by its current font and style, then places
    // every control again. Called once the controls exist.
    void growToFitText();
    // The window's unit: the screen's dpi, grown to fit the text.
    TwipScale scale() const;

private:
    struct Placed {
        QPointer<QWidget> widget;
        QRect twips;
    };

    QWidget *m_window;
    QList<Placed> m_placed;
    double m_growX = 1.0;
    double m_growY = 1.0;
};
