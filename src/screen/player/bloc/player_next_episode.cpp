#include "screen/player/bloc/player_next_episode.h"

#include "data/remote/model/videos/download_box.h"

namespace PlayerNextEpisode {

std::optional<std::pair<int, int>> target(const QList<Season> &seasons, MovieType type, int season, int episode)
{
    // Counted over the playing version's own episodes: a position another version alone has
    // would have no file to open.
    if (season < 0 || season >= seasons.size())
        return std::nullopt;
    if (episode + 1 < seasons[season].items.episodeCount(type))
        return std::pair{season, episode + 1};
    if (season + 1 < seasons.size() && seasons[season + 1].items.episodeCount(type) > 0)
        return std::pair{season + 1, 0};
    return std::nullopt;
}

} // namespace PlayerNextEpisode
