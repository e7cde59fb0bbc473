#pragma once
#include "config/cancel_token.h"
#include "core/bloc.h"
#include "core/paging/paged_feed.h"
#include "data/remote/model/videos/post.h"
#include "screen/search/bloc/search_event.h"
#include "screen/search/bloc/search_state.h"
#include "screen/search/search_filters.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class VideoRepository;

// The search request, bound to VideoRepository by the registry and to fakes by tests.
struct SearchCalls
{
    std::function<QCoro::Task<DataState<QList<Post>>>(QString query, CancelToken cancelToken, int page,
                                                      SearchFilters filters)>
        search;

    static SearchCalls over(VideoRepository *repository);
};

// The search page's controller: a typed query, the advanced filters and the order become
// paged searches. A new search cancels the one in flight; answers of a search that was
// replaced or reset are dropped.
class SearchBloc : public Bloc<SearchState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(SearchState state READ state NOTIFY stateChanged)
    // The results as rows: a new search resets it, a later page is inserted.
    Q_PROPERTY(PagedListModel *posts READ posts CONSTANT)
    Q_PROPERTY(SearchFilters filters READ filters NOTIFY filtersChanged)

public:
    explicit SearchBloc(SearchCalls calls, QObject *parent = nullptr);

    PagedListModel *posts() const { return m_feed.model(); }
    const SearchFilters &filters() const { return m_filters; }
    const QString &query() const { return m_query; }
    bool isFilterSearch() const { return m_isFilterSearch; }
    bool isFetching() const { return m_feed.paging().inFlight(); }
    bool hasReachedEnd() const { return m_feed.reachedEnd(); }
    int page() const { return m_feed.paging().pagesReceived(); }

    // A typed query is searched from two characters on, spaces around not counted.
    static constexpr int minQueryLength = 2;
    Q_INVOKABLE static bool isQuery(const QString &text) { return text.trimmed().size() >= minQueryLength; }

    Q_INVOKABLE void reset() { add(SearchResetEvent{}); }
    Q_INVOKABLE void resetWithFilters(const SearchFilters &filters) { add(SearchResetEvent{filters}); }
    Q_INVOKABLE void search(const QString &query) { add(SearchQueryEvent{query}); }
    Q_INVOKABLE void submitFilters(const QString &query, const SearchFilters &filters)
    {
        add(SearchFiltersSubmitEvent{query, filters});
    }
    Q_INVOKABLE void changeOrder(const QString &orderBy) { add(SearchOrderChangedEvent{orderBy}); }
    Q_INVOKABLE void loadMore() { add(SearchLoadMoreEvent{}); }

Q_SIGNALS:
    void filtersChanged();

protected:
    void onClose() override;

private:
    void onSearchReset(SearchResetEvent event);
    QCoro::Task<> onSearchQuery(SearchQueryEvent event);
    QCoro::Task<> onSearchFiltersSubmit(SearchFiltersSubmitEvent event);
    QCoro::Task<> onSearchOrderChanged(SearchOrderChangedEvent event);
    QCoro::Task<> onSearchLoadMore(SearchLoadMoreEvent);

    bool hasSomethingToSearch() const;
    void setFilters(const SearchFilters &filters);
    void cancelInFlight();
    QCoro::Task<> startSearch();
    QCoro::Task<> fetch(Paging::Request request);

    SearchCalls m_calls;
    PagedFeed<Post> m_feed;
    QString m_query;
    SearchFilters m_filters;
    bool m_isFilterSearch = false;
    std::optional<CancelToken> m_cancelToken;
};
