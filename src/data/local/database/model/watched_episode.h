#pragma once
#include "data/remote/model/videos/movie_type.h"

#include <QtGlobal>
#include <optional>

// An episode watched past the player's threshold (table WatchedEpisode).
struct WatchedEpisode
{
    std::optional<qint64> pk; // none until stored
    qint64 id = 0; // the series' id
    int season = 0; // 0-based
    int episode = 0; // 0-based
    MovieType type = MovieType::subtitle;
    qint64 time = 0; // ms since the epoch when it was marked

    bool operator==(const WatchedEpisode &) const = default;
};
