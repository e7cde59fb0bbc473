#pragma once
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// When a paged page asks for its next page. A page hidden under another one asks for
// nothing. After a later page failed, the page is asked again only once the user scrolls
// the list again (a wheel step, a drag or a key press on it), once per such gesture, and
// never by a frame, a layout change or an animation step.
class LoadMoreGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The page the list belongs to; while it is not shown nothing is asked.
    Q_PROPERTY(QQuickItem *pageItem READ pageItem WRITE setPageItem NOTIFY pageItemChanged)
    // The Flickable whose end is watched and whose gestures are counted.
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    // How near the end (in pixels) the next page is asked.
    Q_PROPERTY(double distance READ distance WRITE setDistance NOTIFY distanceChanged)

public:
    explicit LoadMoreGate(QObject *parent = nullptr) : QObject(parent) { }

    QQuickItem *pageItem() const { return m_page; }
    void setPageItem(QQuickItem *page);
    QQuickItem *flickable() const { return m_list; }
    void setFlickable(QQuickItem *flickable);
    double distance() const { return m_distance; }
    void setDistance(double distance);

    // True when the next page is to be asked now; a true answer counts as the request.
    // `allowed`: the state wants more and nothing is on its way. `afterFailure`: the last
    // later page failed. A list that is not shown counts as one that cannot scroll yet.
    Q_INVOKABLE bool wanted(bool allowed, bool afterFailure);

Q_SIGNALS:
    void pageItemChanged();
    void flickableChanged();
    void distanceChanged();
    // The user scrolled the list, or tried to at its end: time to look again.
    void gesture();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void noteGesture();

private:
    bool nearEnd() const;

    QPointer<QQuickItem> m_page;
    QPointer<QQuickItem> m_list;
    QMetaObject::Connection m_movement;
    double m_distance = 0;
    bool m_gestureUnused = false;
};
