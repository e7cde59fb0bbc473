#pragma once
#include "data/local/database/model/watch_data.h"
#include "data/local/database/model/watched_episode.h"
#include "data/local/database/model/watched_movie.h"
#include "data/local/database/model/watching_episode.h"
#include "data/remote/api_service/video_api_service.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>

class WatchDao;
class WatchedEpisodeDao;
class WatchedMovieDao;
class WatchingEpisodeDao;

// Milliseconds since the epoch; tests put their own clock in its place.
using EpochClock = std::function<qint64()>;
EpochClock systemEpochClock();

// The controllers' door to the catalogue (through VideoApiService) and to the watch
// history (the watch database). Every operation ends in a DataState; nothing throws.
// The local times are milliseconds and season/episode 0-based indexes (-1 for a film);
// the service receives whole seconds and 1-based numbers (0 for a film).
class VideoRepository
{
public:
    VideoRepository(VideoApiService *apiService, WatchDao *watchDao, WatchedEpisodeDao *watchedEpisodeDao,
                    WatchedMovieDao *watchedMovieDao, WatchingEpisodeDao *watchingEpisodeDao,
                    EpochClock clock = systemEpochClock());

    // Remote. On success the home sections also become TempDb.homeSections (an answer
    // without a result counts as an empty list).
    QCoro::Task<DataState<QList<HomeSection>>> getHomeSections();
    // The same answer, stored nowhere: the caller keeps it only if it still wants it.
    QCoro::Task<DataState<QList<HomeSection>>> fetchHomeSections();
    QCoro::Task<DataState<QList<Post>>> getPostWithTaxonomy(QString taxonomy, qint64 termId, qint64 genreId,
                                                            QString type, QString orderBy, qint64 imdb, int page);
    QCoro::Task<DataState<QList<Post>>> getPosts(QString archiveType, qint64 genre, qint64 imdb, QString orderBy,
                                                 QString broadcastStatus, QString dlboxType, QString isDubbed,
                                                 QString free, QString miniSerial, int page);
    QCoro::Task<DataState<QList<Post>>> getTop250Movies();
    QCoro::Task<DataState<QList<Post>>> getTop250Series();
    QCoro::Task<DataState<QList<PlayStatus>>> getRecentlyViewed(int page);
    QCoro::Task<DataState<NoData>> deleteRecentlyViewed(qint64 id);
    QCoro::Task<DataState<QList<Post>>> getListPosts(qint64 listId, int page,
                                                     std::optional<CancelToken> cancelToken = std::nullopt);
    QCoro::Task<DataState<QList<Post>>> search(QString query, CancelToken cancelToken, int page,
                                               AdvancedSearchFilters filters = {});
    QCoro::Task<DataState<NoData>> updateWatchList(qint64 postId, QString action);
    QCoro::Task<DataState<QList<Post>>> getWatchList(int page);
    QCoro::Task<DataState<NoData>> saveWatchStatus(qint64 postId, QString status, qint64 seasonId, qint64 episodeId);
    QCoro::Task<DataState<LikeInfo>> likePost(qint64 postId, QString action);
    QCoro::Task<DataState<QList<Comment>>> getComments(qint64 postId, int page);
    QCoro::Task<DataState<NoData>> addComment(qint64 postId, QString text);
    QCoro::Task<DataState<PostDetails>> getPostDetails(qint64 postId);

    // The live upload at the watch threshold: 0-based indexes (-1 for a film), whole seconds.
    // The answer is dropped.
    QCoro::Task<> saveWatchStatusRemotely(qint64 postId, int seasonIndex, int episodeIndex, qint64 seconds,
                                          qint64 durationSeconds);
    // The catch-up: when signed in, sends every unsent resume position, one after another.
    // A row counts as sent once the service answered (any status), and is marked only while
    // it still holds the position that was sent; rows without an answer stay for next time.
    QCoro::Task<> saveUnsavedRemotelyData();

    // Local. A row that is not there is DataSuccess without data.
    QCoro::Task<DataState<WatchData>> getWatchData(qint64 postId, int season, int episode);
    QCoro::Task<DataState<WatchData>> getLatestWatchData(qint64 postId);
    // Sets updatedAt, then converges the episode to one row: the newest row's pk with the
    // given fields.
    QCoro::Task<DataState<NoData>> saveWatchData(WatchData row);
    QCoro::Task<DataState<NoData>> deleteWatchDataWithId(qint64 postId);
    QCoro::Task<DataState<WatchingEpisode>> getWatchingEpisode(qint64 postId, int season, int episode);
    QCoro::Task<DataState<NoData>> saveWatchingEpisode(WatchingEpisode row);
    QCoro::Task<DataState<NoData>> updateWatchingEpisode(WatchingEpisode row);
    QCoro::Task<DataState<NoData>> deleteWatchingEpisode(WatchingEpisode row);
    // Sets the row's time to now.
    QCoro::Task<DataState<NoData>> saveWatchedEpisode(WatchedEpisode row);
    QCoro::Task<DataState<QList<WatchedEpisode>>> getWatchedEpisodes(qint64 postId);
    QCoro::Task<DataState<NoData>> saveWatchedMovie(WatchedMovie row);

private:
    VideoApiService *m_apiService;
    WatchDao *m_watchDao;
    WatchedEpisodeDao *m_watchedEpisodeDao;
    WatchedMovieDao *m_watchedMovieDao;
    WatchingEpisodeDao *m_watchingEpisodeDao;
    EpochClock m_clock;
};
