#pragma once
#include "data/remote/model/videos/movie_type.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// A resume position (table WatchData). Times in milliseconds; season and episode are 0-based
// indexes, -1 for a film.
struct WatchData
{
    std::optional<qint64> pk; // none until stored
    qint64 id = 0; // the title's id
    MovieType type = MovieType::subtitle;
    QString quality;
    QString qualityCode;
    qint64 time = 0;
    qint64 duration = 0;
    int season = 0;
    int episode = 0;
    int audioTrack = 0;
    int subtitleTrack = 0;
    qint64 updatedAt = 0; // ms since the epoch of the last save
    bool isSavedRemotely = false;

    bool operator==(const WatchData &) const = default;
};
