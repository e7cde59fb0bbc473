/*
 * Runs the page of the user's lists: paging, card previews and deletion. Each event ends in
 * emitted states, and m_feed holds the lists those states are built from. A page request goes from
 * m_feed's startOver or startNext through fetch, which turns the outcome into a state. Previews
 * run beside this on their own path: wantPreview queues an id, startPreviews starts requests while
 * there is room, and fetchPreview writes the result into both the feed and the current state, then
 * calls startPreviews again. A new load resets the queue and the cancel token, so results of an
 * earlier load are ignored.
 */
#include "screen/user_lists/bloc/user_lists_bloc.h"

#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "screen/user_lists/user_list_editor_args.h"
#include "screen/user_lists/user_list_posts_args.h"

#include <algorithm>

namespace {
// A page under 20 ends paging; a later page is appended as it came.
constexpr PagingRules userListsPaging{20, false, false};

qint64 listIdOf(const UserList &list) { return list.id; }
} // namespace

// The lambdas hold the plain repository pointers, so both repositories must outlive every copy of
// these calls.
UserListsCalls UserListsCalls::over(UserRepository *user, VideoRepository *video)
{
    UserListsCalls calls;
    calls.getUserLists = [user](int page) { return user->getUserLists(page); };
    calls.deleteList = [user](qint64 listId) { return user->deleteList(listId); };
    calls.getListPosts = [video](qint64 listId, int page, CancelToken cancelToken) {
        return video->getListPosts(listId, page, std::move(cancelToken));
    };
    return calls;
}

UserListsBloc::UserListsBloc(UserListsCalls calls, QObject *parent)
    : Bloc(UserListsState::initial(), parent), m_calls(std::move(calls)),
      m_feed(userListsPaging, &listIdOf, new PagedListModel(this))
{
    on(&UserListsBloc::onUserListsLoad);
    on(&UserListsBloc::onUserListsLoadMore);
    on(&UserListsBloc::onUserListsDelete);
    on(&UserListsBloc::onUserListsClearFeedback);
}

QCoro::Task<> UserListsBloc::onUserListsLoad(UserListsLoadEvent)
{
    // The feed starts over before anything is emitted, so a page still on its way is already stale
    // when the page sees Loading.
    const Paging::Request first = m_feed.startOver();
    // Clearing the asked ids lets the reloaded cards ask for their previews again.
    resetPreviews();
    emitState(UserListsState::loading());
    co_await fetch(first);
}

QCoro::Task<> UserListsBloc::onUserListsLoadMore(UserListsLoadMoreEvent)
{
    // A scroll during a running page request is dropped, not queued; the next scroll asks again.
    if (state().isLoadingKind())
        co_return;
    const std::optional<Paging::Request> next = m_feed.startNext();
    if (!next)
        co_return;
    emitState(UserListsState::loadingMore(m_feed.items()));
    co_await fetch(*next);
}

// Shared by first and later pages: the feed takes the answer in, and the outcome's kind alone
// decides which state follows.
QCoro::Task<> UserListsBloc::fetch(Paging::Request ask)
{
    const BlocGuard alive = guard();
    // A load started meanwhile makes this answer stale: the feed drops it.
    QCoro::Task<PageOutcome> taking = m_feed.fetch(ask, m_calls.getUserLists(ask.page), alive);
    const PageOutcome outcome = co_await std::move(taking);
    switch (outcome.kind) {
        case PageOutcome::Stale:
            co_return;
        case PageOutcome::FirstPageFailed:
            emitState(UserListsState::error(outcome.message));
            co_return;
        case PageOutcome::LaterPageFailed: {
            // The lists already held stay on screen, so the kind is Success and only the flag
            // tells of the failure.
            UserListsState kept = UserListsState::success(m_feed.items(), m_feed.hasMore());
            kept.laterPageFailed = true;
            emitState(kept);
            co_return;
        }
        case PageOutcome::Added:
            showHeld();
    }
}

void UserListsBloc::wantPreview(qint64 listId)
{
    // An id stays in m_previewsAsked after its request ends, even a failed one, so scrolling a
    // card in and out doesn't repeat the request within one load.
    if (isClosed() || m_previewsAsked.contains(listId) || m_previewsWanted.contains(listId))
        return;
    const UserList *list = held(listId);
    if (!list || !list->needsThumbnailFetch() || !m_calls.getListPosts)
        return;
    m_previewsWanted.append(listId);
    startPreviews();
}

// Takes back only an id that still waits; a request already started runs on and its result is
// used.
void UserListsBloc::dropPreview(qint64 listId) { m_previewsWanted.removeAll(listId); }

void UserListsBloc::onClose()
{
    m_previewsWanted.clear();
    m_previewCancel.cancel();
}

void UserListsBloc::resetPreviews()
{
    m_previewsWanted.clear();
    m_previewsAsked.clear();
    m_previewCancel.cancel();
    // The old token stays cancelled for the requests that hold a copy, so new requests need a
    // fresh one. m_previewsInFlight is not reset: the old requests still count until each returns
    // and lowers it.
    m_previewCancel = CancelToken();
}

// Fills the free places from the front of the queue. With five ids waiting and none in flight, two
// start and three wait; each request that ends calls this again for the next.
void UserListsBloc::startPreviews()
{
    while (!isClosed() && m_previewsInFlight < kPreviewsAtOnce && !m_previewsWanted.isEmpty()) {
        const qint64 id = m_previewsWanted.takeFirst();
        const UserList *list = held(id);
        // The list may have been deleted while its id waited; it then takes up no place.
        if (!list)
            continue;
        m_previewsAsked.insert(id);
        // Counted before the coroutine starts, because fetchPreview lowers the count itself and
        // may do so without suspending.
        ++m_previewsInFlight;
        spawn(fetchPreview(*list, m_previewCancel));
    }
}

