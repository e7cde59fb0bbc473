#pragma once
#include "config/fonts.h"
#include "support/quick_find.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>

// Finding and poking items of a Qt Quick scene in tests.
namespace QuickItems {

// What the application sets before its first view: the Basic style under our own pieces,
// the embedded fonts; and folders of the test's own.
inline void prepareViews()
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    registerVelmoraFonts();
    QStandardPaths::setTestModeEnabled(true);
}

inline QQuickItem *find(QQuickItem *item, const QString &name) { return findIn(item, name); }

inline QList<QQuickItem *> findAll(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> found;
    if (!item)
        return found;
    if (item->objectName() == name)
        found.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        found.append(findAll(child, name));
    return found;
}

// Shown items only: every ancestor visible.
inline QList<QQuickItem *> findShown(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> shown;
    for (QQuickItem *candidate : findAll(item, name))
        if (candidate->isVisible())
            shown.append(candidate);
    return shown;
}

inline QQuickItem *currentPage(QQuickItem *stack)
{
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

inline QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A user clicks what the window has drawn: layouts waiting for their polish (a page just shown,
// rows just made) take their places first.
inline void click(QQuickWindow *window, QQuickItem *item)
{
    QQuickTest::qWaitForPolish(window);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(item));
}

inline void clickAt(QQuickWindow *window, QQuickItem *item, QPointF local)
{
    QQuickTest::qWaitForPolish(window);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(local).toPoint());
}

// The pointer carried from `from` to `to` in even steps, each one a move the window sees, as a
// hand moves it (hover areas on the way enter and leave).
inline void moveAlong(QQuickWindow *window, QPoint from, QPoint to, int steps = 8)
{
    for (int i = 0; i <= steps; ++i) {
        QTest::mouseMove(window, from + (to - from) * i / steps);
        QTest::qWait(10);
    }
}

// A turn of the mouse wheel over pos: notches of 120, negative scrolls down.
inline void wheel(QQuickWindow *window, QPoint pos, int notches)
{
    QWheelEvent event(QPointF(pos), QPointF(window->mapToGlobal(pos)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
}

// One step of a mouse wheel over `item` (negative steps scroll towards the end), the pointer
// moved there first, as the window receives it.
inline void wheelOver(QQuickWindow *window, QQuickItem *item, int steps = -1)
{
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(window, at);
    wheel(window, at, steps);
}

// Text typed into the focused item as a keyboard layout gives it: key events that carry the
// text, Persian letters included.
inline void typeText(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &release);
    }
}

// The popups of the window that are open now (a popup's item sits in the overlay).
inline int openPopups(QQuickWindow *window)
{
    int open = 0;
    const QList<QObject *> objects = window->contentItem()->findChildren<QObject *>();
    for (QObject *object : objects)
        if (object->inherits("QQuickPopup") && object->property("visible").toBool())
            ++open;
    return open;
}

// Every popup object that still exists under the window, open or not.
inline int livePopups(QQuickWindow *window, const QString &name)
{
    int live = 0;
    const QList<QObject *> objects = window->contentItem()->findChildren<QObject *>();
    for (QObject *object : objects)
        if (object->inherits("QQuickPopup") && object->objectName() == name)
            ++live;
    return live;
}

} // namespace QuickItems
