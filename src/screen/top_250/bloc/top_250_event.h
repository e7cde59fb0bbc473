#pragma once

// Loads the whole list again, from any state (the page's opening and its retry).
struct Top250LoadEvent
{ };
