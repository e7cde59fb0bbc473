/*
 * Builds the states of the notices page, each from a default state with only the fields of its
 * kind filled in, so nothing carries over from the state before.
 */
#include "screen/notifications/bloc/notifications_state.h"

NotificationsState NotificationsState::loading()
{
    NotificationsState state;
    state.kind = NotificationsKinds::Loading;
    return state;
}

// Keeps the held items, so itemCount does not drop to 0 as it does in loading().
NotificationsState NotificationsState::loadingMore(QList<Notification> items)
{
    NotificationsState state;
    state.kind = NotificationsKinds::LoadingMore;
    state.items = std::move(items);
    return state;
}

NotificationsState NotificationsState::success(QList<Notification> items, bool laterPageFailed)
{
    NotificationsState state;
    state.kind = NotificationsKinds::Success;
    state.items = std::move(items);
    state.laterPageFailed = laterPageFailed;
    return state;
}

NotificationsState NotificationsState::error(QString message)
{
    NotificationsState state;
    state.kind = NotificationsKinds::Error;
    state.message = std::move(message);
    return state;
}
