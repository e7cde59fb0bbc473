#pragma once
#include <QtGlobal>

// From the first page again.
struct WatchlistLoadEvent
{ };
// The next page.
struct WatchlistLoadMoreEvent
{ };
// Takes one title off the watchlist (after the page's confirmation).
struct WatchlistDeleteEvent
{
    qint64 postId = 0;
};
// Takes every title off the watchlist, page 1 after page 1.
struct WatchlistClearAllEvent
{ };
// The page has shown the message.
struct WatchlistClearFeedbackEvent
{ };
