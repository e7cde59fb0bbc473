#pragma once
#include "data/remote/model/app/notification.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The kinds of the notices page's state; QML reads them as NotificationsKinds.Success.
namespace NotificationsKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, LoadingMore, Success, Error };
Q_ENUM_NS(Kind)
} // namespace NotificationsKinds

// One state of the notices page. No state tells whether more pages follow: the end flag
// stays inside the controller. States have no equality.
struct NotificationsState
{
    Q_GADGET
    Q_PROPERTY(NotificationsKinds::Kind kind MEMBER kind)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(int itemCount READ itemCount)
    Q_PROPERTY(bool laterPageFailed MEMBER laterPageFailed)

public:
    using Kind = NotificationsKinds::Kind;

    Kind kind = NotificationsKinds::Initial;
    QList<Notification> items; // LoadingMore, Success: every notice held, in arrival order
    QString message; // Error
    bool laterPageFailed = false; // Success: the last later page failed; the user's next scroll asks again

    int itemCount() const { return int(items.size()); }

    static NotificationsState initial() { return {}; }
    static NotificationsState loading();
    static NotificationsState loadingMore(QList<Notification> items);
    static NotificationsState success(QList<Notification> items, bool laterPageFailed = false);
    static NotificationsState error(QString message);
};
