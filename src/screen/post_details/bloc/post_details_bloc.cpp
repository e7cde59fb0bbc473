/*
 * Runs the post page's loads and actions and folds their answers into one PostDetailsState. The
 * handlers that act on a request first check that the state allows it, then mark it busy, wait for
 * a function of PostDetailsCalls and build the next state from the current one. States go out
 * through emitView, which compares each with the one before and raises the one-time signals. The
 * load, the next page and the reload after a submission share m_comments, which tells each of them
 * whether its answer still counts.
 */
#include "screen/post_details/bloc/post_details_bloc.h"

#include "repository/video_repository.h"
#include "screen/post_details/post_details_rules.h"

namespace {

// Comments: an empty page or a failed later page ends paging; a later page adds only the
// comments not held yet, and a page of repeats still counts as taken.
constexpr PagingRules commentsPaging{0, false, true, true};

// The key by which m_comments knows a comment it already holds.
qint64 commentId(const Comment &comment) { return comment.id; }

} // namespace

// The functions keep the bare repository pointer, so the repository must outlive each copy of
// these calls.
PostDetailsCalls PostDetailsCalls::over(VideoRepository *repository)
{
    PostDetailsCalls calls;
    calls.getPostDetails = [repository](qint64 postId) { return repository->getPostDetails(postId); };
    calls.getComments = [repository](qint64 postId, int page) { return repository->getComments(postId, page); };
    calls.addComment = [repository](qint64 postId, QString text) {
        return repository->addComment(postId, std::move(text));
    };
    calls.likePost = [repository](qint64 postId, QString action) {
        return repository->likePost(postId, std::move(action));
    };
    calls.updateWatchList = [repository](qint64 postId, QString action) {
        return repository->updateWatchList(postId, std::move(action));
    };
    calls.saveWatchStatus = [repository](qint64 postId, QString status, qint64 season, qint64 episode) {
        return repository->saveWatchStatus(postId, std::move(status), season, episode);
    };
    calls.getLatestWatchData = [repository](qint64 postId) { return repository->getLatestWatchData(postId); };
    return calls;
}

PostDetailsBloc::PostDetailsBloc(PostDetailsCalls calls, QObject *parent)
    : Bloc(PostDetailsState::initial(), parent), m_calls(std::move(calls)),
      m_comments(commentsPaging, &commentId, nullptr)
{
    on(&PostDetailsBloc::onPostDetailsLoad);
    on(&PostDetailsBloc::onPostDetailsLoadMoreComments);
    on(&PostDetailsBloc::onPostDetailsSubmitComment);
    on(&PostDetailsBloc::onPostDetailsLike);
    on(&PostDetailsBloc::onPostDetailsToggleWatchlist);
    on(&PostDetailsBloc::onPostDetailsSaveWatchStatus);
    on(&PostDetailsBloc::onPostDetailsRefreshContinueWatch);
    on(&PostDetailsBloc::onPostDetailsSetContinueWatch);
}

// The one way out for a new state. The previous state is copied before emitState replaces it,
// since the signals depend on the difference between the two; a handler that called emitState
// itself would lose them. After closing, nothing is emitted.
void PostDetailsBloc::emitView(PostDetailsState next)
{
    if (isClosed())
        return;
    const PostDetailsState previous = state();
    emitState(std::move(next));
    if (const auto message = PostDetailsView::errorSnackbar(previous, state()))
        Q_EMIT errorSnackbar(*message);
    if (const auto message = PostDetailsView::commentFailure(previous, state()))
        Q_EMIT commentFailed(*message, state().failedCommentText);
    if (const auto outcome = PostDetailsView::watchStatusOutcome(previous, state()))
        Q_EMIT watchStatusOutcome(outcome->first, outcome->second);
}

QCoro::Task<std::optional<WatchData>> PostDetailsBloc::latestWatchData(qint64 postId) const
{
    // A database that cannot be read counts as no record, so the load still reaches the
    // comments.
    try {
        DataState<WatchData> read = co_await m_calls.getLatestWatchData(postId);
        // An error, a success without data and an exception all reach the caller as nullopt, so it
        // can't tell them apart.
        if (read.isSuccess())
            co_return read.data();
    } catch (...) { }
    co_return std::nullopt;
}

