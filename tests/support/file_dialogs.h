#pragma once
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <algorithm>
#include <cmath>

// The window's built-in file or folder dialog while it is open: the popup item that Qt
// Quick Dialogs put in the overlay (its owner is the dialog's popup); null when none shows.
inline QQuickItem *openFileDialogItem(QQuickItem *under)
{
    if (!under)
        return nullptr;
    QObject *owner = under->parent();
    if (owner && (owner->inherits("QQuickFileDialogImpl") || owner->inherits("QQuickFolderDialogImpl"))
        && under->isVisible())
        return under;
    for (QQuickItem *child : under->childItems())
        if (QQuickItem *found = openFileDialogItem(child))
            return found;
    return nullptr;
}

inline QQuickItem *openFileDialogItem(QQuickWindow *window) { return openFileDialogItem(window->contentItem()); }

// The text Qt gives a standard button of its dialogs, in the language its translators read.
// `source` as Qt's own text: "Open", "Save", "Cancel".
inline QString qtButtonText(const char *source)
{
    return QCoreApplication::translate("QPlatformTheme", source).remove(QLatin1Char('&'));
}

// The shown button or row of an open file dialog whose text is `text`; null when none.
inline QQuickItem *fileDialogControl(QQuickItem *under, const QString &text)
{
    if (!under || !under->isVisible())
        return nullptr;
    if (under->inherits("QQuickAbstractButton") && under->property("text").toString() == text && under->width() > 0)
        return under;
    for (QQuickItem *child : under->childItems())
        if (QQuickItem *found = fileDialogControl(child, text))
            return found;
    return nullptr;
}

// The folder an open file dialog shows.
inline QString fileDialogFolder(QQuickItem *dialogItem)
{
    return dialogItem ? dialogItem->parent()->property("currentFolder").toUrl().toLocalFile() : QString();
}

// The shown items under `under` (an open file dialog or one of its parts) made by the Qt
// class `className`, the items before their children.
inline QList<QQuickItem *> fileDialogParts(QQuickItem *under, const char *className)
{
    QList<QQuickItem *> parts;
    if (!under || !under->isVisible())
        return parts;
    for (QQuickItem *child : under->childItems()) {
        if (child->inherits(className) && child->isVisible() && child->width() > 0)
            parts.append(child);
        parts += fileDialogParts(child, className);
    }
    return parts;
}

// A part's rectangle in window pixels of `shot` (grabbed at the window's pixel ratio).
inline QRect shotRect(QQuickItem *item, const QImage &shot)
{
    const qreal ratio = shot.devicePixelRatio();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRect((scene.topLeft() * ratio).toPoint(), (scene.size() * ratio).toSize()).intersected(shot.rect());
}

// The colour most pixels of `area` have: the ground the text there stands on.
inline QColor groundOf(const QImage &shot, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xFF000000];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            best = it.key(), most = it.value();
    return QColor::fromRgb(best);
}

// The contrast ratio of two colours as readers of text measure it (1 to 21).
inline qreal contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const qreal la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast any pixel of `area` makes with the area's ground: how well the
// text drawn there reads.
inline qreal textContrastIn(const QImage &shot, const QRect &area)
{
    const QColor ground = groundOf(shot, area);
    qreal best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(ground, QColor::fromRgb(shot.pixel(x, y))));
    return best;
}
