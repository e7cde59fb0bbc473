#pragma once
#include "core/paging/shelf_bloc.h"
#include "screen/user_lists/bloc/user_list_posts_event.h"
#include "screen/user_lists/bloc/user_list_posts_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <functional>

class VideoRepository;

// The page call of one list's titles, bound to VideoRepository by the registry.
struct UserListPostsCalls
{
    std::function<QCoro::Task<DataState<QList<Post>>>(qint64 listId, int page)> getListPosts;

    static UserListPostsCalls over(VideoRepository *repository);
};

// The titles of one of the user's lists, page by page. Repeats inside the first page stay;
// a later page adds only titles not shown yet, and only an empty page or a later page
// without a new title ends paging (the size of a page ends nothing).
class UserListPostsBloc : public ShelfBloc<UserListPostsState, Post>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(UserListPostsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(PagedListModel *posts READ posts CONSTANT)
    Q_PROPERTY(qint64 listId READ listId CONSTANT)

public:
    UserListPostsBloc(UserListPostsCalls calls, qint64 listId, QObject *parent = nullptr);

    PagedListModel *posts() const { return items(); }
    qint64 listId() const { return m_listId; }

    Q_INVOKABLE void load() { add(UserListPostsLoadEvent{}); }
    Q_INVOKABLE void loadMore() { add(UserListPostsLoadMoreEvent{}); }

private:
    QCoro::Task<> onUserListPostsLoad(UserListPostsLoadEvent);
    QCoro::Task<> onUserListPostsLoadMore(UserListPostsLoadMoreEvent);

    qint64 m_listId;
};
