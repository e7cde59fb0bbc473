/*
 * Drives the paged list of watched entries through events that the constructor ties to their
 * handlers. Loading, further pages and single removals are passed to the ShelfBloc base, which
 * receives the calls and the paging rules. Clearing everything is handled here: it marks the state
 * busy, sends one request, then shows either the emptied list or the earlier state with an error.
 * Two free functions shape the time-left text and pick the column count.
 */
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"

#include "repository/video_repository.h"

namespace {
// A page under 20 ends; repeats are kept.
constexpr PagingRules recentlyViewedPaging{20, false, false};

qint64 entryPostId(const PlayStatus &entry) { return entry.post.id; }
} // namespace

RecentlyViewedCalls RecentlyViewedCalls::over(VideoRepository *repository)
{
    // The lambdas keep the raw pointer, so the repository must outlive whoever holds these calls.
    RecentlyViewedCalls calls;
    calls.getRecentlyViewed = [repository](int page) { return repository->getRecentlyViewed(page); };
    calls.deleteRecentlyViewed = [repository](qint64 id) { return repository->deleteRecentlyViewed(id); };
    return calls;
}

// The base is built before m_calls, so it copies its two functions out of calls before the rest is
// moved.
RecentlyViewedBloc::RecentlyViewedBloc(RecentlyViewedCalls calls, QObject *parent)
    : ShelfBloc(recentlyViewedPaging, &entryPostId, calls.getRecentlyViewed, calls.deleteRecentlyViewed, parent),
      m_calls(std::move(calls))
{
    on(&RecentlyViewedBloc::onRecentlyViewedLoad);
    on(&RecentlyViewedBloc::onRecentlyViewedLoadMore);
    on(&RecentlyViewedBloc::onRecentlyViewedDelete);
    on(&RecentlyViewedBloc::onRecentlyViewedClearAll);
    on(&RecentlyViewedBloc::onRecentlyViewedClearFeedback);
}

QString RecentlyViewedBloc::remainingLabel(const QString &remainingTime) const
{
    // Without the leading :: the name would resolve to this member, which would call itself
    // without end.
    return ::remainingLabel(remainingTime);
}

int RecentlyViewedBloc::columnsFor(double width) const { return recentlyViewedColumns(width); }

QCoro::Task<> RecentlyViewedBloc::onRecentlyViewedLoad(RecentlyViewedLoadEvent) { co_await loadFirst(); }

QCoro::Task<> RecentlyViewedBloc::onRecentlyViewedLoadMore(RecentlyViewedLoadMoreEvent) { co_await loadNext(); }

QCoro::Task<> RecentlyViewedBloc::onRecentlyViewedDelete(RecentlyViewedDeleteEvent event)
{
    co_await removeOne(event.postId);
}

void RecentlyViewedBloc::onRecentlyViewedClearFeedback(RecentlyViewedClearFeedbackEvent) { dropFeedback(); }

QCoro::Task<> RecentlyViewedBloc::onRecentlyViewedClearAll(RecentlyViewedClearAllEvent event)
{
    // When this returns true the handler ends and leaves the lambda to start the whole clearing
    // again later, so the checks below then run on the state of that moment.
    if (waitForFurtherPage([this, event] {
            spawn(onRecentlyViewedClearAll(event));
            return true;
        }))
        co_return;
    const RecentlyViewedState start = state();
    if (!start.isSuccess() || start.isBusy() || start.items.isEmpty())
        co_return;
    RecentlyViewedState::Changes clearing;
    clearing.isClearingAll = true;
    emitState(start.copyWith(clearing));
    // Taken before the wait, because the bloc may be gone when the answer arrives; no member may
    // be touched until it is checked.
    const BlocGuard alive = guard();
    QCoro::Task<DataState<NoData>> pending = m_calls.deleteRecentlyViewed(0);
    const DataState<NoData> answer = co_await std::move(pending);
    if (!alive)
        co_return;
    if (answer.isError()) {
        // start was copied before isClearingAll was set, so building on it also ends the busy
        // state.
        emitState(failedFrom(start, answer.message()));
        co_return;
    }
    showEmptied(QStringLiteral("همه مشاهده\u200cهای اخیر حذف شدند"));
}

QString remainingLabel(const QString &remainingTime)
{
    const QString text = remainingTime.trimmed();
    // An empty time stays empty instead of becoming the suffix alone.
    if (text.isEmpty() || text.contains(QStringLiteral("باقی")))
        return text;
    return text + QStringLiteral(" باقی مانده");
}

int recentlyViewedColumns(double width)
{
    // The widest limit has to come first: in the reverse order a width of 1400 would already stop
    // at 2 columns.
    if (width >= 1400)
        return 4;
    if (width >= 1000)
        return 3;
    if (width >= 700)
        return 2;
    return 1;
}
