/*
 * Shows one watch-status shelf at a time, pages through it and removes titles from it. Loads and
 * shelf switches meet in startOver, which drops older work before fetch asks for page one; later
 * pages come through the same fetch. m_feed holds the posts and m_filter the shelf they belong to.
 * Removals asked for while a later page loads wait in m_waitingSteps, and runWaitingStep takes
 * them up after a page or a removal has been answered.
 */
#include "screen/watch_status/bloc/watch_status_bloc.h"

#include "core/route_extra.h"
#include "repository/user_repository.h"

#include <algorithm>

namespace {
// A page under 20 titles is the last; titles a later page repeats are shown again.
constexpr PagingRules shelfPaging{20, false, false, false};

qint64 postIdOf(const Post &post) { return post.id; }
} // namespace

// The repository is held as a plain pointer and must outlive these calls.
WatchStatusCalls WatchStatusCalls::over(UserRepository *repository)
{
    WatchStatusCalls calls;
    calls.getWatchStatusPosts = [repository](QString segment, int page) {
        return repository->getWatchStatusPosts(std::move(segment), page);
    };
    calls.deleteWatchStatusPost = [repository](QString segment, qint64 postId) {
        return repository->deleteWatchStatusPost(std::move(segment), postId);
    };
    return calls;
}

WatchStatusBloc::WatchStatusBloc(WatchStatusCalls calls, QObject *parent)
    : Bloc(WatchStatusState::initial(), parent), m_calls(std::move(calls)),
      m_feed(shelfPaging, &postIdOf, new PagedListModel(this))
{
    on(&WatchStatusBloc::onWatchStatusLoad);
    on(&WatchStatusBloc::onWatchStatusSelectFilter);
    on(&WatchStatusBloc::onWatchStatusLoadMore);
    on(&WatchStatusBloc::onWatchStatusDelete);
    on(&WatchStatusBloc::onWatchStatusClearFeedback);
}

void WatchStatusBloc::load(const QVariant &filter)
{
    WatchStatusLoadEvent event;
    event.filter = watchStatusFilterFromExtra(filter);
    add(event);
}

void WatchStatusBloc::selectFilter(int filter)
{
    // The number comes from QML, so it is checked before the cast; one outside 0 to watched is
    // ignored.
    if (filter < 0 || filter > int(WatchStatusFilter::watched))
        return;
    add(WatchStatusSelectFilterEvent{WatchStatusFilter(filter)});
}

QCoro::Task<> WatchStatusBloc::onWatchStatusLoad(WatchStatusLoadEvent event)
{
    // Without a named shelf m_filter stays, which makes this a reload of the current one.
    if (event.filter)
        m_filter = *event.filter;
    co_await startOver();
}

QCoro::Task<> WatchStatusBloc::onWatchStatusSelectFilter(WatchStatusSelectFilterEvent event)
{
    // Clicking the shown tab does nothing once its posts are there, but after an error it loads
    // the shelf again.
    if (event.filter == m_filter && state().isSuccess())
        co_return;
    m_filter = event.filter;
    co_await startOver();
}

QCoro::Task<> WatchStatusBloc::onWatchStatusLoadMore(WatchStatusLoadMoreEvent)
{
    if (state().kind == WatchStatusKinds::Loading || state().kind == WatchStatusKinds::LoadingMore)
        co_return;
    const std::optional<Paging::Request> next = m_feed.startNext();
    if (!next)
        co_return;
    emitState(WatchStatusState::loadingMore(m_feed.items(), m_filter));
    co_await fetch(*next);
}

QCoro::Task<> WatchStatusBloc::startOver()
{
    // A new generation: pages still on their way for any shelf are dropped.
    const Paging::Request first = m_feed.startOver();
    // Raised so that a removal still on its way can tell its shelf was replaced. The waiting
    // removals are cleared with it, since they were asked for on the old contents.
    ++m_shelfGeneration;
    m_waitingSteps.clear();
    emitState(WatchStatusState::loading(m_filter));
    co_await fetch(first);
}

