/*
 * Connects the player's calls to the app and video repositories, the login state and the clock, so
 * that the code using them needs none of these directly and can be given other functions in their
 * place. Binding runs nothing: each lambda does its work when it is called and hands the
 * repository's result straight back to the caller.
 */
#include "screen/player/bloc/player_calls.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/video_repository.h"

#include <QDateTime>

// Neither pointer is checked here, and both are captured raw. They must be valid and outlive every
// copy of the result, including the copy that PlayerBloc keeps for a settings write that runs on
// after the page has gone.
PlayerCalls PlayerCalls::over(AppRepository *app, VideoRepository *video)
{
    PlayerCalls c;
    c.getSubTextColor = [app] { return app->getSubTextColor(); };
    c.getSubBgColor = [app] { return app->getSubBgColor(); };
    c.getSubFont = [app] { return app->getSubFont(); };
    c.getSubSize = [app] { return app->getSubSize(); };
    c.getSubMargin = [app] { return app->getSubMargin(); };
    c.getVideoSpeed = [app] { return app->getVideoSpeed(); };
    c.setSubTextColor = [app](int v) { return app->setSubTextColor(v); };
    c.setSubBgColor = [app](int v) { return app->setSubBgColor(v); };
    c.setSubFont = [app](int v) { return app->setSubFont(v); };
    c.setSubSize = [app](int v) { return app->setSubSize(v); };
    c.setSubMargin = [app](int v) { return app->setSubMargin(v); };
    c.setVideoSpeed = [app](int v) { return app->setVideoSpeed(v); };
    c.getDefaultPlaybackQuality = [app] { return app->getDefaultPlaybackQuality(); };

    c.getWatchData = [video](qint64 id, int season, int episode) { return video->getWatchData(id, season, episode); };
    // Rows come in by value and are moved on, so the caller's own row stays as it was unless the
    // caller moves it in.
    c.saveWatchData = [video](WatchData row) { return video->saveWatchData(std::move(row)); };
    // This takes the id alone, without the season and episode that getWatchData asks for.
    c.deleteWatchDataWithId = [video](qint64 id) { return video->deleteWatchDataWithId(id); };
    c.getWatchingEpisode = [video](qint64 id, int season, int episode) {
        return video->getWatchingEpisode(id, season, episode);
    };
    c.saveWatchingEpisode = [video](WatchingEpisode row) { return video->saveWatchingEpisode(std::move(row)); };
    c.updateWatchingEpisode = [video](WatchingEpisode row) { return video->updateWatchingEpisode(std::move(row)); };
    c.deleteWatchingEpisode = [video](WatchingEpisode row) { return video->deleteWatchingEpisode(std::move(row)); };
    c.saveWatchedEpisode = [video](WatchedEpisode row) { return video->saveWatchedEpisode(std::move(row)); };
    c.getWatchedEpisodes = [video](qint64 id) { return video->getWatchedEpisodes(id); };
    c.saveWatchedMovie = [video](WatchedMovie row) { return video->saveWatchedMovie(std::move(row)); };
    c.saveWatchStatusRemotely = [video](qint64 id, int season, int episode, qint64 seconds, qint64 duration) {
        return video->saveWatchStatusRemotely(id, season, episode, seconds, duration);
    };
    c.saveUnsavedRemotelyData = [video] { return video->saveUnsavedRemotelyData(); };
    // Asked anew at each call, so a sign-in or sign-out while the player is open is noticed.
    c.isLoggedIn = [] { return TempDb::isLoggedIn(); };
    // Milliseconds since 1970 in UTC, too large for a 32-bit int. It is wall-clock time, so it can
    // jump when the system clock is set.
    c.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}
