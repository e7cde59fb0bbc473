#pragma once
#include "data/remote/model/videos/post.h"

#include <QString>

// The page opened: loads the list's titles in edit mode.
struct UserListEditorStarted {};
struct UserListEditorTitleChanged
{
    QString text;
};
struct UserListEditorContentChanged
{
    QString text;
};
// The search field changed; a pause of 350 ms sends the search.
struct UserListEditorSearchQueryChanged
{
    QString text;
};
struct UserListEditorSearchRequested
{
    QString text;
};
struct UserListEditorAddPost
{
    Post post;
};
struct UserListEditorRemovePost
{
    qint64 postId = 0;
};
struct UserListEditorSubmit {};
// The page has shown the message.
struct UserListEditorClearFeedback {};
