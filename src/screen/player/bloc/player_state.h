#pragma once
#include "data/local/database/model/watching_episode.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The six stored player settings as indexes and sizes (their meaning: the settings panel).
struct PlayerSubDefaults
{
    Q_GADGET
    Q_PROPERTY(int subTextColor MEMBER subTextColor)
    Q_PROPERTY(int subBgColor MEMBER subBgColor)
    Q_PROPERTY(int subFont MEMBER subFont)
    Q_PROPERTY(int subSize MEMBER subSize)
    Q_PROPERTY(int subMargin MEMBER subMargin)
    Q_PROPERTY(int videoSpeed MEMBER videoSpeed)

public:
    int subTextColor = 0;
    int subBgColor = 2;
    int subFont = 1;
    int subSize = 30;
    int subMargin = 69;
    int videoSpeed = 1;

    bool operator==(const PlayerSubDefaults &) const = default;
};

// PlayerInitial, PlayerGetSubDefaultsSuccess or PlayerSaveWatchingEpisodeSuccess. Every
// emission is a new state, also when equal to the last.
struct PlayerBlocState
{
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(PlayerSubDefaults subDefaults MEMBER subDefaults)

public:
    enum Kind { PlayerInitial, PlayerGetSubDefaultsSuccess, PlayerSaveWatchingEpisodeSuccess };
    Q_ENUM(Kind)

    Kind kind = PlayerInitial;
    PlayerSubDefaults subDefaults; // PlayerGetSubDefaultsSuccess
    WatchingEpisode episode;       // PlayerSaveWatchingEpisodeSuccess: the row as stored

    static PlayerBlocState initial() { return {}; }
    static PlayerBlocState subDefaultsSuccess(PlayerSubDefaults values) { return {PlayerGetSubDefaultsSuccess, values, {}}; }
    static PlayerBlocState watchingEpisodeSuccess(WatchingEpisode row) { return {PlayerSaveWatchingEpisodeSuccess, {}, std::move(row)}; }
};
