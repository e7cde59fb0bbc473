#pragma once
#include "data/local/database/model/watch_data.h"
#include "data/remote/model/videos/post.h"

#include <QString>

// Opens the page's data: details, the first comments page and the latest watch record.
struct PostDetailsLoadEvent
{
    Post post;
};
struct PostDetailsLoadMoreCommentsEvent
{
    qint64 postId = 0;
};
struct PostDetailsSubmitCommentEvent
{
    qint64 postId = 0;
    QString text;
};
// action: "like" or "dislike".
struct PostDetailsLikeEvent
{
    qint64 postId = 0;
    QString action;
};
struct PostDetailsToggleWatchlistEvent
{
    qint64 postId = 0;
};
// status: "not_watched", "watching" or "watched"; season and episode 1-based, 0 when not needed.
struct PostDetailsSaveWatchStatusEvent
{
    qint64 postId = 0;
    QString status;
    qint64 season = 0;
    qint64 episode = 0;
};
// Re-reads the watch record, e.g. after the player closed.
struct PostDetailsRefreshContinueWatchEvent
{
    qint64 postId = 0;
};
// Holds a record in memory only (the optimistic one while the player is open).
struct PostDetailsSetContinueWatchEvent
{
    WatchData watchData;
};
