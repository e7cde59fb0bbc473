#pragma once
#include "screen/watch_status/bloc/watch_status_filter.h"

#include <QtGlobal>
#include <optional>

// Loads the first page of a shelf: the one named, else the current one.
struct WatchStatusLoadEvent
{
    std::optional<WatchStatusFilter> filter;
};
// A tab was clicked.
struct WatchStatusSelectFilterEvent
{
    WatchStatusFilter filter = WatchStatusFilter::notWatched;
};
struct WatchStatusLoadMoreEvent
{ };
// A confirmed removal of one title from the shown shelf.
struct WatchStatusDeleteEvent
{
    qint64 postId = 0;
};
// The page has shown the message.
struct WatchStatusClearFeedbackEvent
{ };
