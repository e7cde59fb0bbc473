/*
 * Turns the editor's events into new states: handlers copy the current state, change the copy and
 * emit it. A save takes one of three paths: an edit goes to the edit call and then the title sync;
 * a first create notes older lists of the same name, creates, finds the new id and fills the list;
 * a save after a successful create edits the list already made. The m_created fields and m_held
 * carry what is known of that list from one save to the next. Coroutines take a guard before a
 * wait and check it afterwards, because the editor can close during a request.
 */
#include "screen/user_lists/bloc/user_list_editor_bloc.h"

#include "repository/user_repository.h"
#include "repository/video_repository.h"

#include <algorithm>

namespace {

// A page with fewer lists than this is taken as the last one and ends the walk.
constexpr int listsPageSize = 20;

QString nameMissingText() { return QStringLiteral("نام لیست را وارد کنید"); }
// The escape is a zero-width non-joiner, which Persian spelling puts before this plural ending and
// which would be invisible if typed directly.
QString createdButNotFilledText() { return QStringLiteral("لیست ایجاد شد اما افزودن فیلم\u200cها ناموفق بود"); }
QString createdText() { return QStringLiteral("لیست جدید ایجاد شد"); }
QString editedText() { return QStringLiteral("لیست ویرایش شد"); }

// One walk over the user's lists: the ids named as asked, or the failure's message.
struct NamedLookup
{
    QSet<qint64> ids;
    // Ids gathered before the failing page stay in the set, so a caller that needs the complete
    // set must check this first.
    std::optional<QString> failure;
};

// What a sync did: the first failure's message, if any, and the ids the list holds after it.
struct SyncOutcome
{
    std::optional<QString> failure;
    QList<qint64> held;
};

// The arguments are taken by value because they must live across the waits. With stopAtFirst the
// walk ends after the first page with a match, but that page is still read to its end, so several
// ids can come back.
QCoro::Task<NamedLookup> walkListsNamed(UserListEditorCalls calls, QString name, QSet<qint64> skip, bool stopAtFirst)
{
    NamedLookup lookup;
    // Pages count from 1. Five full pages of 20 cover 100 lists; a list further back is not found.
    for (int page = 1; page <= UserListEditorBloc::lookupPages; ++page) {
        QCoro::Task<DataState<QList<UserList>>> pending = calls.getUserLists(page);
        const DataState<QList<UserList>> answer = co_await std::move(pending);
        if (answer.isError()) {
            lookup.failure = answer.message();
            co_return lookup;
        }
        // A successful answer without a value counts as an empty page, which ends the walk below.
        const QList<UserList> lists = answer.data().value_or(QList<UserList>());
        for (const UserList &list : lists) {
            // The comparison is exact, spaces and case included, so callers pass the trimmed name
            // that goes to the service.
            if (list.title == name && !skip.contains(list.id))
                lookup.ids.insert(list.id);
        }
        if ((stopAtFirst && !lookup.ids.isEmpty()) || lists.size() < listsPageSize)
            break;
    }
    co_return lookup;
}

// Removals first, in the order the ids were loaded, then additions in selection order; each
// request waits for the one before, and the first failure ends it. Nothing is undone.
QCoro::Task<SyncOutcome> runSync(UserListEditorCalls calls, qint64 listId, QList<Post> selected,
                                 QList<qint64> initialIds)
{
    SyncOutcome outcome;
    // Changes only after a request succeeds, so a sync that stops halfway still tells what the
    // list holds. With 1, 2, 3 loaded and 2, 4 selected, removing 1 and then failing on 3 leaves
    // 2, 3.
    outcome.held = initialIds;
    QSet<qint64> selectedIds;
    for (const Post &post : selected)
        selectedIds.insert(post.id);
    // The set is for lookups only; initialIds itself gives the order of the removals.
    const QSet<qint64> initial(initialIds.begin(), initialIds.end());

    for (qint64 id : initialIds) {
        if (selectedIds.contains(id))
            continue;
        QCoro::Task<DataState<NoData>> pending = calls.removeFromList(listId, id);
        const DataState<NoData> answer = co_await std::move(pending);
        if (answer.isError()) {
            outcome.failure = answer.message();
            co_return outcome;
        }
        outcome.held.removeAll(id);
    }
    // Keeps a post that stands twice in the selection from being sent twice.
    QSet<qint64> added;
    for (const Post &post : selected) {
        if (initial.contains(post.id) || added.contains(post.id))
            continue;
        QCoro::Task<DataState<NoData>> pending = calls.addToList(listId, post.id);
        const DataState<NoData> answer = co_await std::move(pending);
        if (answer.isError()) {
            outcome.failure = answer.message();
            co_return outcome;
        }
        added.insert(post.id);
        outcome.held.append(post.id);
    }
    co_return outcome;
}

} // namespace

