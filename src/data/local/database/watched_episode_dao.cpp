/*
 * Stores and lists watched episodes as jobs on the database worker, with readRow() turning a table
 * row into a WatchedEpisode and saveOrUpdate() binding its fields in the order the INSERT names
 * them.
 */
#include "data/local/database/watched_episode_dao.h"

#include "data/local/database/dao_query.h"

namespace {
constexpr const char *kTable = "WatchedEpisode";

WatchedEpisode readRow(const DbRow &row)
{
    WatchedEpisode episode;
    episode.pk = row.optionalInteger("pk");
    episode.id = row.integer("id");
    episode.season = row.int32("season");
    episode.episode = row.int32("episode");
    // Stricter than the WatchData reader: an unknown version name throws and fails the read rather
    // than falling back to subtitle.
    episode.type = row.movieType("type");
    episode.time = row.integer("time");
    return episode;
}
} // namespace

QCoro::Task<QList<WatchedEpisode>> WatchedEpisodeDao::getWatchedEpisodes(qint64 id)
{
    return DaoQuery::rows<WatchedEpisode>(
        m_worker, "SELECT * FROM WatchedEpisode WHERE id=?1", kTable, [=](DbStatement &s) { s.bindInt(1, id); },
        readRow);
}

QCoro::Task<qint64> WatchedEpisodeDao::saveOrUpdate(WatchedEpisode row)
{
    // A row without pk is added as a new one even when the same episode is already stored, since
    // pk is the table's only unique key.
    return DaoQuery::insert(m_worker,
                            "INSERT OR REPLACE INTO WatchedEpisode (pk, id, season, episode, type, time) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                            [row](DbStatement &s) {
                                s.bindOptionalInt(1, row.pk)
                                    .bindInt(2, row.id)
                                    .bindInt(3, row.season)
                                    .bindInt(4, row.episode)
                                    .bindText(5, movieTypeName(row.type))
                                    .bindInt(6, row.time);
                            });
}

// AUTOINCREMENT keeps counting after this, so deleted keys are not handed out again.
QCoro::Task<int> WatchedEpisodeDao::deleteAll() { return DaoQuery::execute(m_worker, "DELETE FROM WatchedEpisode"); }
