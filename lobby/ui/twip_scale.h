#pragma once

#include <QtGlobal>

class QWidget;

// Converts the lobby's twip measures (1/1440 inch) to pixels with the screen's real dpi: 15 twips make
// one pixel at 96 dpi.
class TwipScale {
public:
    TwipScale(double dpiX = 96.0, double dpiY = 96.0) : m_dpiX(dpiX), m_dpiY(dpiY) {}
    // The dpi of the screen the widget is on (the primary screen before it has one).
    static TwipScale forWidget(const QWidget *widget);
    // The same unit made larger: a window whose text needs more room than the design gave it.
    TwipScale grown(double factorX, double factorY) const { return {m_dpiX * factorX, m_dpiY * factorY}; }

    int toPixelsX(int twips) const { return qRound(twips * m_dpiX / 1440.0); }
    int toPixelsY(int twips) const { return qRound(twips * m_dpiY / 1440.0); }
    // The fewest pixels that cover at least `twips`: a minimum must not round below itself.
    int toPixelsAtLeastX(int twips) const;
    int toPixelsAtLeastY(int twips) const;
    int toTwipsX(int pixels) const { return qRound(pixels * 1440.0 / m_dpiX); }
    int toTwipsY(int pixels) const { return qRound(pixels * 1440.0 / m_dpiY); }

private:
    double m_dpiX;
    double m_dpiY;
};
