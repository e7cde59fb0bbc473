#include "screen/search/bloc/search_bloc.h"

#include "repository/video_repository.h"

namespace {

// Only ids not yet shown are added; a short page (under 10, repeats counted), an empty one
// or one without a new id ends the search.
constexpr PagingRules searchPaging{10, true, true};

qint64 postIdOf(const Post &post) { return post.id; }

AdvancedSearchFilters requestFilters(const SearchFilters &filters)
{
    AdvancedSearchFilters out;
    out.type = filters.type;
    out.genreId = filters.genreId;
    out.imdb = filters.imdb;
    out.orderBy = filters.orderBy;
    out.country = filters.country;
    out.language = filters.language;
    out.ageRate = filters.ageRate;
    out.actor = filters.actor;
    out.director = filters.director;
    out.isDubbed = filters.isDubbed;
    out.yearFrom = filters.yearFrom;
    out.yearTo = filters.yearTo;
    return out;
}

} // namespace

SearchCalls SearchCalls::over(VideoRepository *repository)
{
    SearchCalls calls;
    calls.search = [repository](QString query, CancelToken token, int page, SearchFilters filters) {
        return repository->search(std::move(query), std::move(token), page, requestFilters(filters));
    };
    return calls;
}

SearchBloc::SearchBloc(SearchCalls calls, QObject *parent)
    : Bloc(SearchState::initial(), parent), m_calls(std::move(calls)),
      m_feed(searchPaging, &postIdOf, new PagedListModel(this))
{
    on(&SearchBloc::onSearchReset);
    on(&SearchBloc::onSearchQuery);
    on(&SearchBloc::onSearchFiltersSubmit);
    on(&SearchBloc::onSearchOrderChanged);
    on(&SearchBloc::onSearchLoadMore);
}

void SearchBloc::onClose() { cancelInFlight(); }

bool SearchBloc::hasSomethingToSearch() const { return m_query.size() >= 2 || m_isFilterSearch; }

void SearchBloc::setFilters(const SearchFilters &filters)
{
    const bool changed = !(filters == m_filters);
    m_filters = filters;
    if (changed)
        Q_EMIT filtersChanged();
}

void SearchBloc::cancelInFlight()
{
    if (m_cancelToken) {
        m_cancelToken->cancel();
        m_cancelToken.reset();
    }
}

void SearchBloc::onSearchReset(SearchResetEvent event)
{
    // A new generation with nothing in flight: a new search may start at once.
    m_feed.reset();
    cancelInFlight();
    m_query.clear();
    m_isFilterSearch = false;
    if (event.filters)
        setFilters(*event.filters);
    emitState(SearchState::initial());
}

QCoro::Task<> SearchBloc::onSearchQuery(SearchQueryEvent event)
{
    const QString query = event.query.trimmed();
    m_isFilterSearch = false;
    if (!isQuery(query)) {
        onSearchReset({});
        co_return;
    }
    m_query = query;
    co_await startSearch();
}

QCoro::Task<> SearchBloc::onSearchFiltersSubmit(SearchFiltersSubmitEvent event)
{
    setFilters(event.filters);
    m_query = event.query.trimmed();
    m_isFilterSearch = true;
    co_await startSearch();
}

QCoro::Task<> SearchBloc::onSearchOrderChanged(SearchOrderChangedEvent event)
{
    setFilters(m_filters.copyWith({.orderBy = event.orderBy}));
    // With nothing to search the order waits for the next search.
    if (hasSomethingToSearch())
        co_await startSearch();
}

QCoro::Task<> SearchBloc::onSearchLoadMore(SearchLoadMoreEvent)
{
    if (!hasSomethingToSearch() || state().kind == SearchKinds::Loading)
        co_return;
    // None at the end, while a request is in flight, or before a first page.
    const std::optional<Paging::Request> next = m_feed.startNext();
    if (!next)
        co_return;
    emitState(SearchState::success(m_feed.items(), m_feed.hasMore(), true));
    co_await fetch(*next);
}

QCoro::Task<> SearchBloc::startSearch()
{
    cancelInFlight();
    const Paging::Request first = m_feed.startOver();
    emitState(SearchState::loading());
    co_await fetch(first);
}

QCoro::Task<> SearchBloc::fetch(Paging::Request ask)
{
    CancelToken token;
    m_cancelToken = token;
    // A cancelled search was replaced or reset first, so its answer is stale even when it
    // had already arrived.
    QCoro::Task<PageOutcome> taking = m_feed.fetch(ask, m_calls.search(m_query, token, ask.page, m_filters), guard());
    const PageOutcome outcome = co_await std::move(taking);
    switch (outcome.kind) {
        case PageOutcome::Stale:
            co_return;
        case PageOutcome::FirstPageFailed:
        case PageOutcome::LaterPageFailed:
            if (outcome.kind == PageOutcome::LaterPageFailed && !m_feed.items().isEmpty())
                emitState(SearchState::success(m_feed.items(), m_feed.hasMore(), false, true));
            else
                emitState(SearchState::error(outcome.message));
            co_return;
        case PageOutcome::Added:
            emitState(SearchState::success(m_feed.items(), m_feed.hasMore(), false));
    }
}
