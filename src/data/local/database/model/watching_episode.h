#pragma once
#include "data/remote/model/videos/movie_type.h"

#include <QtGlobal>
#include <optional>

// An episode in progress (table WatchingEpisode). Times in milliseconds.
struct WatchingEpisode
{
    std::optional<qint64> pk; // none until stored
    qint64 id = 0; // the series' id
    int season = 0; // 0-based
    int episode = 0; // 0-based
    qint64 time = 0;
    qint64 duration = 0;
    MovieType type = MovieType::subtitle;

    bool operator==(const WatchingEpisode &) const = default;
};