QCoro::Task<> WatchStatusBloc::fetch(Paging::Request ask)
{
    QCoro::Task<DataState<QList<Post>>> pending =
        m_calls.getWatchStatusPosts(watchStatusFilterSegment(m_filter), ask.page);
    QCoro::Task<PageOutcome> taking = m_feed.fetch(ask, std::move(pending), guard());
    const PageOutcome outcome = co_await std::move(taking);
    switch (outcome.kind) {
        case PageOutcome::Stale:
            co_return;
        case PageOutcome::FirstPageFailed:
            emitState(WatchStatusState::error(outcome.message, m_filter));
            co_return;
        case PageOutcome::LaterPageFailed: {
            WatchStatusState kept = WatchStatusState::success(m_feed.items(), m_filter, m_feed.hasMore());
            kept.laterPageFailed = true;
            emitState(kept);
            // A waiting removal needs the page request to be over, not to have succeeded, so it
            // runs here too.
            runWaitingStep();
            co_return;
        }
        case PageOutcome::Added:
            emitState(WatchStatusState::success(m_feed.items(), m_filter, m_feed.hasMore()));
            runWaitingStep();
    }
}

// Lets a waiting step go only when the removal handler would accept it: in Success with no other
// removal running. Each finished removal calls this again, so waiting ones run one after another.
void WatchStatusBloc::runWaitingStep()
{
    if (state().isSuccess() && !state().deletingPostId)
        m_waitingSteps.runNext();
}

QCoro::Task<> WatchStatusBloc::onWatchStatusDelete(WatchStatusDeleteEvent event)
{
    // A title without an id is never sent: the service would take it for the whole shelf.
    if (event.postId <= 0)
        co_return;
    if (state().kind == WatchStatusKinds::LoadingMore) {
        // The event is captured by value because the step runs after this handler has returned. It
        // looks the title up again at that time: if title 7 was asked for twice, the step run
        // after its removal finds it gone and returns false, while true means a removal was
        // started.
        m_waitingSteps.add([this, event] {
            const QList<Post> &held = m_feed.items();
            if (std::none_of(held.begin(), held.end(), [&](const Post &post) { return post.id == event.postId; }))
                return false;
            spawn(onWatchStatusDelete(event));
            return true;
        });
        co_return;
    }
    // While a first page loads, after an error or during another removal, the request is dropped
    // rather than kept waiting.
    if (!state().isSuccess() || state().deletingPostId)
        co_return;
    // Kept to compare after the wait: if this is 3 and the user switches shelves, the member
    // becomes 4 and the answer changes neither feed nor state.
    const quint64 generation = m_shelfGeneration;
    const WatchStatusFilter filter = m_filter;
    emitState(state().copyWith(event.postId, false, std::nullopt, true, std::nullopt));

    const BlocGuard alive = guard();
    QCoro::Task<DataState<NoData>> pending =
        m_calls.deleteWatchStatusPost(watchStatusFilterSegment(filter), event.postId);
    const DataState<NoData> answer = co_await std::move(pending);
    if (!alive || generation != m_shelfGeneration)
        co_return;

    if (answer.isError()) {
        // Rebuilt from the feed, which still holds the title because nothing is taken out before
        // the service agrees.
        WatchStatusState back = WatchStatusState::success(m_feed.items(), m_filter, m_feed.hasMore());
        emitState(back.copyWith(std::nullopt, true, answer.message(), false, true));
    } else {
        // Matches by id, which repeated rows of one title share.
        m_feed.removeIf([&](const Post &post) { return post.id == event.postId; });
        emitState(WatchStatusState::success(m_feed.items(), m_filter, m_feed.hasMore()));
    }
    runWaitingStep();
}

void WatchStatusBloc::onWatchStatusClearFeedback(WatchStatusClearFeedbackEvent)
{
    // In other kinds the request is ignored, so a loading or error state is not emitted again.
    if (state().isSuccess())
        emitState(state().copyWith(std::nullopt, false, std::nullopt, true, std::nullopt));
}
