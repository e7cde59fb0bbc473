#pragma once
#include "data/local/database/model/watching_episode.h"

#include <optional>

// Reads the six stored player settings.
struct PlayerGetSubDefaultsEvent
{ };
// Stores each subtitle setting that is given, and always the speed.
struct PlayerSetSubDefaultsEvent
{
    std::optional<int> subTextColor;
    std::optional<int> subBgColor;
    std::optional<int> subFont;
    std::optional<int> subSize;
    std::optional<int> subMargin;
    int videoSpeed = 1;
};
// Saves the in-progress row of a series episode: isNew inserts (or updates the row of the
// same post, season and episode), otherwise the row with the episode's pk is updated.
struct PlayerSaveWatchingEpisodeEvent
{
    WatchingEpisode episode;
    bool isNew = true;
};
