#pragma once
#include <QtGlobal>

// From the first page again.
struct UserListsLoadEvent
{ };
// The next page.
struct UserListsLoadMoreEvent
{ };
// Deletes one list (after the page's confirmation).
struct UserListsDeleteEvent
{
    qint64 listId = 0;
};
// The page has shown the message.
struct UserListsClearFeedbackEvent
{ };
