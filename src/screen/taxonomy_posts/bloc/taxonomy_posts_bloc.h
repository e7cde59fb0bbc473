#pragma once
#include "core/bloc.h"
#include "core/paging/paged_feed.h"
#include "data/remote/model/videos/post.h"
#include "screen/taxonomy_posts/bloc/taxonomy_posts_event.h"
#include "screen/taxonomy_posts/bloc/taxonomy_posts_state.h"
#include "screen/taxonomy_posts/taxonomy_posts_args.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class VideoRepository;

// The two page requests of a taxonomy list, in the repository's own shapes. The registry
// binds them to VideoRepository; tests bind fakes.
struct TaxonomyPostsCalls
{
    std::function<QCoro::Task<DataState<QList<Post>>>(QString taxonomy, qint64 termId, qint64 genreId, QString type,
                                                      QString orderBy, qint64 imdb, int page)>
        getPostWithTaxonomy;
    std::function<QCoro::Task<DataState<QList<Post>>>(QString archiveType, qint64 genre, qint64 imdb, QString orderBy,
                                                      QString broadcastStatus, QString dlboxType, QString isDubbed,
                                                      QString free, QString miniSerial, int page)>
        getPosts;

    static TaxonomyPostsCalls over(VideoRepository *repository);
};

// The paged list of one taxonomy term or one archive. A fresh one serves each opening of
// the page; the page sends load() once when it opens.
class TaxonomyPostsBloc : public Bloc<TaxonomyPostsState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(TaxonomyPostsState state READ state NOTIFY stateChanged)
    // The posts held, as rows: a first page resets it, a later page is inserted.
    Q_PROPERTY(PagedListModel *posts READ posts CONSTANT)

public:
    // The type value of "all types" in changeFilters and the filter view.
    enum TypeChoice { NoType = TaxonomyPostsFiltersView::noType };
    Q_ENUM(TypeChoice)

    TaxonomyPostsBloc(TaxonomyPostsCalls calls, TaxonomyPostsArgs args, QObject *parent = nullptr);

    PagedListModel *posts() const { return m_feed.model(); }
    const TaxonomyPostsArgs &args() const { return m_args; }
    bool lockGenre() const;

    Q_INVOKABLE void load() { add(TaxonomyPostsLoadEvent{}); }
    Q_INVOKABLE void loadMore() { add(TaxonomyPostsLoadMoreEvent{}); }
    // type: a PostType number, or NoType for all types.
    Q_INVOKABLE void changeFilters(int type, qint64 genreId, const QString &orderBy, qint64 imdb);

private:
    QCoro::Task<> onTaxonomyPostsLoad(TaxonomyPostsLoadEvent);
    QCoro::Task<> onTaxonomyPostsLoadMore(TaxonomyPostsLoadMoreEvent);
    QCoro::Task<> onTaxonomyPostsFiltersChanged(TaxonomyPostsFiltersChangedEvent event);

    QCoro::Task<> startOver();
    QCoro::Task<> fetch(Paging::Request request);
    QCoro::Task<DataState<QList<Post>>> request(int page) const;

    qint64 effectiveGenreId() const;
    QString archiveType() const;
    TaxonomyPostsFiltersView filtersView() const;

    TaxonomyPostsCalls m_calls;
    TaxonomyPostsArgs m_args;
    PagedFeed<Post> m_feed;
    std::optional<PostType> m_type;
    qint64 m_genreId = 0;
    QString m_orderBy;
    qint64 m_imdb = 0;
};