// The lambdas hold bare repository pointers, so both repositories must outlive every copy of the
// calls, including the copy a running sync carries.
UserListEditorCalls UserListEditorCalls::over(UserRepository *user, VideoRepository *video)
{
    UserListEditorCalls calls;
    calls.getListPosts = [video](qint64 listId, int page) { return video->getListPosts(listId, page); };
    calls.search = [video](QString query, CancelToken token, int page) {
        return video->search(std::move(query), std::move(token), page);
    };
    calls.createList = [user](QString title, QString content) {
        return user->createList(std::move(title), std::move(content));
    };
    calls.editList = [user](qint64 listId, QString title, QString content) {
        return user->editList(listId, std::move(title), std::move(content));
    };
    calls.getUserLists = [user](int page) { return user->getUserLists(page); };
    calls.addToList = [user](qint64 listId, qint64 postId) { return user->addToList(listId, postId); };
    calls.removeFromList = [user](qint64 listId, qint64 postId) { return user->removeFromList(listId, postId); };
    return calls;
}

UserListEditorBloc::UserListEditorBloc(UserListEditorCalls calls, const UserListEditorArgs &args, QObject *parent)
    : Bloc(UserListEditorState::initial(args), parent), m_calls(std::move(calls))
{
    // Each restart pushes the search back by the full interval, so a burst of typing sends one
    // search, for the last text.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    // m_pendingQuery is read when the timer fires, not when it is armed. Going through add() lets
    // the search run as an event like the others.
    connect(&m_debounce, &QTimer::timeout, this, [this] { add(UserListEditorSearchRequestedEvent{m_pendingQuery}); });

    on(&UserListEditorBloc::onUserListEditorStarted);
    on(&UserListEditorBloc::onUserListEditorTitleChanged);
    on(&UserListEditorBloc::onUserListEditorContentChanged);
    on(&UserListEditorBloc::onUserListEditorSearchQueryChanged);
    on(&UserListEditorBloc::onUserListEditorSearchRequested);
    on(&UserListEditorBloc::onUserListEditorAddPost);
    on(&UserListEditorBloc::onUserListEditorRemovePost);
    on(&UserListEditorBloc::onUserListEditorSubmit);
    on(&UserListEditorBloc::onUserListEditorClearFeedback);
}

QCoro::Task<> UserListEditorBloc::onUserListEditorStarted(UserListEditorStartedEvent)
{
    // A list still to be created has no titles to load.
    if (!state().isEdit || !state().listId)
        co_return;
    const qint64 listId = *state().listId;
    UserListEditorState loading = state();
    loading.isLoading = true;
    emitState(loading);
    const BlocGuard alive = guard();
    QCoro::Task<DataState<QList<Post>>> pending = m_calls.getListPosts(listId, 1);
    const DataState<QList<Post>> answer = co_await std::move(pending);
    if (!alive)
        co_return;
    // The copy made before the wait is stale by now: a name typed during the request is only in
    // the current state.
    UserListEditorState next = state();
    next.isLoading = false;
    if (answer.isError()) {
        next.feedbackMessage = answer.message();
        next.feedbackIsError = true;
    } else {
        next.selectedPosts = answer.data().value_or(QList<Post>());
        next.initialPostIds.clear();
        for (const Post &post : next.selectedPosts) {
            // Repeated ids are dropped, so the sync asks for each removal once: 5, 7, 5 becomes 5,
            // 7.
            if (!next.initialPostIds.contains(post.id))
                next.initialPostIds.append(post.id);
        }
    }
    emitState(next);
}

