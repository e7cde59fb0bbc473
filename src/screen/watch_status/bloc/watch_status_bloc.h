#pragma once
#include "core/bloc.h"
#include "core/paging/paged_feed.h"
#include "core/paging/waiting_steps.h"
#include "data/remote/model/videos/post.h"
#include "screen/watch_status/bloc/watch_status_event.h"
#include "screen/watch_status/bloc/watch_status_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

class UserRepository;

// The two shelf calls, in the repository's shapes. The registry binds them to
// UserRepository; tests bind fakes.
struct WatchStatusCalls
{
    std::function<QCoro::Task<DataState<QList<Post>>>(QString segment, int page)> getWatchStatusPosts;
    std::function<QCoro::Task<DataState<NoData>>(QString segment, qint64 postId)> deleteWatchStatusPost;

    static WatchStatusCalls over(UserRepository *repository);
};

// The three watch-status shelves, one shown at a time, paged. An answer for a shelf that is
// no longer shown is dropped.
class WatchStatusBloc : public Bloc<WatchStatusState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(WatchStatusState state READ state NOTIFY stateChanged)
    // The shown shelf's posts as rows: a first page resets it, a later page is inserted.
    Q_PROPERTY(PagedListModel *posts READ posts CONSTANT)

public:
    explicit WatchStatusBloc(WatchStatusCalls calls, QObject *parent = nullptr);

    PagedListModel *posts() const { return m_feed.model(); }
    WatchStatusFilter currentFilter() const { return m_filter; }

    // filter: a WatchStatusFilter, or anything else (undefined) for the current shelf.
    Q_INVOKABLE void load(const QVariant &filter = QVariant());
    Q_INVOKABLE void selectFilter(int filter);
    Q_INVOKABLE void loadMore() { add(WatchStatusLoadMoreEvent{}); }
    Q_INVOKABLE void deletePost(qint64 postId) { add(WatchStatusDeleteEvent{postId}); }
    Q_INVOKABLE void clearFeedback() { add(WatchStatusClearFeedbackEvent{}); }

private:
    QCoro::Task<> onWatchStatusLoad(WatchStatusLoadEvent event);
    QCoro::Task<> onWatchStatusSelectFilter(WatchStatusSelectFilterEvent event);
    QCoro::Task<> onWatchStatusLoadMore(WatchStatusLoadMoreEvent);
    QCoro::Task<> onWatchStatusDelete(WatchStatusDeleteEvent event);
    void onWatchStatusClearFeedback(WatchStatusClearFeedbackEvent);

    QCoro::Task<> startOver();
    QCoro::Task<> fetch(Paging::Request request);
    void runWaitingStep();

    WatchStatusCalls m_calls;
    PagedFeed<Post> m_feed;
    WatchStatusFilter m_filter = WatchStatusFilter::notWatched;
    // Grows with every switch of shelf or reload; a removal answered after one is dropped.
    quint64 m_shelfGeneration = 0;
    WaitingSteps m_waitingSteps;
};
