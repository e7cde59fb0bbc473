#pragma once
#include "config/cancel_token.h"
#include "core/bloc.h"
#include "data/remote/model/user/user_list.h"
#include "screen/user_lists/bloc/user_list_editor_event.h"
#include "screen/user_lists/bloc/user_list_editor_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class UserRepository;
class VideoRepository;

// The editor's calls, bound to the repositories by the registry and to fakes by tests.
struct UserListEditorCalls
{
    std::function<QCoro::Task<DataState<QList<Post>>>(qint64 listId, int page)> getListPosts;
    // The advanced search with every filter at its default.
    std::function<QCoro::Task<DataState<QList<Post>>>(QString query, CancelToken cancelToken, int page)> search;
    std::function<QCoro::Task<DataState<NoData>>(QString title, QString content)> createList;
    std::function<QCoro::Task<DataState<NoData>>(qint64 listId, QString title, QString content)> editList;
    std::function<QCoro::Task<DataState<QList<UserList>>>(int page)> getUserLists;
    std::function<QCoro::Task<DataState<NoData>>(qint64 listId, qint64 postId)> addToList;
    std::function<QCoro::Task<DataState<NoData>>(qint64 listId, qint64 postId)> removeFromList;

    static UserListEditorCalls over(UserRepository *user, VideoRepository *video);
};

// Creates a list or edits one: its name, description and titles. Titles are found by a
// debounced search and gathered into the selection; saving creates or updates the list, then
// removes and adds titles one request at a time, stopping at the first failure.
//
// The service's create answer carries no id. The new list is told from older lists of the
// same name by the ids those had before the create, over a bounded number of pages. Once a
// create has succeeded, a further save never creates again: it edits and fills that list.
class UserListEditorBloc : public Bloc<UserListEditorState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(UserListEditorState state READ state NOTIFY stateChanged)

public:
    // The pages of the user's lists looked through for a list's id.
    static constexpr int lookupPages = 5;
    static constexpr int debounceMs = 350;

    UserListEditorBloc(UserListEditorCalls calls, const UserListEditorArgs &args, QObject *parent = nullptr);

    Q_INVOKABLE void start() { add(UserListEditorStartedEvent{}); }
    Q_INVOKABLE void changeTitle(const QString &text) { add(UserListEditorTitleChangedEvent{text}); }
    Q_INVOKABLE void changeContent(const QString &text) { add(UserListEditorContentChangedEvent{text}); }
    Q_INVOKABLE void changeSearchQuery(const QString &text) { add(UserListEditorSearchQueryChangedEvent{text}); }
    Q_INVOKABLE void addPost(const QVariant &post) { add(UserListEditorAddPostEvent{post.value<Post>()}); }
    Q_INVOKABLE void removePost(qint64 postId) { add(UserListEditorRemovePostEvent{postId}); }
    Q_INVOKABLE void submit() { add(UserListEditorSubmitEvent{}); }
    Q_INVOKABLE void clearFeedback() { add(UserListEditorClearFeedbackEvent{}); }

private:
    QCoro::Task<> onUserListEditorStarted(UserListEditorStartedEvent);
    void onUserListEditorTitleChanged(UserListEditorTitleChangedEvent event);
    void onUserListEditorContentChanged(UserListEditorContentChangedEvent event);
    void onUserListEditorSearchQueryChanged(UserListEditorSearchQueryChangedEvent event);
    QCoro::Task<> onUserListEditorSearchRequested(UserListEditorSearchRequestedEvent event);
    void onUserListEditorAddPost(UserListEditorAddPostEvent event);
    void onUserListEditorRemovePost(UserListEditorRemovePostEvent event);
    QCoro::Task<> onUserListEditorSubmit(UserListEditorSubmitEvent);
    void onUserListEditorClearFeedback(UserListEditorClearFeedbackEvent);
    void onClose() override;

    QCoro::Task<> submitCreate(QString name);
    QCoro::Task<> submitEdit(qint64 listId, QString name, QList<qint64> initialIds);
    // The ids of the user's lists named exactly `name`, over at most lookupPages pages; none
    // when a page fails.
    QCoro::Task<std::optional<QSet<qint64>>> listIdsNamed(QString name);
    // The highest id of a list named `name` that is not among `before`; none when there is
    // none or the lookup fails.
    QCoro::Task<std::optional<qint64>> resolveCreatedListId(QString name, QSet<qint64> before);
    // The list this editor made, found among the user's lists: its id is kept, or the
    // created-but-not-filled failure is shown; false then, and when the editor closed.
    QCoro::Task<bool> findCreatedList();
    // Brings the list's titles in line with the selection: removals, then additions, one at
    // a time; the first failure's message, or none. The titles the list holds are kept in
    // m_held as the requests succeed.
    QCoro::Task<std::optional<QString>> syncPosts(qint64 listId, QList<Post> selected, QList<qint64> initialIds);
    void finish(std::optional<QString> failure, const QString &success);
    void stopSearch();

    UserListEditorCalls m_calls;
    QTimer m_debounce;
    QString m_pendingQuery;
    std::optional<CancelToken> m_searchToken;

    // A create that succeeded: the name it was made with, the ids of the lists of that name
    // before it, and once found its id with the titles it holds.
    bool m_created = false;
    QString m_createdName;
    QSet<qint64> m_namedBefore;
    std::optional<qint64> m_createdId;
    QList<qint64> m_held;
};
