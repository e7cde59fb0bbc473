#include "screen/search/bloc/search_bloc.h"

#include "repository/video_repository.h"

namespace {

// Only ids not yet shown are added; a short page (under 10, repeats counted), an empty one
// or one without a new id ends the search.
constexpr PagingRules searchPaging{10, true, true};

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
    : Bloc(SearchState::initial(), parent), m_calls(std::move(calls)), m_model(new PagedListModel(this)),
      m_paging(searchPaging)
{
    on(&SearchBloc::onSearchReset);
    on(&SearchBloc::onSearchQuery);
    on(&SearchBloc::onSearchFiltersSubmit);
    on(&SearchBloc::onSearchOrderChanged);
    on(&SearchBloc::onSearchLoadMore);
}

void SearchBloc::onClose()
{
    cancelInFlight();
}

bool SearchBloc::hasSomethingToSearch() const
{
    return m_query.size() >= 2 || m_isFilterSearch;
}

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
    m_paging.reset();
    cancelInFlight();
    m_posts.clear();
    if (m_model->count() > 0)
        m_model->replace({});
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
    const std::optional<Paging::Request> next = m_paging.startNext();
    if (!next)
        co_return;
    emitState(SearchState::success(m_posts, m_paging.hasMore(), true));
    co_await fetch(*next);
}

QCoro::Task<> SearchBloc::startSearch()
{
    cancelInFlight();
    const Paging::Request first = m_paging.startFirst();
    m_posts.clear();
    if (m_model->count() > 0)
        m_model->replace({});
    emitState(SearchState::loading());
    co_await fetch(first);
}

QCoro::Task<> SearchBloc::fetch(Paging::Request ask)
{
    const BlocGuard alive = guard();
    CancelToken token;
    m_cancelToken = token;
    QCoro::Task<DataState<QList<Post>>> pending = m_calls.search(m_query, token, ask.page, m_filters);
    std::optional<DataState<QList<Post>>> answer;
    try {
        answer.emplace(co_await std::move(pending));
    } catch (...) {
        if (alive)
            m_paging.failed(ask);
        throw;
    }
    if (!alive)
        co_return;
    // A cancelled request is dropped even when its answer had already arrived.
    if (token.isCancelled()) {
        m_paging.failed(ask);
        co_return;
    }

    if (answer->isError()) {
        // A stale failure is as silent as a stale page.
        if (!m_paging.failed(ask))
            co_return;
        if (!ask.first && !m_posts.isEmpty())
            emitState(SearchState::success(m_posts, m_paging.hasMore(), false, true));
        else
            emitState(SearchState::error(answer->message()));
        co_return;
    }

    const QList<Post> page = answer->data().value_or(QList<Post>());
    if (!m_model->takePage(m_paging, ask, page, m_posts, [](const Post &post) { return post.id; }))
        co_return;
    emitState(SearchState::success(m_posts, m_paging.hasMore(), false));
}
