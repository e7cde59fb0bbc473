/*
 * Loads the notices page by page and reports each step as a state. Both handlers ask m_feed for a
 * request, emit a waiting state and hand the request to fetch(), which turns the feed's outcome
 * into the next state. The feed owns the list and the paging position; the states only carry its
 * items along.
 */
#include "screen/notifications/bloc/notifications_bloc.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"

namespace {
// Only an empty page ends; short pages and repeats go on, and nothing is filtered.
constexpr PagingRules noticePaging{0, false, false};

// Notices have no ids: the paging rules keep every one.
qint64 noId(const Notification &) { return 0; }
} // namespace

NotificationsCalls NotificationsCalls::over(AppRepository *repository)
{
    NotificationsCalls calls;
    calls.getAllNotifications = [repository](int page) { return repository->getAllNotifications(page); };
    return calls;
}

// The list model is a child of this bloc, so the pointer that QML reads as a constant stays valid
// as long as the bloc does.
NotificationsBloc::NotificationsBloc(NotificationsCalls calls, QObject *parent)
    : Bloc(NotificationsState::initial(), parent), m_calls(std::move(calls)),
      m_feed(noticePaging, &noId, new PagedListModel(this))
{
    on(&NotificationsBloc::onNotificationsLoad);
    on(&NotificationsBloc::onNotificationsLoadMore);
}

// The leading :: picks the free function; without it the method would call itself without end.
QString NotificationsBloc::formatDiffTime(qint64 minutes) const { return ::formatDiffTime(minutes); }

QCoro::Task<> NotificationsBloc::onNotificationsLoad(NotificationsLoadEvent)
{
    // A new generation: the answer to anything asked before is dropped.
    const Paging::Request first = m_feed.startOver();
    emitState(NotificationsState::loading());
    co_await fetch(first);
}

QCoro::Task<> NotificationsBloc::onNotificationsLoadMore(NotificationsLoadMoreEvent)
{
    // Scrolling can ask many times in a row; while a page is out, further requests are dropped
    // here, not queued.
    if (state().kind == NotificationsKinds::Loading || state().kind == NotificationsKinds::LoadingMore)
        co_return;
    const std::optional<Paging::Request> next = m_feed.startNext();
    if (!next)
        co_return;
    emitState(NotificationsState::loadingMore(m_feed.items()));
    co_await fetch(*next);
}

QCoro::Task<> NotificationsBloc::fetch(Paging::Request ask)
{
    QCoro::Task<PageOutcome> taking = m_feed.fetch(ask, m_calls.getAllNotifications(ask.page), guard());
    const PageOutcome outcome = co_await std::move(taking);
    switch (outcome.kind) {
        // A newer load has replaced this request and will emit its own state, so nothing may be
        // emitted here.
        case PageOutcome::Stale:
            co_return;
        case PageOutcome::FirstPageFailed:
            emitState(NotificationsState::error(outcome.message));
            co_return;
        // The notices already held stay on screen. The kind goes back to Success, which lets the
        // next loadMore() pass its check and ask again.
        case PageOutcome::LaterPageFailed:
            emitState(NotificationsState::success(m_feed.items(), true));
            co_return;
        case PageOutcome::Added:
            // Later pages leave the unread mark alone, so one that arrives after the first page
            // cannot clear a mark set in between.
            if (ask.first)
                TempDb::setHaveUnreadNotif(false);
            emitState(NotificationsState::success(m_feed.items()));
    }
}

// Each unit is cut from the one before, with months of 30 days and years of 12 such months: 100000
// minutes are 1666 hours, 69 days, so 2 months. A year therefore starts at 360 days. Zero and
// negative ages, as from a clock that runs behind, read as just now.
QString formatDiffTime(qint64 minutes)
{
    if (minutes <= 0)
        return QStringLiteral("همین الان");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" دقیقه پیش");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral(" ساعت پیش");
    const qint64 days = hours / 24;
    if (days < 30)
        return QString::number(days) + QStringLiteral(" روز پیش");
    const qint64 months = days / 30;
    if (months < 12)
        return QString::number(months) + QStringLiteral(" ماه پیش");
    return QString::number(months / 12) + QStringLiteral(" سال پیش");
}
