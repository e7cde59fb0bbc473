/*
 * Builds the states of the shelves page. The factories start from a default state and set just the
 * fields they are given, so a new load or page result carries no running removal, feedback or
 * laterPageFailed. copyWith starts from the current state instead and changes only the removal and
 * feedback fields.
 */
#include "screen/watch_status/bloc/watch_status_state.h"

#include "core/paging/paged_list_model.h"

QVariantList WatchStatusState::postRows() const { return PagedListModel::rowsOf(posts); }

WatchStatusState WatchStatusState::copyWith(std::optional<qint64> deleting, bool clearDeletingPostId,
                                            std::optional<QString> feedback, bool clearFeedback,
                                            std::optional<bool> isError) const
{
    WatchStatusState copy = *this;
    // The clear flag wins over a given id; with neither, a running removal stays marked.
    if (clearDeletingPostId)
        copy.deletingPostId.reset();
    else if (deleting)
        copy.deletingPostId = deleting;
    // Unlike the id, the old message is not kept: copying a state that has one, with no new
    // message given, yields none.
    copy.feedbackMessage = clearFeedback ? std::nullopt : std::move(feedback);
    if (isError)
        copy.feedbackIsError = *isError;
    return copy;
}

WatchStatusState WatchStatusState::loading(WatchStatusFilter filter)
{
    WatchStatusState state;
    state.kind = WatchStatusKinds::Loading;
    state.filter = filter;
    return state;
}

WatchStatusState WatchStatusState::loadingMore(QList<Post> posts, WatchStatusFilter filter)
{
    WatchStatusState state;
    state.kind = WatchStatusKinds::LoadingMore;
    state.posts = std::move(posts);
    state.filter = filter;
    return state;
}

WatchStatusState WatchStatusState::success(QList<Post> posts, WatchStatusFilter filter, bool hasMore)
{
    WatchStatusState state;
    state.kind = WatchStatusKinds::Success;
    state.posts = std::move(posts);
    state.filter = filter;
    state.hasMore = hasMore;
    return state;
}

WatchStatusState WatchStatusState::error(QString message, WatchStatusFilter filter)
{
    WatchStatusState state;
    state.kind = WatchStatusKinds::Error;
    state.message = std::move(message);
    state.filter = filter;
    return state;
}
