#pragma once
#include "data/local/database/model/watched_episode.h"

#include <QCoroTask>
#include <QList>

class DbWorker;

// Episodes watched past the threshold (table WatchedEpisode). Same conventions as WatchDao.
// No key but pk: marking an episode twice keeps two rows.
class WatchedEpisodeDao
{
public:
    explicit WatchedEpisodeDao(DbWorker &worker) : m_worker(worker) { }

    // Every row of the series, in table order.
    QCoro::Task<QList<WatchedEpisode>> getWatchedEpisodes(qint64 id);
    QCoro::Task<qint64> saveOrUpdate(WatchedEpisode row);
    QCoro::Task<int> deleteAll();

private:
    DbWorker &m_worker;
};
