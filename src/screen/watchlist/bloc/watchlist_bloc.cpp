/*
 * Connects the watchlist's events to the shared shelf logic and adds the clearing of the whole
 * list. Loading, paging, single removal and feedback go straight to the base class, which gets its
 * fetch and remove functions in the constructor. Clear all runs its own loop through m_calls:
 * fetch page 1, remove its titles one after another, and fetch again until the page is empty or a
 * step fails.
 */
#include "screen/watchlist/bloc/watchlist_bloc.h"

#include "config/generic_error.h"
#include "repository/video_repository.h"

#include <QSet>

namespace {
// A short page goes on; a later page keeps only new titles and ends paging when it has none.
constexpr PagingRules watchlistPaging{0, true, true};

qint64 postIdOf(const Post &post) { return post.id; }

const QString &somethingWentWrong()
{
    static const QString text = genericErrorText();
    return text;
}
} // namespace

// The lambdas keep the raw pointer, so the repository must outlive every copy of these calls.
WatchlistCalls WatchlistCalls::over(VideoRepository *repository)
{
    WatchlistCalls calls;
    calls.getWatchList = [repository](int page) { return repository->getWatchList(page); };
    calls.updateWatchList = [repository](qint64 postId, QString action) {
        return repository->updateWatchList(postId, std::move(action));
    };
    return calls;
}

// The base is initialised before m_calls, so it has to copy from calls; moving there would leave
// m_calls with empty functions.
WatchlistBloc::WatchlistBloc(WatchlistCalls calls, QObject *parent)
    : ShelfBloc(
        watchlistPaging, &postIdOf, calls.getWatchList,
        [remove = calls.updateWatchList](qint64 postId) { return remove(postId, QStringLiteral("remove")); }, parent),
      m_calls(std::move(calls))
{
    on(&WatchlistBloc::onWatchlistLoad);
    on(&WatchlistBloc::onWatchlistLoadMore);
    on(&WatchlistBloc::onWatchlistDelete);
    on(&WatchlistBloc::onWatchlistClearAll);
    on(&WatchlistBloc::onWatchlistClearFeedback);
}

QCoro::Task<> WatchlistBloc::onWatchlistLoad(WatchlistLoadEvent) { co_await loadFirst(); }

QCoro::Task<> WatchlistBloc::onWatchlistLoadMore(WatchlistLoadMoreEvent) { co_await loadNext(); }

QCoro::Task<> WatchlistBloc::onWatchlistDelete(WatchlistDeleteEvent event) { co_await removeOne(event.postId); }

void WatchlistBloc::onWatchlistClearFeedback(WatchlistClearFeedbackEvent) { dropFeedback(); }

QCoro::Task<> WatchlistBloc::onWatchlistClearAll(WatchlistClearAllEvent event)
{
    // On true this run ends, and the callback starts the handler afresh, so the state is read only
    // after this point.
    if (waitForFurtherPage([this, event] {
            spawn(onWatchlistClearAll(event));
            return true;
        }))
        co_return;
    // Taken before isClearingAll is set; the failure states below are built from this snapshot,
    // not from the clearing state.
    const WatchlistState start = state();
    if (!start.isSuccess() || start.isBusy() || start.posts.isEmpty())
        co_return;
    WatchlistState::Changes clearing;
    clearing.isClearingAll = true;
    emitState(start.copyWith(clearing));

    const BlocGuard alive = guard();
    // Ids whose removal was accepted in this run. A full round adds at least one new id or stops,
    // so a service that keeps its titles cannot make the loop endless.
    QSet<qint64> removed;
    for (;;) {
        // Always page 1, because removals move later titles forward: at 20 a page, once the first
        // 20 are gone, titles 21 to 40 are page 1, and asking for page 2 would skip them.
        QCoro::Task<DataState<QList<Post>>> pending = m_calls.getWatchList(1);
        const DataState<QList<Post>> first = co_await std::move(pending);
        // The bloc may be gone after an await, so the guard is checked before any member is
        // touched.
        if (!alive)
            co_return;
        if (first.isError()) {
            emitState(failedFrom(start, first.message()));
            co_return;
        }
        // A success without data is treated like an empty page and ends the run as cleared.
        const QList<Post> page = first.data().value_or(QList<Post>());
        if (page.isEmpty()) {
            showEmptied(QStringLiteral("همه علاقه\u200cمندی\u200cها حذف شدند"));
            co_return;
        }
        for (const Post &post : page) {
            // Accepted before and still there: the service does not remove it.
            const bool kept = removed.contains(post.id);
            QString error;
            // If page 1 was 4 and 9, both accepted, and now returns 9, no second removal is sent;
            // the run stops with the generic error.
            if (!kept) {
                QCoro::Task<DataState<NoData>> removal = m_calls.updateWatchList(post.id, QStringLiteral("remove"));
                const DataState<NoData> answer = co_await std::move(removal);
                if (!alive)
                    co_return;
                if (answer.isSuccess()) {
                    removed.insert(post.id);
                    continue;
                }
                error = answer.message();
            } else {
                error = somethingWentWrong();
            }
            emitState(failedFrom(start, error));
            // Earlier titles may already be removed while the snapshot still lists them, so the
            // list is fetched again after the error is emitted.
            co_await reloadAfterPartialClear();
            co_return;
        }
    }
}

QCoro::Task<> WatchlistBloc::reloadAfterPartialClear() { co_await reloadQuietly(); }
