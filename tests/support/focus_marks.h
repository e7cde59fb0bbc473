#pragma once
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

// The keyboard's place as the window shows it: the ring a control draws while Tab has put
// the focus on it.
namespace FocusMarks {

// The ring of the item that has the keyboard: a "focusMark" child of it or of the nearest
// item above it that has one (a field's inner editor, say).
inline QQuickItem *of(QQuickItem *focused)
{
    for (QQuickItem *item = focused; item; item = item->parentItem()) {
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            if (child->objectName() == QLatin1String("focusMark"))
                return child;
    }
    return nullptr;
}

inline QQuickItem *ofFocused(QQuickWindow *window) { return of(window->activeFocusItem()); }

// Whether the window has drawn the ring: the middle of its top edge, read from a grab, is
// the ring's colour.
inline bool drawn(QQuickWindow *window, QQuickItem *mark, QColor *seen = nullptr)
{
    const QImage shot = window->grabWindow();
    const QPointF at = mark->mapToScene(QPointF(mark->width() / 2, 1));
    const QPoint pixel = (at * shot.devicePixelRatio()).toPoint();
    if (!shot.rect().contains(pixel))
        return false;
    const QColor colour = shot.pixelColor(pixel);
    if (seen)
        *seen = colour;
    const QColor wanted = mark->property("border").value<QObject *>()->property("color").value<QColor>();
    return qAbs(colour.red() - wanted.red()) <= 24 && qAbs(colour.green() - wanted.green()) <= 24
           && qAbs(colour.blue() - wanted.blue()) <= 24;
}

} // namespace FocusMarks
