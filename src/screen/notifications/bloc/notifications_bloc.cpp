#include "screen/notifications/bloc/notifications_bloc.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"

namespace {
// Only an empty page ends; short pages and repeats go on, and nothing is filtered.
constexpr PagingRules noticePaging{0, false, false};
} // namespace

NotificationsCalls NotificationsCalls::over(AppRepository *repository)
{
    NotificationsCalls calls;
    calls.getAllNotifications = [repository](int page) { return repository->getAllNotifications(page); };
    return calls;
}

NotificationsBloc::NotificationsBloc(NotificationsCalls calls, QObject *parent)
    : Bloc(NotificationsState::initial(), parent), m_calls(std::move(calls)), m_model(new PagedListModel(this)),
      m_paging(noticePaging)
{
    on(&NotificationsBloc::onNotificationsLoad);
    on(&NotificationsBloc::onNotificationsLoadMore);
}

QString NotificationsBloc::formatDiffTime(qint64 minutes) const
{
    return ::formatDiffTime(minutes);
}

QCoro::Task<> NotificationsBloc::onNotificationsLoad(NotificationsLoadEvent)
{
    // A new generation: the answer to anything asked before is dropped.
    const Paging::Request first = m_paging.startFirst();
    m_items.clear();
    if (m_model->count() > 0)
        m_model->replace({});
    emitState(NotificationsState::loading());
    co_await fetch(first);
}

QCoro::Task<> NotificationsBloc::onNotificationsLoadMore(NotificationsLoadMoreEvent)
{
    if (state().kind == NotificationsKinds::Loading || state().kind == NotificationsKinds::LoadingMore)
        co_return;
    const std::optional<Paging::Request> next = m_paging.startNext();
    if (!next)
        co_return;
    emitState(NotificationsState::loadingMore(m_items));
    co_await fetch(*next);
}

QCoro::Task<> NotificationsBloc::fetch(Paging::Request ask)
{
    const BlocGuard alive = guard();
    QCoro::Task<DataState<QList<Notification>>> pending = m_calls.getAllNotifications(ask.page);
    const DataState<QList<Notification>> answer = co_await std::move(pending);
    if (!alive)
        co_return;
    if (answer.isError()) {
        if (!m_paging.failed(ask))
            co_return;
        emitState(ask.first ? NotificationsState::error(answer.message()) : NotificationsState::success(m_items, true));
        co_return;
    }
    const QList<Notification> page = answer.data().value_or(QList<Notification>());
    // Notices have no ids: the paging rules keep every one.
    const std::optional<QList<Notification>> added = m_paging.take(ask, page, [](const Notification &) { return 0; });
    if (!added)
        co_return;
    if (ask.first) {
        m_items = *added;
        m_model->replace(PagedListModel::rowsOf(*added));
        TempDb::setHaveUnreadNotif(false);
    } else {
        m_items.append(*added);
        m_model->append(PagedListModel::rowsOf(*added));
    }
    emitState(NotificationsState::success(m_items));
}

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
