/*
 * Paints the icon in code, afresh for each size, so that no listed size is a scaled copy of
 * another.
 */
#include "app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, which would show in the corners outside the rounded
    // tile.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are laid out on a 16 by 16 grid: at size 32, m is 2 and the tile spans 1 to 31.
    const qreal m = size / 16.0;
    // A dark rounded tile with a yellow "2" road sign look: the game's colours.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x28, 0x38));
    p.drawRoundedRect(QRectF(0.5 * m, 0.5 * m, 15 * m, 15 * m), 3 * m, 3 * m);
    p.setBrush(QColor(0xF2, 0xC0, 0x1E));
    p.drawEllipse(QRectF(3 * m, 3 * m, 10 * m, 10 * m));
    QFont f;
    f.setBold(true);
    f.setPixelSize(qMax(6, int(8 * m)));
    p.setFont(f);
    p.setPen(QColor(0x20, 0x28, 0x38));
    p.drawText(QRectF(3 * m, 3 * m, 10 * m, 10 * m), Qt::AlignCenter, QStringLiteral("2"));
    return pixmap;
}

} // namespace

QIcon appIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}
