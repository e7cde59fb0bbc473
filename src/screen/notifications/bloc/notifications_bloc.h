#pragma once
#include "core/bloc.h"
#include "core/paging/paged_feed.h"
#include "screen/notifications/bloc/notifications_event.h"
#include "screen/notifications/bloc/notifications_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class AppRepository;

// The notices request, bound to AppRepository by the registry and to fakes by tests.
struct NotificationsCalls
{
    std::function<QCoro::Task<DataState<QList<Notification>>>(int page)> getAllNotifications;

    static NotificationsCalls over(AppRepository *repository);
};

// The notices, page by page; only an empty page ends them. The first page that arrives
// clears the unread mark of the header.
class NotificationsBloc : public Bloc<NotificationsState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(NotificationsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(PagedListModel *items READ items CONSTANT)

public:
    explicit NotificationsBloc(NotificationsCalls calls, QObject *parent = nullptr);

    PagedListModel *items() const { return m_feed.model(); }
    bool reachedEnd() const { return m_feed.reachedEnd(); }

    Q_INVOKABLE void load() { add(NotificationsLoadEvent{}); }
    Q_INVOKABLE void loadMore() { add(NotificationsLoadMoreEvent{}); }
    // A notice's age in minutes as its card shows it.
    Q_INVOKABLE QString formatDiffTime(qint64 minutes) const;

private:
    QCoro::Task<> onNotificationsLoad(NotificationsLoadEvent);
    QCoro::Task<> onNotificationsLoadMore(NotificationsLoadMoreEvent);
    QCoro::Task<> fetch(Paging::Request request);

    NotificationsCalls m_calls;
    PagedFeed<Notification> m_feed;
};

// "همین الان", or the age in whole minutes, hours, days, months or years (each division
// truncating) with Latin digits.
QString formatDiffTime(qint64 minutes);
