#include "core/paging/shelf_bloc.h"

void ShelfStatus::apply(Changes changes)
{
    CopyWith::keepOrClear(deletingPostId, std::move(changes.deletingPostId), changes.clearDeletingPostId);
    CopyWith::keepOr(isClearingAll, std::move(changes.isClearingAll));
    CopyWith::keepOr(feedbackIsError, std::move(changes.feedbackIsError));
    // Every copy either gives a message or clears it.
    feedbackMessage = changes.clearFeedback ? std::nullopt : std::move(changes.feedbackMessage);
}
