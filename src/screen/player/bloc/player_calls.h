#pragma once
#include "data/local/database/model/watch_data.h"
#include "data/local/database/model/watched_episode.h"
#include "data/local/database/model/watched_movie.h"
#include "data/local/database/model/watching_episode.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <functional>

class AppRepository;
class VideoRepository;

// What the player (its controller and its page) asks of the repositories, in their own
// shapes. over() binds the real ones; tests bind fakes that answer when they choose.
struct PlayerCalls
{
    template<class T> using Call = std::function<T>;

    // The stored player settings.
    Call<QCoro::Task<int>()> getSubTextColor, getSubBgColor, getSubFont, getSubSize, getSubMargin, getVideoSpeed;
    Call<QCoro::Task<>(int)> setSubTextColor, setSubBgColor, setSubFont, setSubSize, setSubMargin, setVideoSpeed;
    Call<QCoro::Task<int>()> getDefaultPlaybackQuality;

    // The watch history.
    Call<QCoro::Task<DataState<WatchData>>(qint64 postId, int season, int episode)> getWatchData;
    Call<QCoro::Task<DataState<NoData>>(WatchData)> saveWatchData;
    Call<QCoro::Task<DataState<NoData>>(qint64 postId)> deleteWatchDataWithId;
    Call<QCoro::Task<DataState<WatchingEpisode>>(qint64 postId, int season, int episode)> getWatchingEpisode;
    Call<QCoro::Task<DataState<NoData>>(WatchingEpisode)> saveWatchingEpisode, updateWatchingEpisode,
        deleteWatchingEpisode;
    Call<QCoro::Task<DataState<NoData>>(WatchedEpisode)> saveWatchedEpisode;
    Call<QCoro::Task<DataState<QList<WatchedEpisode>>>(qint64 postId)> getWatchedEpisodes;
    Call<QCoro::Task<DataState<NoData>>(WatchedMovie)> saveWatchedMovie;

    // The play status: 0-based indexes (-1 for a film) and whole seconds.
    Call<QCoro::Task<>(qint64 postId, int season, int episode, qint64 seconds, qint64 durationSeconds)>
        saveWatchStatusRemotely;
    Call<QCoro::Task<>()> saveUnsavedRemotelyData;

    Call<bool()> isLoggedIn;
    Call<qint64()> now; // epoch milliseconds

    static PlayerCalls over(AppRepository *app, VideoRepository *video);
};