QCoro::Task<> PostDetailsBloc::onPostDetailsLoad(PostDetailsLoadEvent event)
{
    const BlocGuard alive = guard();
    // Taken before event.post is moved into the loading state below.
    const qint64 postId = event.post.id;
    // Kept until the comments arrive: take compares against this request, and a reload started
    // meanwhile makes it stale.
    const Paging::Request firstPage = m_comments.startOver();
    emitView(PostDetailsState::loading(std::move(event.post)));

    // All three start now; their results are folded in this fixed order.
    QCoro::Task<DataState<PostDetails>> detailsCall = m_calls.getPostDetails(postId);
    QCoro::Task<DataState<QList<Comment>>> commentsCall = m_calls.getComments(postId, 1);
    // A QCoro task runs up to its first wait when it is called, so holding the three tasks lets
    // their waits overlap. Awaiting each where it is made would run them one after another.
    QCoro::Task<std::optional<WatchData>> watchCall = latestWatchData(postId);

    DataState<PostDetails> details = co_await std::move(detailsCall);
    // The bloc may have gone during a wait, so alive is tested after each co_await and before any
    // member is used. In the combined tests further down it stands first for the same reason.
    if (!alive)
        co_return;
    // From the current state, so that an action begun meanwhile (a comment being sent)
    // keeps its flags.
    if (details.isSuccess())
        emitView(state().copyWith(
            {.details = details.data().value_or(PostDetails()), .isDetailsLoading = false, .clearDetailsError = true}));
    else
        emitView(state().copyWith({.isDetailsLoading = false, .detailsError = details.message()}));

    std::optional<WatchData> record = co_await std::move(watchCall);
    if (!alive)
        co_return;
    // A load without a record clears the field, unlike onPostDetailsRefreshContinueWatch, which
    // leaves it. The clear flag is needed because copyWith keeps a field that isn't named.
    if (state().isView()) {
        if (record)
            emitView(state().copyWith({.continueWatchData = *record}));
        else
            emitView(state().copyWith({.clearContinueWatchData = true}));
    }

    DataState<QList<Comment>> comments = co_await std::move(commentsCall);
    if (!alive || !state().isView())
        co_return;
    switch (m_comments.take(firstPage, comments).kind) {
        case PageOutcome::Stale:
            // A submission's reload took over; only the first-page flag is this step's.
            emitView(state().copyWith({.isCommentsLoading = false}));
            co_return;
        case PageOutcome::FirstPageFailed:
        case PageOutcome::LaterPageFailed:
            // With hasMoreComments false, onPostDetailsLoadMoreComments returns at once, so a
            // failed first page isn't followed by a request for page 2. The failure shows as an
            // empty list, with no message.
            emitView(state().copyWith({.comments = QList<Comment>(),
                                       .commentsPage = 0,
                                       .hasMoreComments = false,
                                       .isCommentsLoading = false}));
            co_return;
        case PageOutcome::Added:
            // Any comment at all means there may be more; only a later, empty page settles it.
            emitView(state().copyWith({.comments = m_comments.items(),
                                       .commentsPage = 1,
                                       .hasMoreComments = !m_comments.items().isEmpty(),
                                       .isCommentsLoading = false}));
    }
}

