/*
 * Finds the dpi for the twip conversion and rounds twips up to whole pixels.
 */
#include "twip_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

TwipScale TwipScale::forWidget(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
}

int TwipScale::toPixelsAtLeastX(int twips) const
{
    // The small subtraction keeps floating-point noise from adding a pixel to an exact result: at
    // 96 dpi 15 twips give 1 and 16 give 2.
    return int(std::ceil(twips * m_dpiX / 1440.0 - 1e-9));
}

int TwipScale::toPixelsAtLeastY(int twips) const
{
    return int(std::ceil(twips * m_dpiY / 1440.0 - 1e-9));
}
