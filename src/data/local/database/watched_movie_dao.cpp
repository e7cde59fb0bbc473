/*
 * Sends an upsert keyed by id and a full delete to the database worker; saving a title again
 * replaces its row, time included.
 */
#include "data/local/database/watched_movie_dao.h"

#include "data/local/database/dao_query.h"

QCoro::Task<qint64> WatchedMovieDao::saveOrUpdate(WatchedMovie row)
{
    return DaoQuery::insert(m_worker, "INSERT OR REPLACE INTO WatchedMovie (id, time) VALUES (?1, ?2)",
                            [row](DbStatement &s) { s.bindInt(1, row.id).bindInt(2, row.time); });
}

QCoro::Task<int> WatchedMovieDao::deleteAll() { return DaoQuery::execute(m_worker, "DELETE FROM WatchedMovie"); }
