#pragma once
#include "data/local/database/model/watched_movie.h"

#include <QCoroTask>

class DbWorker;

// Titles opened for online play (table WatchedMovie, keyed by id). Same conventions as
// WatchDao. Nothing reads this table.
class WatchedMovieDao
{
public:
    explicit WatchedMovieDao(DbWorker &worker) : m_worker(worker) { }

    // Inserts the row; a row of the same id is replaced. Gives the id.
    QCoro::Task<qint64> saveOrUpdate(WatchedMovie row);
    QCoro::Task<int> deleteAll();

private:
    DbWorker &m_worker;
};
