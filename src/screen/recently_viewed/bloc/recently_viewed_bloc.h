#pragma once
#include "core/paging/shelf_bloc.h"
#include "screen/recently_viewed/bloc/recently_viewed_event.h"
#include "screen/recently_viewed/bloc/recently_viewed_state.h"

#include <QtQml/qqmlregistration.h>

class VideoRepository;

// The recently viewed calls, bound to VideoRepository by the registry and to fakes by tests.
struct RecentlyViewedCalls
{
    std::function<QCoro::Task<DataState<QList<PlayStatus>>>(int page)> getRecentlyViewed;
    // The id of one title, or 0 for every entry.
    std::function<QCoro::Task<DataState<NoData>>(qint64 id)> deleteRecentlyViewed;

    static RecentlyViewedCalls over(VideoRepository *repository);
};

// Recently viewed entries, page by page, repeats kept; a page under 20 ends the paging.
// Only clear all sends the id 0: a single removal for an entry without an id sends nothing.
class RecentlyViewedBloc : public ShelfBloc<RecentlyViewedState, PlayStatus>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(RecentlyViewedState state READ state NOTIFY stateChanged)
    Q_PROPERTY(PagedListModel *items READ items CONSTANT)

public:
    explicit RecentlyViewedBloc(RecentlyViewedCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void load() { add(RecentlyViewedLoadEvent{}); }
    Q_INVOKABLE void loadMore() { add(RecentlyViewedLoadMoreEvent{}); }
    Q_INVOKABLE void remove(qint64 postId) { add(RecentlyViewedDeleteEvent{postId}); }
    Q_INVOKABLE void clearAll() { add(RecentlyViewedClearAllEvent{}); }
    Q_INVOKABLE void clearFeedback() { add(RecentlyViewedClearFeedbackEvent{}); }
    // The time-left line of a card: trimmed, with " باقی مانده" unless it says "باقی".
    Q_INVOKABLE QString remainingLabel(const QString &remainingTime) const;
    // Grid columns for a width: 4 from 1400, 3 from 1000, 2 from 700, else 1.
    Q_INVOKABLE int columnsFor(double width) const;

private:
    QCoro::Task<> onRecentlyViewedLoad(RecentlyViewedLoadEvent);
    QCoro::Task<> onRecentlyViewedLoadMore(RecentlyViewedLoadMoreEvent);
    QCoro::Task<> onRecentlyViewedDelete(RecentlyViewedDeleteEvent event);
    QCoro::Task<> onRecentlyViewedClearAll(RecentlyViewedClearAllEvent);
    void onRecentlyViewedClearFeedback(RecentlyViewedClearFeedbackEvent);

    RecentlyViewedCalls m_calls;
};

QString remainingLabel(const QString &remainingTime);
int recentlyViewedColumns(double width);
