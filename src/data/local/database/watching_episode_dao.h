#pragma once
#include "data/local/database/model/watching_episode.h"

#include <QCoroTask>
#include <optional>

class DbWorker;

// Episodes in progress (table WatchingEpisode). Same conventions as WatchDao: FIFO on the
// database worker, DbError thrown from the task, writes give rows changed, inserts the key.
class WatchingEpisodeDao
{
public:
    explicit WatchingEpisodeDao(DbWorker &worker) : m_worker(worker) { }

    // The newest row (largest pk) of that series, season and episode.
    QCoro::Task<std::optional<WatchingEpisode>> getEpisode(qint64 id, int season, int episode);
    QCoro::Task<qint64> saveOrUpdate(WatchingEpisode row);
    // In one transaction: over the row of its title, season and episode, else as a new row.
    QCoro::Task<qint64> saveForEpisode(WatchingEpisode row);
    // Writes every column over the row with row.pk; nothing matches a row without pk.
    QCoro::Task<int> update(WatchingEpisode row);
    // Deletes the row with row.pk.
    QCoro::Task<int> deleteEpisode(WatchingEpisode row);
    QCoro::Task<int> deleteAll();

private:
    DbWorker &m_worker;
};
