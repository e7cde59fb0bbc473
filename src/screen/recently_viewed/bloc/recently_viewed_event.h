#pragma once
#include <QtGlobal>

// From the first page again.
struct RecentlyViewedLoadEvent
{ };
// The next page.
struct RecentlyViewedLoadMoreEvent
{ };
// Removes every entry of one title (after the page's confirmation).
struct RecentlyViewedDeleteEvent
{
    qint64 postId = 0;
};
// Removes every entry, in one request.
struct RecentlyViewedClearAllEvent
{ };
// The page has shown the message.
struct RecentlyViewedClearFeedbackEvent
{ };
