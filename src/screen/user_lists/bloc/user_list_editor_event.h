#pragma once
#include "data/remote/model/videos/post.h"

#include <QString>

// The page opened: loads the list's titles in edit mode.
struct UserListEditorStartedEvent
{ };
struct UserListEditorTitleChangedEvent
{
    QString text;
};
struct UserListEditorContentChangedEvent
{
    QString text;
};
// The search field changed; a pause of 350 ms sends the search.
struct UserListEditorSearchQueryChangedEvent
{
    QString text;
};
struct UserListEditorSearchRequestedEvent
{
    QString text;
};
struct UserListEditorAddPostEvent
{
    Post post;
};
struct UserListEditorRemovePostEvent
{
    qint64 postId = 0;
};
struct UserListEditorSubmitEvent
{ };
// The page has shown the message.
struct UserListEditorClearFeedbackEvent
{ };
