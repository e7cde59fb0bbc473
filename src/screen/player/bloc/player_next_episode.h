#pragma once
#include "data/remote/model/videos/movie_type.h"

#include <QList>
#include <optional>
#include <utility>

struct Season;

// Where "next episode" goes.
namespace PlayerNextEpisode {

// The (season, episode) after the given one in version type: the next episode of the season,
// else the first of the next season, if that version has it there.
std::optional<std::pair<int, int>> target(const QList<Season> &seasons, MovieType type, int season, int episode);

} // namespace PlayerNextEpisode
