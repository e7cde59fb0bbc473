/*
 * Works out the menu's box by plain arithmetic on the boxes passed in: place takes the side from
 * alignment and shares out the band's spare width by it.
 */
#include "screen/player/widgets/player_anchor_menu_layout.h"

#include <algorithm>

double PlayerAnchorMenuLayout::alignment(const QRectF &anchor, double overlayWidth)
{
    if (overlayWidth <= 0)
        return 0;
    return std::clamp((anchor.x() + anchor.width() / 2) / overlayWidth * 2 - 1, -1.0, 1.0);
}

QRectF PlayerAnchorMenuLayout::place(const QRectF &anchor, const QSizeF &overlay, const QSizeF &content)
{
    const double band = std::max(0.0, overlay.width() - 16);
    const double width = std::min(std::max(content.width(), 140.0), band);
    const double height = std::min(content.height(), 0.55 * overlay.height());
    const double x = alignment(anchor, overlay.width());
    // With W 400, content 200 wide and the anchor's centre at 300: 8 + 184 * 1.5 / 2 = 146.
    const double left = 8 + (band - width) * (x + 1) / 2;
    const double bottom = anchor.y() - 8;
    return QRectF(left, bottom - height, width, height);
}