// Takes list and token by value: the feed's items and m_previewCancel can both change while the
// request is awaited.
QCoro::Task<> UserListsBloc::fetchPreview(UserList list, CancelToken token)
{
    const BlocGuard alive = guard();
    const auto getListPosts = [calls = m_calls, token](qint64 listId, int page) {
        return calls.getListPosts(listId, page, token);
    };
    // Read now, since list is moved away in the next call.
    const qint64 id = list.id;
    UserList enriched;
    try {
        enriched = co_await enrichList(std::move(list), getListPosts);
    } catch (...) {
        // Without this a throwing request would hold its place for good, and two of them would
        // stop all previews. The member may be touched only while the controller lives.
        if (alive)
            --m_previewsInFlight;
        throw;
    }
    if (!alive)
        co_return;
    --m_previewsInFlight;
    // A request of an earlier load (or one cancelled) changes nothing.
    const auto sameList = [id](const UserList &item) { return item.id == id; };
    if (!token.isCancelled() && m_feed.replaceIf(sameList, enriched)) {
        // The state keeps its kind (a later page may be loading, a deletion running); its
        // feedback was already shown.
        UserListsState next = state();
        // The state carries its own copy of the lists, so changing the feed alone would leave the
        // two apart.
        std::replace_if(next.lists.begin(), next.lists.end(), sameList, enriched);
        next.feedbackMessage.reset();
        emitState(next);
    }
    // Also reached after a cancelled request, whose place is now free for the current load's
    // cards.
    startPreviews();
}

QCoro::Task<UserList> UserListsBloc::enrichList(
    UserList list, std::function<QCoro::Task<DataState<QList<Post>>>(qint64, int)> getListPosts)
{
    if (!list.needsThumbnailFetch() || !getListPosts)
        co_return list;
    QCoro::Task<DataState<QList<Post>>> pending = getListPosts(list.id, 1);
    const DataState<QList<Post>> answer = co_await std::move(pending);
    if (answer.isError())
        co_return list;
    // A success without data counts as an empty page and leaves the list as it was.
    const QList<Post> posts = answer.data().value_or(QList<Post>());
    if (posts.isEmpty())
        co_return list;
    QStringList images;
    for (const Post &post : posts) {
        // A poster prefers the thumbnail and falls back to the background image; the background
        // below prefers them the other way round. Posts with neither are skipped.
        const QString image = post.thumbnail.isEmpty() ? post.bgThumbnail : post.thumbnail;
        if (!image.isEmpty())
            images.append(image);
    }
    if (images.isEmpty())
        co_return list;
    const Post &last = posts.last();
    const QString background = last.bgThumbnail.isEmpty() ? last.thumbnail : last.bgThumbnail;
    // Keeps the last three images in page order: with five, mid starts at 2 and gives the third to
    // fifth; with two, 2 - 3 is raised to 0 and both stay.
    co_return list.copyWith(background, images.mid(qMax<qsizetype>(0, images.size() - 3)));
}

QCoro::Task<> UserListsBloc::onUserListsDelete(UserListsDeleteEvent event)
{
    const UserListsState before = state();
    // A deletion asked for while a page loads or another deletion runs is ignored, not queued.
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
        // Previews that came meanwhile stay.
        UserListsState failed = state().isSuccess() ? state() : before;
        // The current state still carries the busy mark set above, so it must be cleared for the
        // next deletion to be accepted.
        failed.deletingListId.reset();
        failed.feedbackMessage = answer.message();
        failed.feedbackIsError = true;
        emitState(failed);
        co_return;
    }
    const qint64 id = event.listId;
    m_feed.removeIf([id](const UserList &list) { return list.id == id; });
    // Built from the feed rather than from the state before the request, so previews that came
    // meanwhile are kept. A fresh success state also has no deletingListId, which ends the busy
    // mark.
    UserListsState done = UserListsState::success(m_feed.items(), m_feed.hasMore());
    done.feedbackMessage = QStringLiteral("لیست حذف شد");
    done.feedbackIsError = false;
    emitState(done);
}

void UserListsBloc::onUserListsClearFeedback(UserListsClearFeedbackEvent)
{
    if (!state().isSuccess())
        return;
    // Changing a copy keeps the rest, such as a deletion still running.
    UserListsState cleared = state();
    cleared.feedbackMessage.reset();
    emitState(cleared);
}

void UserListsBloc::showHeld() { emitState(UserListsState::success(m_feed.items(), m_feed.hasMore())); }

// The pointer leads into the feed's items: use it before the feed changes, and don't keep it
// across a co_await.
const UserList *UserListsBloc::held(qint64 listId) const
{
    for (const UserList &list : m_feed.items()) {
        if (list.id == listId)
            return &list;
    }
    return nullptr;
}

QVariant UserListsBloc::createArgs() const { return QVariant::fromValue(UserListEditorArgs::create()); }

QVariant UserListsBloc::editArgs(qint64 listId) const
{
    const UserList *list = held(listId);
    return QVariant::fromValue(list ? UserListEditorArgs::edit(*list) : UserListEditorArgs::create());
}

QVariant UserListsBloc::postsArgs(qint64 listId) const
{
    UserListPostsArgs args;
    args.listId = listId;
    // For an id not held, args keeps its default title and the id is still passed on.
    if (const UserList *list = held(listId))
        args.title = list->displayTitle();
    return QVariant::fromValue(args);
}
