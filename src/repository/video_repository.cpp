/*
 * Joins the remote video service and the local watch database, answering nearly everywhere with a
 * DataState. Remote methods either unpack an ApiResponse here or pass the service's task to
 * RepositorySteps::remote; local ones mostly pass a DAO's task to RepositorySteps::read or write.
 * The two sides meet in the resume positions: saveWatchData stamps and stores a row, and
 * saveUnsavedRemotelyData later sends the rows the DAO reports as unsent and marks those that were
 * answered. TempDb supplies the signed-in flag that gates this catch-up and holds the last loaded
 * home sections.
 */
#include "repository/video_repository.h"

#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"
#include "data/local/temp_db.h"
#include "repository/repository_steps.h"

#include <QDateTime>

EpochClock systemEpochClock()
{
    // Counted in UTC, so a change of time zone does not shift the stamps; a change of the system
    // clock does.
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// The raw pointers are kept but not owned: the service and the DAOs must outlive this object and
// the tasks it has started. The clock must be callable, since saveWatchData and saveWatchedEpisode
// call it without a test.
VideoRepository::VideoRepository(VideoApiService *apiService, WatchDao *watchDao, WatchedEpisodeDao *watchedEpisodeDao,
                                 WatchedMovieDao *watchedMovieDao, WatchingEpisodeDao *watchingEpisodeDao,
                                 EpochClock clock)
    : m_apiService(apiService), m_watchDao(watchDao), m_watchedEpisodeDao(watchedEpisodeDao),
      m_watchedMovieDao(watchedMovieDao), m_watchingEpisodeDao(watchingEpisodeDao), m_clock(std::move(clock))
{ }

// ---- remote ---------------------------------------------------------------------------

QCoro::Task<DataState<QList<HomeSection>>> VideoRepository::fetchHomeSections()
{
    ApiResponse<QList<HomeSection>> response = co_await m_apiService->getHomeSections();
    if (!response.status)
        co_return DataError<QList<HomeSection>>(std::move(response.message));
    // A success without a result still carries a list, an empty one, so readers need not tell the
    // two apart.
    co_return DataSuccess<QList<HomeSection>>(response.result.value_or(QList<HomeSection>()));
}

QCoro::Task<DataState<QList<HomeSection>>> VideoRepository::getHomeSections()
{
    DataState<QList<HomeSection>> state = co_await fetchHomeSections();
    // Only a success replaces the cached sections; after a failed load the earlier ones stay in
    // TempDb and the caller gets the error.
    if (state.isSuccess())
        TempDb::setHomeSections(state.data().value_or(QList<HomeSection>()));
    co_return state;
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getPostWithTaxonomy(QString taxonomy, qint64 termId,
                                                                         qint64 genreId, QString type, QString orderBy,
                                                                         qint64 imdb, int page)
{
    // Taxonomy and archive type come from the service and become one path segment each.
    if (RepositorySteps::namesNoSegment(taxonomy))
        return RepositorySteps::refused<QList<Post>>(RepositorySteps::invalidPathText());
    // This is a plain function, not a coroutine, so its parameters do not live as long as the
    // returned task. The service's task must hold its own copies of what it needs after its first
    // suspension. The same goes for the other methods here that return a RepositorySteps task.
    return RepositorySteps::remote(
        m_apiService->getPostWithTaxonomy(taxonomy, termId, genreId, type, orderBy, imdb, page));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getPosts(QString archiveType, qint64 genre, qint64 imdb,
                                                              QString orderBy, QString broadcastStatus,
                                                              QString dlboxType, QString isDubbed, QString free,
                                                              QString miniSerial, int page)
{
    // The test runs before the request is built, so a refused archive type gives an error state
    // without the service being called.
    if (RepositorySteps::namesNoSegment(archiveType))
        return RepositorySteps::refused<QList<Post>>(RepositorySteps::invalidPathText());
    return RepositorySteps::remote(m_apiService->getPosts(archiveType, genre, imdb, orderBy, broadcastStatus, dlboxType,
                                                          isDubbed, free, miniSerial, page));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getTop250Movies()
{
    return RepositorySteps::remote(m_apiService->getTop250Movies());
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getTop250Series()
{
    return RepositorySteps::remote(m_apiService->getTop250Series());
}

QCoro::Task<DataState<QList<PlayStatus>>> VideoRepository::getRecentlyViewed(int page)
{
    return RepositorySteps::remote(m_apiService->getRecentlyViewed(page));
}

QCoro::Task<DataState<NoData>> VideoRepository::deleteRecentlyViewed(qint64 id)
{
    return RepositorySteps::remote(m_apiService->deleteRecentlyViewed(id));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getListPosts(qint64 listId, int page,
                                                                  std::optional<CancelToken> cancelToken)
{
    return RepositorySteps::remote(m_apiService->getListPosts(listId, page, std::move(cancelToken)));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::search(QString query, CancelToken cancelToken, int page,
                                                            AdvancedSearchFilters filters)
{
    return RepositorySteps::remote(m_apiService->search(query, std::move(cancelToken), page, filters));
}

QCoro::Task<DataState<NoData>> VideoRepository::updateWatchList(qint64 postId, QString action)
{
    return RepositorySteps::remote(m_apiService->updateWatchList(postId, action));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getWatchList(int page)
{
    return RepositorySteps::remote(m_apiService->getWatchList(page));
}

QCoro::Task<DataState<NoData>> VideoRepository::saveWatchStatus(qint64 postId, QString status, qint64 seasonId,
                                                                qint64 episodeId)
{
    return RepositorySteps::remote(m_apiService->saveWatchStatus(postId, status, seasonId, episodeId));
}

QCoro::Task<DataState<LikeInfo>> VideoRepository::likePost(qint64 postId, QString action)
{
    return RepositorySteps::remote(m_apiService->likePost(postId, action));
}

QCoro::Task<DataState<QList<Comment>>> VideoRepository::getComments(qint64 postId, int page)
{
    return RepositorySteps::remote(m_apiService->getComments(postId, page));
}

QCoro::Task<DataState<NoData>> VideoRepository::addComment(qint64 postId, QString text)
{
    return RepositorySteps::remote(m_apiService->addComment(postId, text));
}

QCoro::Task<DataState<PostDetails>> VideoRepository::getPostDetails(qint64 postId)
{
    return RepositorySteps::remote(m_apiService->getPostDetails(postId));
}

// ---- play status ------------------------------------------------------------------------

QCoro::Task<> VideoRepository::saveWatchStatusRemotely(qint64 postId, int seasonIndex, int episodeIndex, qint64 seconds,
                                                       qint64 durationSeconds)
{
    // Season index 1 and episode index 4 go out as 2 and 5, and a film's -1 and -1 as 0 and 0.
    // Widening to qint64 before adding keeps the sum out of int range limits. No local row is
    // marked as sent here; only the catch-up does that.
    co_await m_apiService->savePlayStatus(postId, qint64(seasonIndex) + 1, qint64(episodeIndex) + 1, seconds,
                                          durationSeconds);
}

QCoro::Task<> VideoRepository::saveUnsavedRemotelyData()
{
    // Signed out, nothing is read or sent, and the rows keep waiting in the database.
    if (!TempDb::isLoggedIn())
        co_return;
    QList<WatchData> rows;
    try {
        rows = co_await m_watchDao->getUnsavedRemotelyData();
    } catch (const std::exception &) {
        // No row has been sent or marked yet, so ending here loses nothing for a later run.
        co_return;
    }
    for (const WatchData &row : rows) {
        // A sign-out while the rows go out ends the catch-up.
        if (!TempDb::isLoggedIn())
            co_return;
        // Integer division drops the part of a second: 95999 ms goes out as 95. Each answer is
        // awaited before the next row is looked at, so the requests never overlap within one run.
        const ApiResponse<NoData> response = co_await m_apiService->savePlayStatus(
            row.id, qint64(row.season) + 1, qint64(row.episode) + 1, row.time / 1000, row.duration / 1000);
        // Without an answer the position was not delivered; it goes with the next catch-up.
        if (!response.answered || !row.pk)
            continue;
        try {
            // updatedAt is the stamp the row had when it was read. If saveWatchData stored a newer
            // position during the request, the stamps differ and that position stays unsent.
            co_await m_watchDao->markSavedRemotely(*row.pk, row.updatedAt);
        } catch (const std::exception &) {
            // The next row follows.
        }
    }
}

// ---- local ------------------------------------------------------------------------------

QCoro::Task<DataState<WatchData>> VideoRepository::getWatchData(qint64 postId, int season, int episode)
{
    return RepositorySteps::read<WatchData>(m_watchDao->getData(postId, season, episode));
}

QCoro::Task<DataState<WatchData>> VideoRepository::getLatestWatchData(qint64 postId)
{
    return RepositorySteps::read<WatchData>(m_watchDao->getLatestById(postId));
}

QCoro::Task<DataState<NoData>> VideoRepository::saveWatchData(WatchData row)
{
    try {
        // Overwrites any stamp the caller set. The catch-up tells a newer position from the sent
        // one by this value, so each save needs a fresh one.
        row.updatedAt = m_clock();
        co_await m_watchDao->savePosition(row);
        co_return DataSuccess<NoData>();
    } catch (const std::exception &error) {
        co_return DataError<NoData>(RepositorySteps::errorText(error));
    }
}

QCoro::Task<DataState<NoData>> VideoRepository::deleteWatchDataWithId(qint64 postId)
{
    return RepositorySteps::write(m_watchDao->deleteWithId(postId));
}

QCoro::Task<DataState<WatchingEpisode>> VideoRepository::getWatchingEpisode(qint64 postId, int season, int episode)
{
    return RepositorySteps::read<WatchingEpisode>(m_watchingEpisodeDao->getEpisode(postId, season, episode));
}

QCoro::Task<DataState<NoData>> VideoRepository::saveWatchingEpisode(WatchingEpisode row)
{
    try {
        // The row is a by-value parameter of this coroutine, so it lives in the coroutine frame
        // and stays valid until the DAO's task has finished.
        co_await m_watchingEpisodeDao->saveForEpisode(row);
        co_return DataSuccess<NoData>();
    } catch (const std::exception &error) {
        co_return DataError<NoData>(RepositorySteps::errorText(error));
    }
}

QCoro::Task<DataState<NoData>> VideoRepository::updateWatchingEpisode(WatchingEpisode row)
{
    return RepositorySteps::write(m_watchingEpisodeDao->update(row));
}

QCoro::Task<DataState<NoData>> VideoRepository::deleteWatchingEpisode(WatchingEpisode row)
{
    return RepositorySteps::write(m_watchingEpisodeDao->deleteEpisode(row));
}

QCoro::Task<DataState<NoData>> VideoRepository::saveWatchedEpisode(WatchedEpisode row)
{
    // The parameter is this method's own copy, so the caller's row keeps its old time.
    row.time = m_clock();
    return RepositorySteps::write(m_watchedEpisodeDao->saveOrUpdate(row));
}

QCoro::Task<DataState<QList<WatchedEpisode>>> VideoRepository::getWatchedEpisodes(qint64 postId)
{
    return RepositorySteps::read<QList<WatchedEpisode>>(m_watchedEpisodeDao->getWatchedEpisodes(postId));
}

QCoro::Task<DataState<NoData>> VideoRepository::saveWatchedMovie(WatchedMovie row)
{
    // Unlike saveWatchedEpisode, this applies no clock: the row goes to the DAO as the caller
    // filled it.
    return RepositorySteps::write(m_watchedMovieDao->saveOrUpdate(row));
}
