/*
 * Builds the states of a taxonomy list, filling just the fields each kind uses and leaving the
 * rest at their defaults. The filters go into each state built here, so the filter bar can be
 * drawn while loading and after a failure too. postRows makes its rows anew at each call.
 */
#include "screen/taxonomy_posts/bloc/taxonomy_posts_state.h"

#include "core/paging/paged_list_model.h"

QVariantList TaxonomyPostsState::postRows() const { return PagedListModel::rowsOf(posts); }

TaxonomyPostsState TaxonomyPostsState::loading(TaxonomyPostsFiltersView filters)
{
    // posts stays empty, so the rows of an earlier list are gone from the state while a first page
    // loads.
    TaxonomyPostsState state;
    state.kind = TaxonomyPostsKinds::Loading;
    state.filters = std::move(filters);
    return state;
}

TaxonomyPostsState TaxonomyPostsState::loadingMore(QList<Post> posts, TaxonomyPostsFiltersView filters)
{
    TaxonomyPostsState state;
    state.kind = TaxonomyPostsKinds::LoadingMore;
    state.posts = std::move(posts);
    state.filters = std::move(filters);
    return state;
}

TaxonomyPostsState TaxonomyPostsState::success(QList<Post> posts, bool hasMore, TaxonomyPostsFiltersView filters)
{
    TaxonomyPostsState state;
    state.kind = TaxonomyPostsKinds::Success;
    state.posts = std::move(posts);
    state.hasMore = hasMore;
    state.filters = std::move(filters);
    return state;
}

TaxonomyPostsState TaxonomyPostsState::error(QString message, TaxonomyPostsFiltersView filters)
{
    TaxonomyPostsState state;
    state.kind = TaxonomyPostsKinds::Error;
    state.message = std::move(message);
    state.filters = std::move(filters);
    return state;
}
