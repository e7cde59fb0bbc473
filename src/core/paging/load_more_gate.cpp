#include "core/paging/load_more_gate.h"

#include "core/paging/paging.h"

#include <QKeyEvent>
#include <QWheelEvent>

void LoadMoreGate::setPageItem(QQuickItem *page)
{
    if (m_page == page)
        return;
    m_page = page;
    Q_EMIT pageItemChanged();
}

void LoadMoreGate::setFlickable(QQuickItem *list)
{
    if (m_list == list)
        return;
    if (m_list)
        m_list->removeEventFilter(this);
    QObject::disconnect(m_movement);
    m_list = list;
    if (m_list) {
        // Wheel and key events pass through the filter untouched; a drag or flick that
        // starts on a card reaches the list only as the start of its movement.
        m_list->installEventFilter(this);
        m_movement = QObject::connect(m_list, SIGNAL(movementStarted()), this, SLOT(noteGesture()));
    }
    Q_EMIT flickableChanged();
}

void LoadMoreGate::setDistance(double distance)
{
    if (qFuzzyCompare(m_distance, distance))
        return;
    m_distance = distance;
    Q_EMIT distanceChanged();
}

bool LoadMoreGate::wanted(bool allowed, bool afterFailure)
{
    if (!allowed)
        return false;
    if (!m_page || !m_page->isVisible() || !m_page->window())
        return false;
    if (!nearEnd())
        return false;
    if (afterFailure && !m_gestureUnused)
        return false;
    // Whatever the user did so far led to this request.
    m_gestureUnused = false;
    return true;
}

bool LoadMoreGate::nearEnd() const
{
    if (!m_list || !m_list->isVisible())
        return true;
    const double position = m_list->property("contentY").toDouble() - m_list->property("originY").toDouble();
    const double maxExtent = m_list->property("contentHeight").toDouble() - m_list->height();
    return Paging::shouldLoadMore(true, position, maxExtent, m_distance);
}

void LoadMoreGate::noteGesture()
{
    m_gestureUnused = true;
    Q_EMIT gesture();
}

bool LoadMoreGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::Wheel) {
            // A touchpad sends a stream of wheel events per swipe: only its start counts.
            const Qt::ScrollPhase phase = static_cast<QWheelEvent *>(event)->phase();
            if (phase == Qt::NoScrollPhase || phase == Qt::ScrollBegin)
                noteGesture();
        } else if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
            noteGesture();
        }
    }
    return QObject::eventFilter(watched, event);
}
