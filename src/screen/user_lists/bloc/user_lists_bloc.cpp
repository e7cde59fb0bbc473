#include "screen/user_lists/bloc/user_lists_bloc.h"

#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "screen/user_lists/user_list_editor_args.h"
#include "screen/user_lists/user_list_posts_args.h"

#include <vector>

namespace {
// A page under 20 ends paging; a later page is appended as it came.
constexpr PagingRules userListsPaging{20, false, false};

qint64 listIdOf(const UserList &list) { return list.id; }
} // namespace

UserListsCalls UserListsCalls::over(UserRepository *user, VideoRepository *video)
{
    UserListsCalls calls;
    calls.getUserLists = [user](int page) { return user->getUserLists(page); };
    calls.deleteList = [user](qint64 listId) { return user->deleteList(listId); };
    calls.getListPosts = [video](qint64 listId, int page) { return video->getListPosts(listId, page); };
    return calls;
}

UserListsBloc::UserListsBloc(UserListsCalls calls, QObject *parent)
    : Bloc(UserListsState::initial(), parent),
      m_calls(std::move(calls)),
      m_model(new PagedListModel(this)),
      m_paging(userListsPaging)
{
    on(&UserListsBloc::onUserListsLoad);
    on(&UserListsBloc::onUserListsLoadMore);
    on(&UserListsBloc::onUserListsDelete);
    on(&UserListsBloc::onUserListsClearFeedback);
}

QCoro::Task<> UserListsBloc::onUserListsLoad(UserListsLoadEvent)
{
    const Paging::Request first = m_paging.startFirst();
    m_lists.clear();
    if (m_model->count() > 0)
        m_model->replace({});
    emitState(UserListsState::loading());
    co_await fetch(first);
}

QCoro::Task<> UserListsBloc::onUserListsLoadMore(UserListsLoadMoreEvent)
{
    if (state().isLoadingKind())
        co_return;
    const std::optional<Paging::Request> next = m_paging.startNext();
    if (!next)
        co_return;
    emitState(UserListsState::loadingMore(m_lists));
    co_await fetch(*next);
}

QCoro::Task<> UserListsBloc::fetch(Paging::Request ask)
{
    const BlocGuard alive = guard();
    QCoro::Task<DataState<QList<UserList>>> pending = m_calls.getUserLists(ask.page);
    const DataState<QList<UserList>> answer = co_await std::move(pending);
    if (!alive)
        co_return;
    if (answer.isError()) {
        if (!m_paging.failed(ask))
            co_return;
        if (ask.first) {
            emitState(UserListsState::error(answer.message()));
        } else {
            UserListsState kept = UserListsState::success(m_lists, m_paging.hasMore());
            kept.laterPageFailed = true;
            emitState(kept);
        }
        co_return;
    }
    QCoro::Task<QList<UserList>> enriching = enrichLists(answer.data().value_or(QList<UserList>()));
    const QList<UserList> page = co_await std::move(enriching);
    if (!alive)
        co_return;
    // A load started meanwhile makes this answer stale: take() drops it.
    if (!m_model->takePage(m_paging, ask, page, m_lists, &listIdOf))
        co_return;
    showHeld();
}

QCoro::Task<QList<UserList>> UserListsBloc::enrichLists(QList<UserList> page)
{
    // Tasks start at once, so every preview request is on its way before the first is awaited.
    std::vector<QCoro::Task<UserList>> running;
    running.reserve(page.size());
    for (const UserList &list : page)
        running.push_back(enrichList(list, m_calls.getListPosts));
    QList<UserList> enriched;
    enriched.reserve(page.size());
    for (QCoro::Task<UserList> &task : running)
        enriched.append(co_await std::move(task));
    co_return enriched;
}

QCoro::Task<UserList> UserListsBloc::enrichList(UserList list,
                                                std::function<QCoro::Task<DataState<QList<Post>>>(qint64, int)> getListPosts)
{
    if (!list.needsThumbnailFetch() || !getListPosts)
        co_return list;
    QCoro::Task<DataState<QList<Post>>> pending = getListPosts(list.id, 1);
    const DataState<QList<Post>> answer = co_await std::move(pending);
    if (answer.isError())
        co_return list;
    const QList<Post> posts = answer.data().value_or(QList<Post>());
    if (posts.isEmpty())
        co_return list;
    QStringList images;
    for (const Post &post : posts) {
        const QString image = post.thumbnail.isEmpty() ? post.bgThumbnail : post.thumbnail;
        if (!image.isEmpty())
            images.append(image);
    }
    if (images.isEmpty())
        co_return list;
    const Post &last = posts.last();
    const QString background = last.bgThumbnail.isEmpty() ? last.thumbnail : last.bgThumbnail;
    co_return list.copyWith(background, images.mid(qMax<qsizetype>(0, images.size() - 3)));
}

QCoro::Task<> UserListsBloc::onUserListsDelete(UserListsDeleteEvent event)
{
    const UserListsState before = state();
    if (!before.isSuccess() || before.deletingListId)
        co_return;
    UserListsState busy = before;
    busy.deletingListId = event.listId;
    busy.feedbackMessage.reset();
    emitState(busy);
    const BlocGuard alive = guard();
    QCoro::Task<DataState<NoData>> pending = m_calls.deleteList(event.listId);
    const DataState<NoData> answer = co_await std::move(pending);
    if (!alive)
        co_return;
    if (answer.isError()) {
        UserListsState failed = before;
        failed.deletingListId.reset();
        failed.feedbackMessage = answer.message();
        failed.feedbackIsError = true;
        emitState(failed);
        co_return;
    }
    const qint64 id = event.listId;
    m_lists.removeIf([id](const UserList &list) { return list.id == id; });
    m_model->removeIf([id](const QVariant &row) { return row.value<UserList>().id == id; });
    UserListsState done = UserListsState::success(m_lists, m_paging.hasMore());
    done.feedbackMessage = QStringLiteral("لیست حذف شد");
    done.feedbackIsError = false;
    emitState(done);
}

void UserListsBloc::onUserListsClearFeedback(UserListsClearFeedbackEvent)
{
    if (!state().isSuccess())
        return;
    UserListsState cleared = state();
    cleared.feedbackMessage.reset();
    emitState(cleared);
}

void UserListsBloc::showHeld()
{
    emitState(UserListsState::success(m_lists, m_paging.hasMore()));
}

const UserList *UserListsBloc::held(qint64 listId) const
{
    for (const UserList &list : m_lists) {
        if (list.id == listId)
            return &list;
    }
    return nullptr;
}

QVariant UserListsBloc::createArgs() const
{
    return QVariant::fromValue(UserListEditorArgs::create());
}

QVariant UserListsBloc::editArgs(qint64 listId) const
{
    const UserList *list = held(listId);
    return QVariant::fromValue(list ? UserListEditorArgs::edit(*list) : UserListEditorArgs::create());
}

QVariant UserListsBloc::postsArgs(qint64 listId) const
{
    UserListPostsArgs args;
    args.listId = listId;
    if (const UserList *list = held(listId))
        args.title = list->displayTitle();
    return QVariant::fromValue(args);
}