void UserListEditorBloc::onUserListEditorTitleChanged(UserListEditorTitleChangedEvent event)
{
    UserListEditorState next = state();
    next.title = std::move(event.text);
    emitState(next);
}

void UserListEditorBloc::onUserListEditorContentChanged(UserListEditorContentChangedEvent event)
{
    UserListEditorState next = state();
    next.content = std::move(event.text);
    emitState(next);
}

void UserListEditorBloc::onUserListEditorSearchQueryChanged(UserListEditorSearchQueryChangedEvent event)
{
    // Stopped before the length check: after "ab" and a quick deletion to "a", the search for "ab"
    // must not fire.
    m_debounce.stop();
    const QString query = event.text.trimmed();
    UserListEditorState next = state();
    next.searchQuery = query;
    // The same limit as in showSearchPanel(), so results are cleared when the panel hides.
    if (query.size() < 2) {
        next.searchResults.clear();
        next.isSearching = false;
        emitState(next);
        // The answer of a search still on its way is dropped.
        if (m_searchToken)
            m_searchToken->cancel();
        return;
    }
    // Set before the pause, so the debounce and the request look like one search to the page.
    next.isSearching = true;
    emitState(next);
    m_pendingQuery = query;
    m_debounce.start();
}

QCoro::Task<> UserListEditorBloc::onUserListEditorSearchRequested(UserListEditorSearchRequestedEvent event)
{
    const QString query = event.text.trimmed();
    if (query.size() < 2)
        co_return;
    // Without this, a slow answer to an older query could replace the results of the newer one.
    if (m_searchToken)
        m_searchToken->cancel();
    // The handler keeps its own copy because m_searchToken may hold a newer search's token after
    // the wait. The check there relies on copies of a token sharing their cancelled state.
    const CancelToken token;
    m_searchToken = token;
    UserListEditorState searching = state();
    searching.isSearching = true;
    emitState(searching);
    const BlocGuard alive = guard();
    QCoro::Task<DataState<QList<Post>>> pending = m_calls.search(query, token, 1);
    const DataState<QList<Post>> answer = co_await std::move(pending);
    // A cancelled search emits nothing, not even isSearching = false: whoever cancelled it has
    // already set that flag for what comes next.
    if (!alive || token.isCancelled())
        co_return;
    UserListEditorState next = state();
    next.isSearching = false;
    if (answer.isError()) {
        // The results still shown belong to an earlier query, so a failure clears them too.
        next.searchResults.clear();
        next.feedbackMessage = answer.message();
        next.feedbackIsError = true;
    } else {
        next.searchResults = answer.data().value_or(QList<Post>());
    }
    emitState(next);
}

void UserListEditorBloc::onUserListEditorAddPost(UserListEditorAddPostEvent event)
{
    // A second add of the same id changes nothing and leaves the running search alone.
    if (state().isSelected(event.post.id))
        return;
    // The search is over: a pending or running one would bring its results back.
    stopSearch();
    UserListEditorState next = state();
    next.selectedPosts.append(std::move(event.post));
    next.searchResults.clear();
    next.searchQuery.clear();
    // The cancelled search returns without emitting, so the flag has to be cleared here.
    next.isSearching = false;
    emitState(next);
}

void UserListEditorBloc::onUserListEditorRemovePost(UserListEditorRemovePostEvent event)
{
    UserListEditorState next = state();
    const qint64 id = event.postId;
    // Only the selection changes here; the service hears of the removal from the sync of the next
    // save. An unknown id leaves the selection as it is.
    next.selectedPosts.removeIf([id](const Post &post) { return post.id == id; });
    emitState(next);
}