QCoro::Task<> PostDetailsBloc::onPostDetailsLoadMoreComments(PostDetailsLoadMoreCommentsEvent event)
{
    const PostDetailsState &current = state();
    // isLoadingMoreComments is set before the wait below, so a second event for the same page
    // stops here.
    if (!current.isView() || current.isCommentsLoading || current.isLoadingMoreComments || !current.hasMoreComments)
        co_return;
    const std::optional<Paging::Request> next = m_comments.startNext();
    if (!next)
        co_return;
    const BlocGuard alive = guard();
    // Read before the state changes, so the request and the page recorded afterwards agree: with 2
    // pages taken, it asks for page 3 and then stores 3.
    const int taken = current.commentsPage;
    emitView(current.copyWith({.isLoadingMoreComments = true}));

    QCoro::Task<DataState<QList<Comment>>> pending = m_calls.getComments(event.postId, taken + 1);
    DataState<QList<Comment>> answer = co_await std::move(pending);
    if (!alive || !state().isView())
        co_return;
    switch (m_comments.take(*next, answer).kind) {
        case PageOutcome::Stale:
            // A reload after a submission replaced the list meanwhile.
            emitView(state().copyWith({.isLoadingMoreComments = false}));
            co_return;
        case PageOutcome::FirstPageFailed:
        case PageOutcome::LaterPageFailed:
            // The comments already shown stay, but the failed page isn't asked for again until a
            // load or a submission's reload sets hasMoreComments.
            emitView(state().copyWith({.hasMoreComments = false, .isLoadingMoreComments = false}));
            co_return;
        case PageOutcome::Added:
            // Only an empty page ends the comments.
            if (m_comments.reachedEnd())
                emitView(state().copyWith({.hasMoreComments = false, .isLoadingMoreComments = false}));
            else
                emitView(state().copyWith({.comments = m_comments.items(),
                                           .commentsPage = taken + 1,
                                           .hasMoreComments = true,
                                           .isLoadingMoreComments = false}));
    }
}

QCoro::Task<> PostDetailsBloc::onPostDetailsSubmitComment(PostDetailsSubmitCommentEvent event)
{
    // The composer already keeps a second send from starting; this guard costs nothing.
    if (!state().isView() || state().isSubmittingComment)
        co_return;
    const BlocGuard alive = guard();
    // Cleared at the start, so a second identical refusal is still reported.
    emitView(state().copyWith({.isSubmittingComment = true, .clearCommentError = true}));

    DataState<NoData> sent = co_await m_calls.addComment(event.postId, event.text);
    if (!alive || !state().isView())
        co_return;
    if (sent.isError()) {
        // The refused text goes into the state with the message, as emitView sends both in
        // commentFailed. No reload follows, so the list stays untouched.
        emitView(state().copyWith(
            {.isSubmittingComment = false, .commentError = sent.message(), .failedCommentText = event.text}));
        co_return;
    }

    // Started only once the comment is accepted, so that page 1 is read after it was stored. From
    // here on, the answer to an older page request counts as stale.
    const Paging::Request reload = m_comments.startReload();
    QCoro::Task<DataState<QList<Comment>>> pending = m_calls.getComments(event.postId, 1);
    DataState<QList<Comment>> fresh = co_await std::move(pending);
    if (!alive || !state().isView())
        co_return;
    // An answer without its list keeps what is shown, as a failed one does.
    if (fresh.isSuccess() && !fresh.data())
        fresh = DataError<QList<Comment>>(QString());
    QList<Comment> comments = state().comments;
    // Added takes the new list. A failure keeps the shown one and sets m_comments back to page 1
    // with keepHeld, to match the commentsPage stored below. Stale touches neither, because a
    // newer request owns the list.
    const PageOutcome outcome = m_comments.take(reload, fresh);
    if (outcome.kind == PageOutcome::Added)
        comments = m_comments.items();
    else if (outcome.kind != PageOutcome::Stale)
        m_comments.keepHeld(1);
    // The count goes back to 1 even if more pages were shown: after 3 pages, the next request asks
    // for page 2, and comments already held aren't added twice.
    emitView(state().copyWith({.comments = comments,
                               .commentsPage = 1,
                               .hasMoreComments = !comments.isEmpty(),
                               .isSubmittingComment = false}));
}

