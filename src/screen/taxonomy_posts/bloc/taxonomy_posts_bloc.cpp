/*
 * Fetches a filtered list of posts page by page, for one taxonomy term or for an archive. A load
 * or a filter change goes through startOver, which opens a new run in m_feed, while loading more
 * asks m_feed for the page that follows; both end in fetch. There request picks the service call
 * from the stored arguments and filters, and the outcome decides the next state. New filters must
 * be stored before startOver is called, since request and filtersView read the members.
 */
#include "screen/taxonomy_posts/bloc/taxonomy_posts_bloc.h"

#include "repository/video_repository.h"

namespace {

// Only an empty page and a later page of nothing but repeats end a taxonomy list; a short
// page does not, and repeats stay in the list.
constexpr PagingRules taxonomyPaging{0, true, false};

qint64 postIdOf(const Post &post) { return post.id; }

const QString &genresTaxonomy()
{
    static const QString genres = QStringLiteral("genres");
    return genres;
}

} // namespace

TaxonomyPostsCalls TaxonomyPostsCalls::over(VideoRepository *repository)
{
    TaxonomyPostsCalls calls;
    // The lambdas hold the bare pointer, so the repository must outlive every copy of these calls.
    calls.getPostWithTaxonomy = [repository](QString taxonomy, qint64 termId, qint64 genreId, QString type,
                                             QString orderBy, qint64 imdb, int page) {
        return repository->getPostWithTaxonomy(std::move(taxonomy), termId, genreId, std::move(type),
                                               std::move(orderBy), imdb, page);
    };
    calls.getPosts = [repository](QString archiveType, qint64 genre, qint64 imdb, QString orderBy,
                                  QString broadcastStatus, QString dlboxType, QString isDubbed, QString free,
                                  QString miniSerial, int page) {
        return repository->getPosts(std::move(archiveType), genre, imdb, std::move(orderBy), std::move(broadcastStatus),
                                    std::move(dlboxType), std::move(isDubbed), std::move(free), std::move(miniSerial),
                                    page);
    };
    return calls;
}

// m_orderBy reads m_args, not the moved-from args; this relies on m_args being declared before it
// in the class.
TaxonomyPostsBloc::TaxonomyPostsBloc(TaxonomyPostsCalls calls, TaxonomyPostsArgs args, QObject *parent)
    : Bloc(TaxonomyPostsState::initial(), parent), m_calls(std::move(calls)), m_args(std::move(args)),
      m_feed(taxonomyPaging, &postIdOf, new PagedListModel(this)), m_orderBy(m_args.orderBy)
{
    on(&TaxonomyPostsBloc::onTaxonomyPostsLoad);
    on(&TaxonomyPostsBloc::onTaxonomyPostsLoadMore);
    on(&TaxonomyPostsBloc::onTaxonomyPostsFiltersChanged);
}

// When true, the user's genre choice is ignored: the term call gets genre 0 and the filter bar
// shows the term's id.
bool TaxonomyPostsBloc::lockGenre() const { return m_args.taxonomy == genresTaxonomy(); }

void TaxonomyPostsBloc::changeFilters(int type, qint64 genreId, const QString &orderBy, qint64 imdb)
{
    TaxonomyPostsFiltersChangedEvent event;
    const QList<PostType> types = PostTypes::values();
    // NoType (-1) and any number past the list leave event.type empty, meaning all types.
    // filtersView reports int(type), so the order of PostTypes::values() must match the enum's
    // numbers for a choice to come back unchanged.
    if (type >= 0 && type < types.size())
        event.type = types.at(type);
    event.genreId = genreId;
    event.orderBy = orderBy;
    event.imdb = imdb;
    add(event);
}

QCoro::Task<> TaxonomyPostsBloc::onTaxonomyPostsLoad(TaxonomyPostsLoadEvent) { co_await startOver(); }

