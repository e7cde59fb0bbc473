#include "screen/notifications/bloc/notifications_state.h"

NotificationsState NotificationsState::loading()
{
    NotificationsState state;
    state.kind = Loading;
    return state;
}

NotificationsState NotificationsState::loadingMore(QList<Notification> items)
{
    NotificationsState state;
    state.kind = LoadingMore;
    state.items = std::move(items);
    return state;
}

NotificationsState NotificationsState::success(QList<Notification> items)
{
    NotificationsState state;
    state.kind = Success;
    state.items = std::move(items);
    return state;
}

NotificationsState NotificationsState::error(QString message)
{
    NotificationsState state;
    state.kind = Error;
    state.message = std::move(message);
    return state;
}
