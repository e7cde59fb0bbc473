/*
 * Reads and writes episode progress rows through jobs on the database worker. The two lookups
 * share one SQL text and readRow, and the inserts and updates share bindRow, so a column change
 * has to be made in the SQL, the reader and the binder together. saveForEpisode does its lookup
 * and its write in one job and one transaction, so both see the same state of the table.
 */
#include "data/local/database/watching_episode_dao.h"

#include "data/local/database/dao_query.h"

namespace {
constexpr const char *kTable = "WatchingEpisode";
// Should several rows match, the highest pk wins: with pk 4 and pk 9 for the same episode, 9 is
// taken.
constexpr const char *kFindSql =
    "SELECT * FROM WatchingEpisode WHERE id = ?1 AND season = ?2 AND episode = ?3 ORDER BY pk DESC LIMIT 1";
constexpr const char *kInsertSql = "INSERT OR REPLACE INTO WatchingEpisode (pk, id, season, episode, time, duration, "
                                   "type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
// pk stays ?1 although it stands last in the text, so the binder of the insert fits here
// unchanged.
constexpr const char *kUpdateSql =
    "UPDATE OR REPLACE WatchingEpisode SET id=?2, season=?3, episode=?4, time=?5, duration=?6, type=?7 WHERE pk=?1";

WatchingEpisode readRow(const DbRow &row)
{
    WatchingEpisode episode;
    episode.pk = row.optionalInteger("pk");
    episode.id = row.integer("id");
    episode.season = row.int32("season");
    episode.episode = row.int32("episode");
    episode.time = row.integer("time");
    episode.duration = row.integer("duration");
    episode.type = row.movieType("type");
    return episode;
}

// ?1 is pk, then the other columns in table order; insert and update share it.
DaoQuery::Binder bindRow(const WatchingEpisode &episode)
{
    return [episode](DbStatement &statement) {
        statement.bindOptionalInt(1, episode.pk)
            .bindInt(2, episode.id)
            .bindInt(3, episode.season)
            .bindInt(4, episode.episode)
            .bindInt(5, episode.time)
            .bindInt(6, episode.duration)
            .bindText(7, movieTypeName(episode.type));
    };
}
} // namespace

QCoro::Task<std::optional<WatchingEpisode>> WatchingEpisodeDao::getEpisode(qint64 id, int season, int episode)
{
    return DaoQuery::firstRow<WatchingEpisode>(
        m_worker, kFindSql, kTable, [=](DbStatement &s) { s.bindInt(1, id).bindInt(2, season).bindInt(3, episode); },
        readRow);
}

QCoro::Task<qint64> WatchingEpisodeDao::saveOrUpdate(WatchingEpisode row)
{
    return DaoQuery::insert(m_worker, kInsertSql, bindRow(row));
}

QCoro::Task<int> WatchingEpisodeDao::update(WatchingEpisode row)
{
    return DaoQuery::execute(m_worker, kUpdateSql, bindRow(row));
}

QCoro::Task<qint64> WatchingEpisodeDao::saveForEpisode(WatchingEpisode row)
{
    // The job is handed to the worker, so it holds its own copy of row; mutable lets it fill in pk
    // on that copy.
    return m_worker.call<qint64>([row](DbConnection &connection) mutable {
        return connection.inTransaction([&] {
            const std::optional<WatchingEpisode> found = DaoQuery::firstRowOn<WatchingEpisode>(
                connection, kFindSql, kTable,
                [&](DbStatement &s) { s.bindInt(1, row.id).bindInt(2, row.season).bindInt(3, row.episode); }, readRow);
            if (!found || !found->pk) {
                return DaoQuery::insertOn(connection, kInsertSql, bindRow(row));
            }
            // The stored key replaces whatever pk the caller passed, so the update hits the row
            // just found.
            row.pk = found->pk;
            DaoQuery::executeOn(connection, kUpdateSql, bindRow(row));
            // An update yields a row count, so the key is taken from row to match what the insert
            // path returns.
            return *row.pk;
        });
    });
}

QCoro::Task<int> WatchingEpisodeDao::deleteEpisode(WatchingEpisode row)
{
    return DaoQuery::execute(m_worker, "DELETE FROM WatchingEpisode WHERE pk=?1",
                             [pk = row.pk](DbStatement &s) { s.bindOptionalInt(1, pk); });
}

QCoro::Task<int> WatchingEpisodeDao::deleteAll() { return DaoQuery::execute(m_worker, "DELETE FROM WatchingEpisode"); }
