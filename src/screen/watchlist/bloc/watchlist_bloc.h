#pragma once
#include "core/paging/shelf_bloc.h"
#include "screen/watchlist/bloc/watchlist_event.h"
#include "screen/watchlist/bloc/watchlist_state.h"

#include <QtQml/qqmlregistration.h>

class VideoRepository;

// The watchlist calls, bound to VideoRepository by the registry and to fakes by tests.
struct WatchlistCalls
{
    std::function<QCoro::Task<DataState<QList<Post>>>(int page)> getWatchList;
    std::function<QCoro::Task<DataState<NoData>>(qint64 postId, QString action)> updateWatchList;

    static WatchlistCalls over(VideoRepository *repository);
};

// The watchlist, page by page: a later page adds only titles not shown yet, and only an
// empty page or one with no new title ends it. Clear all removes page 1 title by title
// until page 1 comes back empty; a title that comes back after its removal was accepted
// stops it with an error, so a service that keeps the titles cannot hold it in a loop.
class WatchlistBloc : public ShelfBloc<WatchlistState, Post>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(WatchlistState state READ state NOTIFY stateChanged)
    Q_PROPERTY(PagedListModel *items READ items CONSTANT)

public:
    explicit WatchlistBloc(WatchlistCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void load() { add(WatchlistLoadEvent{}); }
    Q_INVOKABLE void loadMore() { add(WatchlistLoadMoreEvent{}); }
    Q_INVOKABLE void remove(qint64 postId) { add(WatchlistDeleteEvent{postId}); }
    Q_INVOKABLE void clearAll() { add(WatchlistClearAllEvent{}); }
    Q_INVOKABLE void clearFeedback() { add(WatchlistClearFeedbackEvent{}); }

private:
    QCoro::Task<> onWatchlistLoad(WatchlistLoadEvent);
    QCoro::Task<> onWatchlistLoadMore(WatchlistLoadMoreEvent);
    QCoro::Task<> onWatchlistDelete(WatchlistDeleteEvent event);
    QCoro::Task<> onWatchlistClearAll(WatchlistClearAllEvent);
    void onWatchlistClearFeedback(WatchlistClearFeedbackEvent);
    // After a failed step of clear all: page 1 again, without a loading state.
    QCoro::Task<> reloadAfterPartialClear();

    WatchlistCalls m_calls;
};