void UserListEditorBloc::onUserListEditorClearFeedback(UserListEditorClearFeedbackEvent)
{
    UserListEditorState next = state();
    next.feedbackMessage.reset();
    emitState(next);
}

// Closing cancels the search only. A save has no token: its current request goes on, and the guard
// check after it ends the handler.
void UserListEditorBloc::onClose() { stopSearch(); }

// The timer holds a search not yet sent, the token one already on its way, so both must be
// stopped. The state is not touched: callers reset isSearching themselves.
void UserListEditorBloc::stopSearch()
{
    m_debounce.stop();
    if (m_searchToken)
        m_searchToken->cancel();
}

QCoro::Task<> UserListEditorBloc::onUserListEditorSubmit(UserListEditorSubmitEvent)
{
    // isSubmitting is the lock against a second save. It is set before the first wait and cleared
    // in finish(), so each path past that point must end there unless the editor has closed.
    if (state().isSubmitting)
        co_return;
    const QString name = state().title.trimmed();
    // A name of spaces alone counts as missing. This refusal comes before the lock is taken, so it
    // needs no finish().
    if (name.isEmpty()) {
        UserListEditorState refused = state();
        refused.feedbackMessage = nameMissingText();
        refused.feedbackIsError = true;
        emitState(refused);
        co_return;
    }
    UserListEditorState submitting = state();
    submitting.isSubmitting = true;
    submitting.feedbackMessage.reset();
    emitState(submitting);

    if (state().isEdit) {
        QCoro::Task<> editing = submitEdit(state().listIdValue(), name, state().initialPostIds);
        co_await std::move(editing);
        co_return;
    }
    // Only the first successful save may create; going this way again would make a second list.
    if (!m_created) {
        QCoro::Task<> creating = submitCreate(name);
        co_await std::move(creating);
        co_return;
    }
    // The list exists already: find it when it was not found before, then edit and fill it.
    if (!m_createdId) {
        const BlocGuard alive = guard();
        QCoro::Task<bool> finding = findCreatedList();
        const bool found = co_await std::move(finding);
        if (!alive || !found)
            co_return;
    }
    // The baseline is m_held, so a partly filled list goes on where it stopped. With 4, 5, 6
    // selected and a failure on 5, m_held is 4 and the next save adds 5 and 6.
    QCoro::Task<> editing = submitEdit(*m_createdId, name, m_held);
    co_await std::move(editing);
}

QCoro::Task<> UserListEditorBloc::submitCreate(QString name)
{
    const BlocGuard alive = guard();
    // Selection and description are copied before the first wait, so changes made while the
    // requests run stay out of this save.
    const QList<Post> selected = state().selectedPosts;
    const QString content = state().content.trimmed();

    // The lists of this name before the create, so an older one is never taken for the new.
    QSet<qint64> before;
    // The walk serves only to find the new id for filling the list, which an empty selection does
    // not need.
    if (!selected.isEmpty()) {
        QCoro::Task<NamedLookup> looking = walkListsNamed(m_calls, name, {}, false);
        const NamedLookup lookup = co_await std::move(looking);
        if (!alive)
            co_return;
        // Stopping before the create matters: with an incomplete set, an older list could later
        // pass for the new one.
        if (lookup.failure) {
            finish(lookup.failure, QString());
            co_return;
        }
        before = lookup.ids;
    }

    QCoro::Task<DataState<NoData>> pending = m_calls.createList(name, content);
    const DataState<NoData> created = co_await std::move(pending);
    if (!alive)
        co_return;
    if (created.isError()) {
        finish(created.message(), QString());
        co_return;
    }
    // Set as soon as the create has succeeded and before the lookup or the sync can fail, so a
    // retry edits instead of creating again.
    m_created = true;
    // The name as sent, not as it stands in the field: the user may change it before a retry,
    // while the service still lists the old one.
    m_createdName = name;
    m_namedBefore = before;
    // Nothing to add: the list is made, whatever its id.
    if (selected.isEmpty()) {
        finish(std::nullopt, createdText());
        co_return;
    }

    QCoro::Task<bool> finding = findCreatedList();
    const bool found = co_await std::move(finding);
    if (!alive || !found)
        co_return;
    // A new list holds nothing, so the baseline is empty and the sync has only additions.
    QCoro::Task<std::optional<QString>> syncing = syncPosts(*m_createdId, selected, {});
    const std::optional<QString> failure = co_await std::move(syncing);
    if (!alive)
        co_return;
    finish(failure, createdText());
}

