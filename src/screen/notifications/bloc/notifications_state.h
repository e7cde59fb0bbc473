#pragma once
#include "data/remote/model/app/notification.h"

#include <QList>
#include <QObject>
#include <QString>

// One state of the notices page. No state tells whether more pages follow: the end flag
// stays inside the controller. States have no equality.
struct NotificationsState
{
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(int itemCount READ itemCount)

public:
    enum Kind { Initial, Loading, LoadingMore, Success, Error };
    Q_ENUM(Kind)

    Kind kind = Initial;
    QList<Notification> items; // LoadingMore, Success: every notice held, in arrival order
    QString message;           // Error

    int itemCount() const { return int(items.size()); }

    static NotificationsState initial() { return {}; }
    static NotificationsState loading();
    static NotificationsState loadingMore(QList<Notification> items);
    static NotificationsState success(QList<Notification> items);
    static NotificationsState error(QString message);
};
