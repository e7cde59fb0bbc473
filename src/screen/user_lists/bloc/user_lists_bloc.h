#pragma once
#include "core/bloc.h"
#include "core/paging/paged_feed.h"
#include "data/remote/model/videos/post.h"
#include "screen/user_lists/bloc/user_lists_event.h"
#include "screen/user_lists/bloc/user_lists_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <functional>

class UserRepository;
class VideoRepository;

// The lists page's calls, bound to the repositories by the registry and to fakes by tests.
struct UserListsCalls
{
    std::function<QCoro::Task<DataState<QList<UserList>>>(int page)> getUserLists;
    std::function<QCoro::Task<DataState<NoData>>(qint64 listId)> deleteList;
    std::function<QCoro::Task<DataState<QList<Post>>>(qint64 listId, int page)> getListPosts;

    static UserListsCalls over(UserRepository *user, VideoRepository *video);
};

// The user's own lists, page by page: a page under 20 ends paging, a failed later page is
// asked again. Lists whose cards lack their images get them from the first page of their
// titles, all of a page's lists at once, before the page is shown. One deletion at a time.
class UserListsBloc : public Bloc<UserListsState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(UserListsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(PagedListModel *lists READ lists CONSTANT)

public:
    explicit UserListsBloc(UserListsCalls calls, QObject *parent = nullptr);

    PagedListModel *lists() const { return m_feed.model(); }

    Q_INVOKABLE void load() { add(UserListsLoadEvent{}); }
    Q_INVOKABLE void loadMore() { add(UserListsLoadMoreEvent{}); }
    Q_INVOKABLE void remove(qint64 listId) { add(UserListsDeleteEvent{listId}); }
    Q_INVOKABLE void clearFeedback() { add(UserListsClearFeedbackEvent{}); }

    // The typed route arguments the page pushes: the editor for a new list, the editor for
    // the list held with this id (create when none is), and that list's posts page.
    Q_INVOKABLE QVariant createArgs() const;
    Q_INVOKABLE QVariant editArgs(qint64 listId) const;
    Q_INVOKABLE QVariant postsArgs(qint64 listId) const;

    // The list with its preview posters and background taken from the first page of its
    // titles, when it needs them; unchanged otherwise or when that page fails or is empty.
    static QCoro::Task<UserList> enrichList(UserList list,
                                            std::function<QCoro::Task<DataState<QList<Post>>>(qint64, int)> getListPosts);

private:
    QCoro::Task<> onUserListsLoad(UserListsLoadEvent);
    QCoro::Task<> onUserListsLoadMore(UserListsLoadMoreEvent);
    QCoro::Task<> onUserListsDelete(UserListsDeleteEvent event);
    void onUserListsClearFeedback(UserListsClearFeedbackEvent);

    QCoro::Task<> fetch(Paging::Request ask);
    // The page's answer with every list through enrichList at the same time, in the page's
    // order; a failed answer, or one the owner no longer waits for, as it came.
    static QCoro::Task<DataState<QList<UserList>>> withPreviews(
        QCoro::Task<DataState<QList<UserList>>> pending,
        std::function<QCoro::Task<DataState<QList<Post>>>(qint64, int)> getListPosts, BlocGuard alive);
    void showHeld();
    const UserList *held(qint64 listId) const;

    UserListsCalls m_calls;
    PagedFeed<UserList> m_feed;
};