QCoro::Task<> UserListEditorBloc::submitEdit(qint64 listId, QString name, QList<qint64> initialIds)
{
    const BlocGuard alive = guard();
    // A list this editor made is still reported as made.
    const QString success = state().isEdit ? editedText() : createdText();
    // The name and description go first; when this call fails, no title is added or removed.
    QCoro::Task<DataState<NoData>> pending = m_calls.editList(listId, name, state().content.trimmed());
    const DataState<NoData> edited = co_await std::move(pending);
    if (!alive)
        co_return;
    if (edited.isError()) {
        finish(edited.message(), QString());
        co_return;
    }
    // The selection is read after the edit call, so titles picked or dropped while it ran are part
    // of this sync.
    QCoro::Task<std::optional<QString>> syncing = syncPosts(listId, state().selectedPosts, initialIds);
    const std::optional<QString> failure = co_await std::move(syncing);
    if (!alive)
        co_return;
    finish(failure, success);
}

QCoro::Task<bool> UserListEditorBloc::findCreatedList()
{
    const BlocGuard alive = guard();
    QCoro::Task<std::optional<qint64>> resolving = resolveCreatedListId(m_createdName, m_namedBefore);
    const std::optional<qint64> id = co_await std::move(resolving);
    if (!alive)
        co_return false;
    // The list stays on the service and m_created stays set, while m_createdId is still empty: the
    // next save repeats the lookup instead of the create.
    if (!id) {
        finish(createdButNotFilledText(), QString());
        co_return false;
    }
    m_createdId = id;
    m_held.clear();
    co_return true;
}

QCoro::Task<std::optional<qint64>> UserListEditorBloc::resolveCreatedListId(QString name, QSet<qint64> before)
{
    QCoro::Task<NamedLookup> looking = walkListsNamed(m_calls, std::move(name), std::move(before), true);
    const NamedLookup lookup = co_await std::move(looking);
    // This covers a failed page too: the walk stops at the first page with a match, so a failure
    // means that no id was found before it.
    if (lookup.ids.isEmpty())
        co_return std::nullopt;
    // When one page shows several new lists of the name, the highest id wins: with 3 known from
    // before and 3, 8, 9 listed, the result is 9.
    co_return *std::max_element(lookup.ids.begin(), lookup.ids.end());
}

QCoro::Task<std::optional<QString>> UserListEditorBloc::syncPosts(qint64 listId, QList<Post> selected,
                                                                  QList<qint64> initialIds)
{
    const BlocGuard alive = guard();
    // The calls travel with the requests: once begun, they all run even if the editor closes.
    QCoro::Task<SyncOutcome> running = runSync(m_calls, listId, std::move(selected), std::move(initialIds));
    const SyncOutcome outcome = co_await std::move(running);
    // Kept after a failure as well, since a retry of a create starts from it. When the editor has
    // closed there is no member to write to, and the result comes from the local outcome.
    if (alive)
        m_held = outcome.held;
    co_return outcome.failure;
}

void UserListEditorBloc::finish(std::optional<QString> failure, const QString &success)
{
    UserListEditorState next = state();
    next.isSubmitting = false;
    // The presence of a failure decides, not its text: an error with an empty message is still
    // shown as an error.
    if (failure) {
        next.feedbackMessage = *failure;
        next.feedbackIsError = true;
    } else {
        next.submittedSuccessfully = true;
        next.feedbackMessage = success;
        next.feedbackIsError = false;
    }
    emitState(next);
}
