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

// The kinds of the player controller's state; QML reads them as PlayerKinds.SaveWatchingEpisodeSuccess.
namespace PlayerKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, GetSubDefaultsSuccess, SaveWatchingEpisodeSuccess };
Q_ENUM_NS(Kind)
} // namespace PlayerKinds

// Initial, GetSubDefaultsSuccess or SaveWatchingEpisodeSuccess. Every
// emission is a new state, also when equal to the last.
struct PlayerState
{
    Q_GADGET
    Q_PROPERTY(PlayerKinds::Kind kind MEMBER kind)
    Q_PROPERTY(PlayerSubDefaults subDefaults MEMBER subDefaults)

public:
    using Kind = PlayerKinds::Kind;

    Kind kind = PlayerKinds::Initial;
    PlayerSubDefaults subDefaults; // GetSubDefaultsSuccess
    WatchingEpisode episode; // SaveWatchingEpisodeSuccess: the row as stored

    static PlayerState initial() { return {}; }
    static PlayerState subDefaultsSuccess(PlayerSubDefaults values)
    {
        return {PlayerKinds::GetSubDefaultsSuccess, values, {}};
    }
    static PlayerState watchingEpisodeSuccess(WatchingEpisode row)
    {
        return {PlayerKinds::SaveWatchingEpisodeSuccess, {}, std::move(row)};
    }
};
