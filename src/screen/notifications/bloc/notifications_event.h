#pragma once

// Loads from the first page again, at once, also while a later page is out.
struct NotificationsLoadEvent
{ };
// The next page.
struct NotificationsLoadMoreEvent
{ };