QCoro::Task<> TaxonomyPostsBloc::onTaxonomyPostsLoadMore(TaxonomyPostsLoadMoreEvent)
{
    // A page is already on its way in both kinds, so a repeated scroll asks for nothing.
    if (state().isLoading() || state().isLoadingMore())
        co_return;
    const std::optional<Paging::Request> next = m_feed.startNext();
    if (!next)
        co_return;
    emitState(TaxonomyPostsState::loadingMore(m_feed.items(), filtersView()));
    co_await fetch(*next);
}

QCoro::Task<> TaxonomyPostsBloc::onTaxonomyPostsFiltersChanged(TaxonomyPostsFiltersChangedEvent event)
{
    m_type = event.type;
    if (!lockGenre())
        m_genreId = event.genreId;
    m_orderBy = event.orderBy;
    m_imdb = event.imdb;
    co_await startOver();
}

QCoro::Task<> TaxonomyPostsBloc::startOver()
{
    // A new generation: answers to anything asked before are dropped from here on.
    const Paging::Request first = m_feed.startOver();
    emitState(TaxonomyPostsState::loading(filtersView()));
    co_await fetch(first);
}

QCoro::Task<DataState<QList<Post>>> TaxonomyPostsBloc::request(int page) const
{
    if (!m_args.taxonomy.isEmpty()) {
        const QString type = m_type ? PostTypes::apiValue(*m_type) : QString();
        return m_calls.getPostWithTaxonomy(m_args.taxonomy, m_args.id, effectiveGenreId(), type, m_orderBy, m_imdb,
                                           page);
    }
    // The taxonomy is empty here, so the genre cannot be locked and m_genreId goes out as it is.
    return m_calls.getPosts(archiveType(), m_genreId, m_imdb, m_orderBy, m_args.broadcastStatus, m_args.dlboxType,
                            m_args.dubbed, m_args.free, m_args.miniSerial, page);
}

QCoro::Task<> TaxonomyPostsBloc::fetch(Paging::Request ask)
{
    QCoro::Task<PageOutcome> taking = m_feed.fetch(ask, request(ask.page), guard());
    const PageOutcome outcome = co_await std::move(taking);
    switch (outcome.kind) {
        // An outdated answer leaves the state alone, so it cannot overwrite what a newer run
        // shows.
        case PageOutcome::Stale:
            co_return;
        case PageOutcome::FirstPageFailed:
            emitState(TaxonomyPostsState::error(outcome.message, filtersView()));
            co_return;
        // A failed later page is reported as Success with a flag, not as Error, because an Error
        // state carries no posts and the rows already held would be missing from it.
        case PageOutcome::LaterPageFailed: {
            TaxonomyPostsState kept = TaxonomyPostsState::success(m_feed.items(), m_feed.hasMore(), filtersView());
            kept.laterPageFailed = true;
            emitState(kept);
            co_return;
        }
        case PageOutcome::Added:
            emitState(TaxonomyPostsState::success(m_feed.items(), m_feed.hasMore(), filtersView()));
    }
}

qint64 TaxonomyPostsBloc::effectiveGenreId() const
{
    // For the genres taxonomy the term itself is the genre.
    return lockGenre() ? 0 : m_genreId;
}

QString TaxonomyPostsBloc::archiveType() const
{
    // The user's type wins over the archive's own list, and movies is asked for only when both are
    // empty.
    if (m_type)
        return PostTypes::apiValue(*m_type);
    if (!m_args.postTypes.isEmpty())
        return m_args.postTypes;
    return QStringLiteral("movies");
}

TaxonomyPostsFiltersView TaxonomyPostsBloc::filtersView() const
{
    TaxonomyPostsFiltersView view;
    view.type = m_type;
    view.genreId = lockGenre() ? m_args.id : m_genreId;
    view.orderBy = m_orderBy;
    view.imdb = m_imdb;
    view.lockGenre = lockGenre();
    return view;
}
