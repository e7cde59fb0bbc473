/*
 * Opens the watch database and hands out the DAOs that share its worker. build() resolves the name
 * and open() posts a single job that makes the folder, opens the file, and checks or creates the
 * schema; the VelmoraDB object exists only once that job has succeeded. The DAO getters create
 * their object on first use and pass it the same worker, so calls through different DAOs go
 * through one queue.
 */
#include "data/local/database/velmora_db.h"

#include "data/local/database/db_statement.h"
#include "data/local/database/db_worker.h"
#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

namespace {
// In this order; the names are those of files written by earlier installations.
constexpr const char *kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS `WatchData` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, `id` INTEGER NOT NULL, "
    "`type` TEXT NOT NULL, `quality` TEXT NOT NULL, `qualityCode` TEXT NOT NULL, `time` INTEGER NOT NULL, "
    "`duration` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, "
    "`audioTrack` INTEGER NOT NULL, `subtitleTrack` INTEGER NOT NULL, `updatedAt` INTEGER NOT NULL, "
    "`isSavedRemotely` INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS `WatchedEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "`id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, `type` TEXT NOT NULL, "
    "`time` INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS `WatchedMovie` (`id` INTEGER NOT NULL, `time` INTEGER NOT NULL, "
    "PRIMARY KEY (`id`))",
    "CREATE TABLE IF NOT EXISTS `WatchingEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, "
    "`id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, `time` INTEGER NOT NULL, "
    "`duration` INTEGER NOT NULL, `type` TEXT NOT NULL)",
};

qint64 userVersion(DbConnection &connection)
{
    DbStatement statement(connection.handle(), "PRAGMA user_version");
    if (!statement.step())
        throw DbError(QStringLiteral("the database gave no version"), SQLITE_CORRUPT);
    return DbRow(statement, "PRAGMA").integer("user_version");
}

// Version 0 is a new file: the tables and the version are written together or not at all.
void createSchema(DbConnection &connection)
{
    connection.inTransaction([&] {
        for (const char *sql : kCreateTables)
            connection.execute(sql);
        // This number must equal VelmoraDB::version, or the next opening would refuse the file. A
        // rollback takes it back with the tables, leaving version 0, so a later opening tries
        // again.
        connection.execute("PRAGMA user_version = 1");
    });
}

void openDatabase(DbConnection &connection, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // SQLite creates a missing file but not a missing folder.
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("cannot create the folder ") + folder, SQLITE_CANTOPEN);
    connection.open(path);
    try {
        // The setting belongs to the connection, not the file, and SQLite ignores it inside a
        // transaction, so it comes before createSchema().
        connection.execute("PRAGMA foreign_keys = ON");
        // Reading the version reads the file's header, so a file that is no database fails here.
        const qint64 found = userVersion(connection);
        // 0 creates the tables, 1 goes straight on, and 2, say, is refused.
        if (found == 0)
            createSchema(connection);
        else if (found != VelmoraDB::version)
            // Nothing moves a file between versions: a newer program wrote it, or it is damaged.
            throw DbError(QStringLiteral("%1 has version %2; this program reads version %3")
                              .arg(path)
                              .arg(found)
                              .arg(VelmoraDB::version),
                          SQLITE_CANTOPEN);
    } catch (...) {
        connection.close();
        throw;
    }
}
} // namespace

QString VelmoraDB::resolvePath(const QString &name)
{
    // "velmora.db" lands in the application data folder, while "/tmp/velmora.db" is used as it
    // stands.
    if (QDir::isAbsolutePath(name))
        return name;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(name);
}

QCoro::Task<std::unique_ptr<VelmoraDB>> VelmoraDB::Builder::build() const { return open(resolvePath(m_name)); }

QCoro::Task<std::unique_ptr<VelmoraDB>> VelmoraDB::open(QString path)
{
    // If opening fails, the co_await rethrows and the worker is destroyed with this coroutine's
    // locals, which joins its thread.
    auto worker = std::make_unique<DbWorker>();
    // The task is made before the co_await: GCC 12 destroys temporaries of a co_await operand
    // (here the job holding a copy of path) twice.
    QCoro::Task<> opening = worker->call<void>([path](DbConnection &connection) { openDatabase(connection, path); });
    co_await std::move(opening);
    // make_unique cannot reach the private constructor. The job holds its own copy of path, so
    // this one can be moved.
    co_return std::unique_ptr<VelmoraDB>(new VelmoraDB(std::move(worker), std::move(path)));
}

VelmoraDB::VelmoraDB(std::unique_ptr<DbWorker> worker, QString path)
    : m_worker(std::move(worker)), m_path(std::move(path))
{ }

// Members are destroyed in reverse order, the DAOs before the worker they refer to; stopping first
// finishes the queued jobs while both exist. This blocks the calling thread until the queue is
// empty.
VelmoraDB::~VelmoraDB() { m_worker->stop(); }

namespace {
template<class Dao> Dao *madeOnce(std::unique_ptr<Dao> &slot, DbWorker &worker)
{
    // There is no lock around the check, so the getters must be called from one thread. The slot
    // keeps ownership; callers must not delete the pointer.
    if (!slot)
        slot = std::make_unique<Dao>(worker);
    return slot.get();
}
} // namespace

WatchDao *VelmoraDB::watchDao() { return madeOnce(m_watchDao, *m_worker); }
WatchedEpisodeDao *VelmoraDB::watchedEpisodeDao() { return madeOnce(m_watchedEpisodeDao, *m_worker); }
WatchedMovieDao *VelmoraDB::watchedMovieDao() { return madeOnce(m_watchedMovieDao, *m_worker); }
WatchingEpisodeDao *VelmoraDB::watchingEpisodeDao() { return madeOnce(m_watchingEpisodeDao, *m_worker); }
