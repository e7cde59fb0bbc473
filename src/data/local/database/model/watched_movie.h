#pragma once
#include <QtGlobal>

// A title opened for online play (table WatchedMovie); one row per id.
struct WatchedMovie
{
    qint64 id = 0; // the title's id, the table's key
    qint64 time = 0; // ms since the epoch when it was last opened

    bool operator==(const WatchedMovie &) const = default;
};
