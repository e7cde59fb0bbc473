#pragma once
#include "config/cancel_token.h"
#include "core/bloc.h"
#include "core/paging/paged_feed.h"
#include "data/remote/model/videos/post.h"
#include "screen/user_lists/bloc/user_lists_event.h"
#include "screen/user_lists/bloc/user_lists_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <functional>

class UserRepository;
class VideoRepository;

// The lists page's calls, bound to the repositories by the registry and to fakes by tests.
struct UserListsCalls
{
    std::function<QCoro::Task<DataState<QList<UserList>>>(int page)> getUserLists;
    std::function<QCoro::Task<DataState<NoData>>(qint64 listId)> deleteList;
    std::function<QCoro::Task<DataState<QList<Post>>>(qint64 listId, int page, CancelToken cancelToken)> getListPosts;

    static UserListsCalls over(UserRepository *user, VideoRepository *video);
};

// The user's own lists, page by page: a page under 20 ends paging, a failed later page is
// asked again. A page is shown as it comes; a card that lacks its images gets them from the
// first page of its list's titles once the card is in view, at most two such requests at a
// time, so they never hold up the page's other calls. One deletion at a time.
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
    // A card came into view (wants its previews) or left it (no longer waits for them).
    // Previews are asked at most two at a time, in the order wanted, once per list and load;
    // closing the controller cancels those on their way and asks no more.
    Q_INVOKABLE void wantPreview(qint64 listId);
    Q_INVOKABLE void dropPreview(qint64 listId);
    // How many preview requests are on their way.
    int previewsInFlight() const { return m_previewsInFlight; }

    // The typed route arguments the page pushes: the editor for a new list, the editor for
    // the list held with this id (create when none is), and that list's posts page.
    Q_INVOKABLE QVariant createArgs() const;
    Q_INVOKABLE QVariant editArgs(qint64 listId) const;
    Q_INVOKABLE QVariant postsArgs(qint64 listId) const;

    // The list with its preview posters and background taken from the first page of its
    // titles, when it needs them; unchanged otherwise or when that page fails or is empty.
    static QCoro::Task<UserList> enrichList(
        UserList list, std::function<QCoro::Task<DataState<QList<Post>>>(qint64, int)> getListPosts);

    static constexpr int kPreviewsAtOnce = 2;

private:
    QCoro::Task<> onUserListsLoad(UserListsLoadEvent);
    QCoro::Task<> onUserListsLoadMore(UserListsLoadMoreEvent);
    QCoro::Task<> onUserListsDelete(UserListsDeleteEvent event);
    void onUserListsClearFeedback(UserListsClearFeedbackEvent);

    QCoro::Task<> fetch(Paging::Request ask);
    void onClose() override;
    // Forgets every preview wanted or asked, cancelling those on their way (a new first page).
    void resetPreviews();
    void startPreviews();
    QCoro::Task<> fetchPreview(UserList list, CancelToken token);
    void showHeld();
    const UserList *held(qint64 listId) const;

    UserListsCalls m_calls;
    PagedFeed<UserList> m_feed;
    QList<qint64> m_previewsWanted; // cards in view waiting for a free request, oldest first
    QSet<qint64> m_previewsAsked; // lists whose previews were asked since the last load
    int m_previewsInFlight = 0;
    CancelToken m_previewCancel; // the current load's preview requests
};