QCoro::Task<> PostDetailsBloc::onPostDetailsLike(PostDetailsLikeEvent event)
{
    if (!state().isView() || state().likeActionLoading || !state().details)
        co_return;
    const BlocGuard alive = guard();
    // likeActionLoading holds the action itself, so it serves both as the busy flag tested above
    // and as the name of what is being sent.
    emitView(state().copyWith({.likeActionLoading = event.action, .clearLikeError = true}));

    DataState<LikeInfo> answer = co_await m_calls.likePost(event.postId, event.action);
    if (!alive || !state().isView())
        co_return;
    if (answer.isError() || !state().details) {
        emitView(state().copyWith({.clearLikeActionLoading = true, .likeError = answer.message()}));
        co_return;
    }
    // Copied from the state after the wait, not before it, so a watchlist or watch status change
    // that finished meanwhile isn't undone.
    PostDetails details = *state().details;
    // A success without a LikeInfo puts a default one in place of the old.
    details.likeInfo = answer.data().value_or(LikeInfo());
    details.userRate = event.action;
    emitView(state().copyWith({.details = std::move(details), .clearLikeActionLoading = true}));
}

QCoro::Task<> PostDetailsBloc::onPostDetailsToggleWatchlist(PostDetailsToggleWatchlistEvent event)
{
    if (!state().isView() || state().isWatchlistLoading || !state().details)
        co_return;
    const BlocGuard alive = guard();
    // Read once before the wait, since it decides both the action sent and the value stored: true
    // sends "remove" and ends as false.
    const bool wasIn = state().details->isInWatchlist;
    emitView(state().copyWith({.isWatchlistLoading = true, .clearWatchlistError = true}));

    DataState<NoData> answer =
        co_await m_calls.updateWatchList(event.postId, wasIn ? QStringLiteral("remove") : QStringLiteral("add"));
    if (!alive || !state().isView())
        co_return;
    if (answer.isError() || !state().details) {
        emitView(state().copyWith({.isWatchlistLoading = false, .watchlistError = answer.message()}));
        co_return;
    }
    PostDetails details = *state().details;
    // Changed only after the server accepts it; on an error the old value was never touched, so
    // there is nothing to roll back.
    details.isInWatchlist = !wasIn;
    emitView(state().copyWith({.details = std::move(details), .isWatchlistLoading = false}));
}

QCoro::Task<> PostDetailsBloc::onPostDetailsSaveWatchStatus(PostDetailsSaveWatchStatusEvent event)
{
    if (!state().isView() || state().isWatchStatusLoading || !state().details)
        co_return;
    const BlocGuard alive = guard();
    emitView(state().copyWith({.isWatchStatusLoading = true, .clearWatchStatusError = true}));

    DataState<NoData> answer =
        co_await m_calls.saveWatchStatus(event.postId, event.status, event.season, event.episode);
    if (!alive || !state().isView())
        co_return;
    if (answer.isError() || !state().details) {
        emitView(state().copyWith({.isWatchStatusLoading = false, .watchStatusError = answer.message()}));
        co_return;
    }
    // The status, season and episode are stored together, as they were sent, and only on success.
    PostDetails details = *state().details;
    details.watchStatus = event.status;
    details.watchSeasonId = event.season;
    details.watchEpisodeId = event.episode;
    // The tick rises by one with each success, say from 4 to 5, so saving the same status twice
    // still gives two different states for emitView to compare.
    emitView(state().copyWith({.details = std::move(details),
                               .isWatchStatusLoading = false,
                               .watchStatusSavedTick = state().watchStatusSavedTick + 1}));
}

QCoro::Task<> PostDetailsBloc::onPostDetailsRefreshContinueWatch(PostDetailsRefreshContinueWatchEvent event)
{
    if (!state().isView())
        co_return;
    // No busy flag is set here, so two refreshes may overlap; the one that finishes last with a
    // record decides what is shown.
    const BlocGuard alive = guard();
    std::optional<WatchData> record = co_await latestWatchData(event.postId);
    if (!alive || !state().isView())
        co_return;
    // No record keeps the one held (the optimistic one set before the player opened).
    if (record)
        emitView(state().copyWith({.continueWatchData = *record}));
    else
        emitView(state());
}

// Changes the state at once and saves nothing. The next refresh that finds a record replaces this
// one.
void PostDetailsBloc::onPostDetailsSetContinueWatch(PostDetailsSetContinueWatchEvent event)
{
    if (state().isView())
        emitView(state().copyWith({.continueWatchData = event.watchData}));
}
