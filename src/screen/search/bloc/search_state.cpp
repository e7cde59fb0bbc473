/*
 * Builds each kind of search state from a default-constructed one, so a field that the kind does
 * not use keeps its default: an error state has no posts, and its hasMore is false.
 */
#include "screen/search/bloc/search_state.h"

SearchState SearchState::loading()
{
    SearchState state;
    state.kind = SearchKinds::Loading;
    return state;
}

SearchState SearchState::success(QList<Post> posts, bool hasMore, bool isLoadingMore, bool laterPageFailed)
{
    SearchState state;
    state.kind = SearchKinds::Success;
    state.posts = std::move(posts);
    state.hasMore = hasMore;
    state.isLoadingMore = isLoadingMore;
    state.laterPageFailed = laterPageFailed;
    return state;
}

SearchState SearchState::error(QString message)
{
    SearchState state;
    state.kind = SearchKinds::Error;
    state.message = std::move(message);
    return state;
}
