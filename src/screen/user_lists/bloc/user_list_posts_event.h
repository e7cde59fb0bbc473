#pragma once

// Loads the first page again, dropping what is held.
struct UserListPostsLoadEvent
{ };
// Loads the next page.
struct UserListPostsLoadMoreEvent
{ };
