/*
 * Reads and writes resume positions as jobs on the database worker. Most methods pass DaoQuery
 * their SQL, a function that binds the parameters and, for reads, readRow(); savePosition() posts
 * its own job because it has to read and write in one transaction. The table does not force one
 * row per title, season and episode, so getData() picks the newest and savePosition() removes the
 * rest.
 */
#include "data/local/database/watch_dao.h"

#include "data/local/database/dao_query.h"

namespace {
constexpr const char *kTable = "WatchData";
// With two rows at updatedAt 500 and keys 3 and 7, the row with key 7 wins.
constexpr const char *kNewestSql =
    "SELECT * FROM WatchData WHERE id=?1 AND season=?2 AND episode=?3 ORDER BY updatedAt DESC, pk DESC LIMIT 1";
// pk is the table's one unique key, so REPLACE acts only on a row with the same pk. A NULL pk
// makes SQLite assign a new key.
constexpr const char *kInsertSql = "INSERT OR REPLACE INTO WatchData (pk, id, type, quality, qualityCode, time, "
                                   "duration, season, episode, audioTrack, subtitleTrack, updatedAt, isSavedRemotely) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
// The numbers match kInsertSql although pk comes last here, which lets bindRow() serve both. A
// NULL ?1 equals nothing, so a row without pk changes nothing.
constexpr const char *kUpdateSql =
    "UPDATE OR REPLACE WatchData SET id=?2, type=?3, quality=?4, qualityCode=?5, time=?6, duration=?7, season=?8, "
    "episode=?9, audioTrack=?10, subtitleTrack=?11, updatedAt=?12, isSavedRemotely=?13 WHERE pk=?1";
constexpr const char *kDeleteDuplicatesSql =
    "DELETE FROM WatchData WHERE id=?1 AND season=?2 AND episode=?3 AND pk!=?4";

WatchData readRow(const DbRow &row)
{
    WatchData data;
    data.pk = row.optionalInteger("pk");
    data.id = row.integer("id");
    // A version name this build does not know (an older or newer client wrote it) still
    // resumes, as the subtitled version.
    data.type = movieTypeFromName(row.text("type")).value_or(MovieType::subtitle);
    data.quality = row.text("quality");
    data.qualityCode = row.text("qualityCode");
    data.time = row.integer("time");
    data.duration = row.integer("duration");
    data.season = row.int32("season");
    data.episode = row.int32("episode");
    data.audioTrack = row.int32("audioTrack");
    data.subtitleTrack = row.int32("subtitleTrack");
    data.updatedAt = row.integer("updatedAt");
    data.isSavedRemotely = row.integer("isSavedRemotely") != 0;
    return data;
}

// ?1 is pk, then the other columns in table order; insert and update share it.
DaoQuery::Binder bindRow(const WatchData &data)
{
    // The row is captured by value because the binding may happen later, on the worker's thread,
    // when the caller's copy is gone.
    return [data](DbStatement &statement) {
        statement.bindOptionalInt(1, data.pk)
            .bindInt(2, data.id)
            .bindText(3, movieTypeName(data.type))
            .bindText(4, data.quality)
            .bindText(5, data.qualityCode)
            .bindInt(6, data.time)
            .bindInt(7, data.duration)
            .bindInt(8, data.season)
            .bindInt(9, data.episode)
            .bindInt(10, data.audioTrack)
            .bindInt(11, data.subtitleTrack)
            .bindInt(12, data.updatedAt)
            .bindInt(13, data.isSavedRemotely ? 1 : 0);
    };
}
} // namespace

QCoro::Task<QList<WatchData>> WatchDao::getUnsavedRemotelyData()
{
    return DaoQuery::rows<WatchData>(m_worker, "SELECT * FROM WatchData WHERE isSavedRemotely = 0", kTable, {},
                                     readRow);
}

QCoro::Task<std::optional<WatchData>> WatchDao::getData(qint64 id, int season, int episode)
{
    return DaoQuery::firstRow<WatchData>(
        m_worker, kNewestSql, kTable, [=](DbStatement &s) { s.bindInt(1, id).bindInt(2, season).bindInt(3, episode); },
        readRow);
}

QCoro::Task<std::optional<WatchData>> WatchDao::getLatestById(qint64 id)
{
    // Positions at 0 are skipped: with episode 3 at time 0 updated at 900 and episode 2 at time
    // 42000 updated at 800, episode 2 is given.
    return DaoQuery::firstRow<WatchData>(
        m_worker, "SELECT * FROM WatchData WHERE id=?1 AND time > 0 ORDER BY updatedAt DESC, pk DESC LIMIT 1", kTable,
        [=](DbStatement &s) { s.bindInt(1, id); }, readRow);
}

QCoro::Task<qint64> WatchDao::saveOrUpdate(WatchData row)
{
    return DaoQuery::insert(m_worker, kInsertSql, bindRow(row));
}

QCoro::Task<int> WatchDao::update(WatchData row) { return DaoQuery::execute(m_worker, kUpdateSql, bindRow(row)); }

QCoro::Task<qint64> WatchDao::savePosition(WatchData row)
{
    return m_worker.call<qint64>([row](DbConnection &connection) mutable {
        // The search and the writes share a transaction, so no other connection can add or change
        // a row between them.
        return connection.inTransaction([&] {
            const std::optional<WatchData> newest = DaoQuery::firstRowOn<WatchData>(
                connection, kNewestSql, kTable,
                [&](DbStatement &s) { s.bindInt(1, row.id).bindInt(2, row.season).bindInt(3, row.episode); }, readRow);
            if (!newest || !newest->pk) {
                return DaoQuery::insertOn(connection, kInsertSql, bindRow(row));
            }
            // The stored key replaces whatever pk the caller gave. With rows 4 (updatedAt 100) and
            // 9 (updatedAt 200), row 9 is overwritten, row 4 deleted and 9 returned. The type is
            // not compared, so a save in another version also lands on this row.
            row.pk = newest->pk;
            DaoQuery::executeOn(connection, kUpdateSql, bindRow(row));
            DaoQuery::executeOn(connection, kDeleteDuplicatesSql, [&](DbStatement &s) {
                s.bindInt(1, row.id).bindInt(2, row.season).bindInt(3, row.episode).bindInt(4, *row.pk);
            });
            return *row.pk;
        });
    });
}

QCoro::Task<int> WatchDao::markSavedRemotely(qint64 pk, qint64 updatedAt)
{
    // If the row was sent with updatedAt 100 and saved again at 150, the WHERE finds nothing and
    // the result is 0.
    return DaoQuery::execute(m_worker, "UPDATE WatchData SET isSavedRemotely=1 WHERE pk=?1 AND updatedAt=?2",
                             [=](DbStatement &s) { s.bindInt(1, pk).bindInt(2, updatedAt); });
}

QCoro::Task<int> WatchDao::deleteDuplicatesExcept(qint64 id, int season, int episode, qint64 pk)
{
    // A pk that is not among these rows spares none of them.
    return DaoQuery::execute(m_worker, kDeleteDuplicatesSql, [=](DbStatement &s) {
        s.bindInt(1, id).bindInt(2, season).bindInt(3, episode).bindInt(4, pk);
    });
}

QCoro::Task<int> WatchDao::deleteWithId(qint64 id)
{
    return DaoQuery::execute(m_worker, "DELETE FROM WatchData WHERE id=?1", [=](DbStatement &s) { s.bindInt(1, id); });
}

QCoro::Task<int> WatchDao::deleteAll() { return DaoQuery::execute(m_worker, "DELETE FROM WatchData"); }
