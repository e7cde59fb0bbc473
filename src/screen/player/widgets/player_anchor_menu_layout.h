#pragma once
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// Where the player's anchored menu sits, in overlay coordinates: in a band 8 px inside the
// overlay's sides whose bottom is 8 px above the anchor, moved towards the anchor's side.
class PlayerAnchorMenuLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // -1 at the left edge … 1 at the right, from the anchor's centre.
    Q_INVOKABLE static double alignment(const QRectF &anchor, double overlayWidth);
    // The menu's box for content of the given size (width 140 … W - 16, height ≤ 0.55 H).
    Q_INVOKABLE static QRectF place(const QRectF &anchor, const QSizeF &overlay, const QSizeF &content);
    // The space before the footer entry.
    Q_INVOKABLE static double footerGap(double itemGap) { return itemGap > 2 ? itemGap : 6; }
    // Whether an item's box can anchor a menu: it exists and has a size.
    Q_INVOKABLE static bool hasBox(const QRectF &anchor) { return anchor.width() > 0 && anchor.height() > 0; }
};
