#include "screen/taxonomy_posts/bloc/taxonomy_posts_state.h"

#include "core/paging/paged_list_model.h"

QVariantList TaxonomyPostsState::postRows() const
{
    return PagedListModel::rowsOf(posts);
}

TaxonomyPostsState TaxonomyPostsState::loading(TaxonomyPostsFiltersView filters)
{
    TaxonomyPostsState state;
    state.kind = Loading;
    state.filters = std::move(filters);
    return state;
}

TaxonomyPostsState TaxonomyPostsState::loadingMore(QList<Post> posts, TaxonomyPostsFiltersView filters)
{
    TaxonomyPostsState state;
    state.kind = LoadingMore;
    state.posts = std::move(posts);
    state.filters = std::move(filters);
    return state;
}

TaxonomyPostsState TaxonomyPostsState::success(QList<Post> posts, bool hasMore, TaxonomyPostsFiltersView filters)
{
    TaxonomyPostsState state;
    state.kind = Success;
    state.posts = std::move(posts);
    state.hasMore = hasMore;
    state.filters = std::move(filters);
    return state;
}

TaxonomyPostsState TaxonomyPostsState::error(QString message, TaxonomyPostsFiltersView filters)
{
    TaxonomyPostsState state;
    state.kind = Error;
    state.message = std::move(message);
    state.filters = std::move(filters);
    return state;
}
