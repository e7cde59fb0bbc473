#include "screen/user_lists/bloc/user_list_posts_bloc.h"

#include "repository/video_repository.h"

namespace {
// A short page goes on; a later page keeps only new titles and ends paging when it has none.
constexpr PagingRules listPostsPaging{0, true, true};

qint64 postIdOf(const Post &post) { return post.id; }
} // namespace

UserListPostsCalls UserListPostsCalls::over(VideoRepository *repository)
{
    UserListPostsCalls calls;
    calls.getListPosts = [repository](qint64 listId, int page) { return repository->getListPosts(listId, page); };
    return calls;
}

UserListPostsBloc::UserListPostsBloc(UserListPostsCalls calls, qint64 listId, QObject *parent)
    : ShelfBloc(
        listPostsPaging, &postIdOf,
        [getListPosts = std::move(calls.getListPosts), listId](int page) { return getListPosts(listId, page); },
        // The page has no removals.
        [](qint64) -> QCoro::Task<DataState<NoData>> { co_return DataError<NoData>(QString()); }, parent),
      m_listId(listId)
{
    on(&UserListPostsBloc::onUserListPostsLoad);
    on(&UserListPostsBloc::onUserListPostsLoadMore);
}

QCoro::Task<> UserListPostsBloc::onUserListPostsLoad(UserListPostsLoadEvent) { co_await loadFirst(); }

QCoro::Task<> UserListPostsBloc::onUserListPostsLoadMore(UserListPostsLoadMoreEvent) { co_await loadNext(); }
