/*
 * Checks the database layer against real files in a temporary folder: a test opens a database,
 * calls its DAOs and compares what comes back. Results are judged from three sides: the values
 * returned, the file as read by a separate raw SQLite connection, and a recorded trace of the
 * statements SQLite ran and on which thread. Database calls are coroutine tasks, and small helpers
 * run an event loop until a task ends, turning it into a value or an expected error. The trace is
 * process-wide static state, so its hook must be installed before the first open and its list
 * emptied before each test function. Tests that inspect the file mostly close the database first.
 */
#include "data/local/database/db_error.h"
#include "data/local/database/velmora_db.h"
#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

// ---- What SQLite itself sees: every connection opened in this process gets a trace that
// records the calling thread of each open, statement and close.

struct SqlEvent
{
    enum Kind { Open, Statement, Close };
    Kind kind;
    // Compared by address and never dereferenced, so it does not matter whether the thread still
    // exists when the events are read.
    QThread *thread;
    // Identifies a connection while it is open; after a close SQLite may hand the same address to
    // a later connection.
    sqlite3 *db;
    // Filled for Statement events, with placeholders such as ?1 left in place; empty for Open and
    // Close.
    QString sql;
};

// SQLite calls the registered entry point for every connection opened in the process; that call
// records the open and attaches a trace callback, which records statements and the close. The
// members are static because SQLite calls plain functions, with no object to pass. The callbacks
// run on whichever thread uses the connection while a test reads the list from its own, so access
// to the list goes through the mutex.
class SqliteObserver
{
public:
    // The cast is needed because SQLite declares the parameter as a function without arguments,
    // yet calls it with the three that entryPoint() takes. Connections opened before this call are
    // not observed.
    static void install() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&entryPoint)); }
    // Must pass the same function pointer as install(), since SQLite finds the entry to remove by
    // comparing it.
    static void uninstall() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&entryPoint)); }

    // Starts a new observation window. Connections already open keep their trace and go on adding
    // events.
    static void clear()
    {
        QMutexLocker lock(&s_mutex);
        s_events.clear();
    }
    // Hands out a copy taken under the lock, so a caller can walk the list while another thread is
    // still appending.
    static QList<SqlEvent> events()
    {
        QMutexLocker lock(&s_mutex);
        return s_events;
    }
    // Keeps the order in which SQLite started the statements, across all observed connections, so
    // an expected list can be compared as a whole.
    static QStringList statements()
    {
        QStringList sql;
        for (const SqlEvent &event : events()) {
            if (event.kind == SqlEvent::Statement)
                sql.append(event.sql);
        }
        return sql;
    }
    // The test's own connections are not observed.
    static void ignore(sqlite3 *db)
    {
        // A zero mask switches off the close callback as well as the statement one. It has to come
        // before the removal below, so that nothing more is recorded for this connection once its
        // events are gone, not even when it is closed.
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        QMutexLocker lock(&s_mutex);
        // At least one event is there to remove: entryPoint() recorded the open before the caller
        // had the handle.
        s_events.removeIf([db](const SqlEvent &event) { return event.db == db; });
    }

private:
    // Takes the thread from the caller's context, so it has to be called straight from the SQLite
    // callback; posting it elsewhere would record the wrong thread.
    static void record(SqlEvent::Kind kind, sqlite3 *db, QString sql = {})
    {
        QMutexLocker lock(&s_mutex);
        s_events.append({kind, QThread::currentThread(), db, std::move(sql)});
    }

    // The meaning of p depends on the event: a prepared statement for SQLITE_TRACE_STMT, the
    // connection itself for SQLITE_TRACE_CLOSE.
    static int trace(unsigned type, void *, void *p, void *x)
    {
        if (type == SQLITE_TRACE_STMT) {
            auto *stmt = static_cast<sqlite3_stmt *>(p);
            // For a statement, x is the SQL as written, without the bound values. The comparisons
            // in statementTexts() and the search for "DROP" in valuesAreBoundNotSpliced() both
            // depend on that.
            record(SqlEvent::Statement, sqlite3_db_handle(stmt), QString::fromUtf8(static_cast<const char *>(x)));
        } else if (type == SQLITE_TRACE_CLOSE) {
            record(SqlEvent::Close, static_cast<sqlite3 *>(p));
        }
        return 0;
    }

    // Runs inside the sqlite3_open call, on the thread that is opening, which makes the recorded
    // thread that of the open.
    static int entryPoint(sqlite3 *db, const char **, const sqlite3_api_routines *)
    {
        record(SqlEvent::Open, db);
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, &trace, nullptr);
        // Any other result would make SQLite fail the open itself.
        return SQLITE_OK;
    }

    static inline QMutex s_mutex;
    static inline QList<SqlEvent> s_events;
};

// ---- A connection of the test's own, to write fixtures and look at the file.

class RawDb
{
public:
    // Creates the file when it is missing, but not its folder. Throws if the file can't be opened,
    // so a constructed object has a usable handle.
    explicit RawDb(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr)
            != SQLITE_OK)
            throw std::runtime_error("cannot open the fixture file");
        // The open above went through the observer like any other. Without this, fixture
        // statements would turn up in the lists compared with the database's own, and their
        // thread, the test's, would break the thread check.
        SqliteObserver::ignore(m_db);
    }
    // sqlite3_close refuses while a prepared statement remains, which is why rows() finalizes its
    // statement before returning. An open transaction is rolled back by the close.
    ~RawDb() { sqlite3_close(m_db); }
    // The handle has one owner; a copy would close it a second time.
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    // Accepts several statements separated by semicolons and discards any rows. A failure throws
    // with SQLite's message and the SQL, so a broken fixture is not mistaken for a fault in the
    // database under test.
    void exec(const QString &sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before sqlite3_free releases its buffer. SQLite may leave the
            // pointer null, hence the "?".
            const std::string text = std::string(error ? error : "?") + " in " + sql.toStdString();
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }

    // Every row of a query, each as its columns' text joined by "|".
    QStringList rows(const QString &sql)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in " + sql.toStdString());
        QStringList result;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // SQLite converts numbers to text here, so the integers 7 and 2000 come back as
                // "7|2000". Expected values can therefore be plain strings; a test that cares
                // about the storage type selects typeof() too.
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                // A null pointer means SQL NULL, written out as a word so that it differs from
                // empty text.
                columns.append(text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            result.append(columns.join(QLatin1Char('|')));
        }
        sqlite3_finalize(stmt);
        return result;
    }

    // Takes the first row, its columns still joined; a query without rows gives a null QString.
    QString value(const QString &sql)
    {
        const QStringList all = rows(sql);
        return all.isEmpty() ? QString() : all.first();
    }

private:
    sqlite3 *m_db = nullptr;
};

// ---- Running tasks to their end from a test function.

template<class T> struct Settled
{
    // After settle() exactly one of the two is set: the value on success, the error when the task
    // threw a DbError.
    std::optional<T> value;
    std::optional<DbError> error;
};

// Turns a thrown DbError into data, so that wait() and failure() can share one way of running a
// task and differ just in which outcome they accept. The task is taken by value and lives in the
// coroutine frame until it has finished.
template<class T> QCoro::Task<Settled<T>> settle(QCoro::Task<T> task)
{
    // Kept out of the braced initialiser: GCC 12 mishandles co_await inside one.
    std::optional<T> value;
    try {
        // The result is moved out of the task and on through wait(), which openDb() needs because
        // a unique_ptr can't be copied.
        value.emplace(co_await std::move(task));
    } catch (const DbError &error) {
        // Other exception types are not caught and leave through waitFor().
        co_return Settled<T>{std::nullopt, error};
    }
    co_return Settled<T>{std::move(value), std::nullopt};
}

// The task's value; a DbError fails the test function with its message.
template<class T> T wait(QCoro::Task<T> task)
{
    // waitFor() runs a nested event loop on this thread until the task ends, so timers and queued
    // events are handled meanwhile. openingWaitsForALockHeldElsewhere() relies on this.
    Settled<T> settled = QCoro::waitFor(settle(std::move(task)));
    if (settled.error)
        throw std::runtime_error("unexpected DbError: " + settled.error->message().toStdString());
    // The dereference is valid because settle() fills the value whenever there is no error.
    return std::move(*settled.value);
}

// The DbError the task must throw.
template<class T> DbError failure(QCoro::Task<T> task)
{
    // Any value the task produces is dropped; succeeding is itself the failure here.
    auto settled = QCoro::waitFor(settle(std::move(task)));
    if (!settled.error)
        throw std::runtime_error("the operation succeeded, a DbError was expected");
    return *settled.error;
}

// Returns once the file is open and set up, and throws if that fails. The pointer owns the
// database: resetting it closes the file, hence the frequent openDb(...).reset() to create a file
// and let go of it.
std::unique_ptr<VelmoraDB> openDb(const QString &path) { return wait(VelmoraDB::databaseBuilder(path).build()); }

// Gives an empty array for something that can't be read as a file, such as a folder or a missing
// path. Two such results compare equal, so a before-and-after check then shows that the path still
// isn't a readable file.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Without pk the row is inserted under a new key; with pk it is stored under that key, replacing a
// row already there. isSavedRemotely keeps its default, and the tests of unsent rows count on that
// being false.
WatchData watchRow(qint64 id, int season, int episode, qint64 time, qint64 updatedAt,
                   std::optional<qint64> pk = std::nullopt)
{
    WatchData row;
    row.pk = pk;
    row.id = id;
    row.type = MovieType::dubbed;
    row.quality = QStringLiteral("1080p");
    row.qualityCode = QStringLiteral("x265");
    row.time = time;
    row.duration = 5'400'000;
    row.season = season;
    row.episode = episode;
    // The two track numbers differ, so mixing up their columns on writing or reading makes a
    // compared row unequal.
    row.audioTrack = 2;
    row.subtitleTrack = 3;
    row.updatedAt = updatedAt;
    return row;
}

WatchingEpisode watchingRow(qint64 id, int season, int episode, qint64 time, std::optional<qint64> pk = std::nullopt)
{
    // Filled by position: pk, id, season, episode, time, duration, type. Several neighbours are
    // integers, so a changed order in the struct could still compile here with values in the wrong
    // fields.
    return WatchingEpisode{pk, id, season, episode, time, 2'700'000, MovieType::native_};
}

// The name is joined into the SQL because a table name can't be a bound parameter; pass fixed
// names.
int count(RawDb &raw, const char *table) { return raw.value(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

// The schema of an existing installation's file, written the way that program wrote it.
void writeVersion1File(const QString &path)
{
    // Closes the file when the function returns, so the database under test is the next to open
    // it.
    RawDb raw(path);
    // `pk` has no NOT NULL here or in WatchingEpisode, but has it in WatchedEpisode.
    // tableColumns() expects the same difference from newly created files.
    raw.exec("CREATE TABLE IF NOT EXISTS `WatchData` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, `id` INTEGER NOT NULL, "
             "`type` TEXT NOT NULL, `quality` TEXT NOT NULL, `qualityCode` TEXT NOT NULL, `time` INTEGER NOT NULL, "
             "`duration` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, "
             "`audioTrack` INTEGER NOT NULL, `subtitleTrack` INTEGER NOT NULL, `updatedAt` INTEGER NOT NULL, "
             "`isSavedRemotely` INTEGER NOT NULL)");
    raw.exec("CREATE TABLE IF NOT EXISTS `WatchedEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
             "`id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, `type` TEXT NOT NULL, "
             "`time` INTEGER NOT NULL)");
    raw.exec("CREATE TABLE IF NOT EXISTS `WatchedMovie` (`id` INTEGER NOT NULL, `time` INTEGER NOT NULL, "
             "PRIMARY KEY (`id`))");
    raw.exec("CREATE TABLE IF NOT EXISTS `WatchingEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, "
             "`id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, "
             "`time` INTEGER NOT NULL, `duration` INTEGER NOT NULL, `type` TEXT NOT NULL)");
    // Values go by column position: key 4, title 77, season and episode -1, audio track 1,
    // subtitle track 0, flag 1. fileOfAnEarlierInstallationOpens() repeats them field by field, so
    // change both together. Using key 4 also makes AUTOINCREMENT continue at 5.
    raw.exec("INSERT INTO WatchData VALUES (4, 77, 'native_', '720p', 'x264', 95999, 7200500, -1, -1, 1, 0, "
             "1700000000000, 1)");
    raw.exec("INSERT INTO WatchedEpisode VALUES (9, 78, 1, 4, 'subtitle', 1700000000001)");
    raw.exec("INSERT INTO WatchedMovie VALUES (77, 1700000000002)");
    raw.exec("INSERT INTO WatchingEpisode VALUES (3, 78, 1, 5, 60000, 2700000, 'screen')");
    // A new SQLite file has user_version 0. Setting 1 marks the tables as already made, so opening
    // goes no further than reading the version.
    raw.exec("PRAGMA user_version = 1");
}

} // namespace

// Qt Test picks this overload to print both rows when a QCOMPARE of them fails, and frees the
// returned string itself.
char *toString(const WatchData &row)
{
    // arg() replaces the lowest marker still present, so the calls must follow the numbering. The
    // call with three strings fills %3, %4 and %5 at once, and the next one continues at %6.
    return QTest::toString(QStringLiteral("WatchData(pk=%1 id=%2 type=%3 %4/%5 time=%6 duration=%7 s=%8 e=%9 "
                                          "audio=%10 sub=%11 updatedAt=%12 sent=%13)")
                               .arg(row.pk ? QString::number(*row.pk) : QStringLiteral("none"))
                               .arg(row.id)
                               .arg(movieTypeName(row.type), row.quality, row.qualityCode)
                               .arg(row.time)
                               .arg(row.duration)
                               .arg(row.season)
                               .arg(row.episode)
                               .arg(row.audioTrack)
                               .arg(row.subtitleTrack)
                               .arg(row.updatedAt)
                               .arg(row.isSavedRemotely));
}

// Same role as the overload above. A row without a key prints as "none", so it can't be confused
// with key 0.
char *toString(const WatchingEpisode &row)
{
    return QTest::toString(QStringLiteral("WatchingEpisode(pk=%1 id=%2 s=%3 e=%4 time=%5 duration=%6 type=%7)")
                               .arg(row.pk ? QString::number(*row.pk) : QStringLiteral("none"))
                               .arg(row.id)
                               .arg(row.season)
                               .arg(row.episode)
                               .arg(row.time)
                               .arg(row.duration)
                               .arg(movieTypeName(row.type)));
}

// Type comes before time here, following the column order of WatchedEpisode rather than that of
// WatchingEpisode.
char *toString(const WatchedEpisode &row)
{
    return QTest::toString(QStringLiteral("WatchedEpisode(pk=%1 id=%2 s=%3 e=%4 type=%5 time=%6)")
                               .arg(row.pk ? QString::number(*row.pk) : QStringLiteral("none"))
                               .arg(row.id)
                               .arg(row.season)
                               .arg(row.episode)
                               .arg(movieTypeName(row.type))
                               .arg(row.time));
}

using RowList = QList<WatchData>;
// Lets a list of rows be a column of a test's data table, to be read back with QFETCH(RowList,
// ...).
Q_DECLARE_METATYPE(RowList)

class TestWatchDatabase : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Lies in the folder made by init(), so a test starts without a file at this path.
    QString dbPath() const { return m_dir->filePath(QStringLiteral("velmora.db")); }

    // Opens a fresh database and stores rows with their given keys.
    std::unique_ptr<VelmoraDB> openWith(const RowList &rows)
    {
        // Rows are saved one after another in list order, whatever their keys: a list may store
        // key 3 before key 1, as getUnsavedRemotelyDataInTableOrder() does.
        auto db = openDb(dbPath());
        for (const WatchData &row : rows)
            wait(db->watchDao()->saveOrUpdate(row));
        return db;
    }

private Q_SLOTS:
    // Qt Test runs this once before the first test function, thus before any database is opened.
    void initTestCase() { SqliteObserver::install(); }
    void cleanupTestCase() { SqliteObserver::uninstall(); }

    // Runs before each test function and again for each row of its data table, so rows share
    // neither a folder nor recorded statements.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        SqliteObserver::clear();
    }
    // The test function's local databases are already destroyed by now, so the folder is deleted
    // with its files closed.
    void cleanup() { m_dir.reset(); }

    // ---- Opening

    void missingFileIsCreatedWithTheFourTables()
    {
        // Neither "a" nor "b" exists yet, so opening has to create the folders as well as the
        // file.
        const QString path = m_dir->filePath(QStringLiteral("a/b/velmora.db"));
        auto db = openDb(path);
        QCOMPARE(db->path(), path);
        db.reset();
        // Qt reports the current user's rights next to the owner's. Masking out the User bits
        // leaves owner, group and others, where only reading and writing by the owner may remain.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // A file an older run left readable by others is narrowed when opened.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
        openDb(path).reset();
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        RawDb raw(path);
        QCOMPARE(raw.value("PRAGMA user_version"), QStringLiteral("1"));
        // The name filter drops sqlite_sequence, which SQLite adds by itself for AUTOINCREMENT.
        // Sorting by rowid gives the order of creation.
        QCOMPARE(raw.rows("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                          "ORDER BY rowid"),
                 QStringList({"WatchData", "WatchedEpisode", "WatchedMovie", "WatchingEpisode"}));
        // Not even an automatic index may appear: the INTEGER PRIMARY KEY of WatchedMovie is the
        // rowid itself and needs none.
        QCOMPARE(raw.rows("SELECT name FROM sqlite_master WHERE type='index'"), QStringList());
    }

    void tableColumns_data()
    {
        QTest::addColumn<QString>("table");
        // name|type|notnull|pk, from PRAGMA table_info.
        QTest::addColumn<QStringList>("columns");
        // "pk|INTEGER|0|1" reads as: no NOT NULL, first column of the primary key. These lists
        // describe files that already exist on disk, so a mismatch means new files would differ
        // from old ones.
        QTest::newRow("WatchData") << "WatchData"
                                   << QStringList{"pk|INTEGER|0|1",
                                                  "id|INTEGER|1|0",
                                                  "type|TEXT|1|0",
                                                  "quality|TEXT|1|0",
                                                  "qualityCode|TEXT|1|0",
                                                  "time|INTEGER|1|0",
                                                  "duration|INTEGER|1|0",
                                                  "season|INTEGER|1|0",
                                                  "episode|INTEGER|1|0",
                                                  "audioTrack|INTEGER|1|0",
                                                  "subtitleTrack|INTEGER|1|0",
                                                  "updatedAt|INTEGER|1|0",
                                                  "isSavedRemotely|INTEGER|1|0"};
        QTest::newRow("WatchedEpisode") << "WatchedEpisode"
                                        << QStringList{"pk|INTEGER|1|1",      "id|INTEGER|1|0", "season|INTEGER|1|0",
                                                       "episode|INTEGER|1|0", "type|TEXT|1|0",  "time|INTEGER|1|0"};
        QTest::newRow("WatchedMovie") << "WatchedMovie" << QStringList{"id|INTEGER|1|1", "time|INTEGER|1|0"};
        QTest::newRow("WatchingEpisode") << "WatchingEpisode"
                                         << QStringList{"pk|INTEGER|0|1",     "id|INTEGER|1|0",
                                                        "season|INTEGER|1|0", "episode|INTEGER|1|0",
                                                        "time|INTEGER|1|0",   "duration|INTEGER|1|0",
                                                        "type|TEXT|1|0"};
    }

    void tableColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        openDb(dbPath()).reset();
        RawDb raw(dbPath());
        // "notnull" is quoted because NOTNULL is an operator in SQLite. The rows come in column
        // order, so the comparison also fixes the order that SELECT * delivers.
        QCOMPARE(raw.rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('" + table + "')"), columns);
    }

    // The first open creates; every later open only configures and reads the version.
    void statementsOfOpening()
    {
        openDb(dbPath()).reset();
        // Nine statements are expected: 0 to 2 configure, read the version and begin, 3 to 6
        // create the tables, 7 and 8 store the version and commit. As the version is written in
        // the same transaction as the tables, an interrupted creation leaves neither behind.
        const QStringList created = SqliteObserver::statements();
        QCOMPARE(created.mid(0, 3),
                 QStringList({"PRAGMA foreign_keys = ON", "PRAGMA user_version", "BEGIN IMMEDIATE"}));
        QStringList created4;
        const QRegularExpression create("^CREATE TABLE IF NOT EXISTS `(\\w+)` \\(");
        // A statement that doesn't match adds an empty name, so the comparison below fails instead
        // of skipping it.
        for (const QString &sql : created.mid(3, 4))
            created4.append(create.match(sql).captured(1));
        QCOMPARE(created4, QStringList({"WatchData", "WatchedEpisode", "WatchedMovie", "WatchingEpisode"}));
        QCOMPARE(created.mid(7), QStringList({"PRAGMA user_version = 1", "COMMIT"}));

        // Drops the nine statements of the first open, leaving just those of the second.
        SqliteObserver::clear();
        openDb(dbPath()).reset();
        QCOMPARE(SqliteObserver::statements(), QStringList({"PRAGMA foreign_keys = ON", "PRAGMA user_version"}));
    }

    // Another process holding the file's lock for a moment delays the start; it does not stop it.
    void openingWaitsForALockHeldElsewhere()
    {
        openDb(dbPath()).reset();
        RawDb other(dbPath());
        // An exclusive lock keeps out readers too, so even reading the version has to wait.
        other.exec("BEGIN EXCLUSIVE");
        QElapsedTimer held;
        held.start();
        // The timer fires in the nested event loop that openDb() runs on this thread. If opening
        // blocked this thread instead of waiting on another, the COMMIT could not run and the lock
        // would not be released.
        QTimer::singleShot(1000, [&other] { other.exec("COMMIT"); });
        auto db = openDb(dbPath());
        QVERIFY(db);
        // Allows 100 ms below the timer's 1000, so a slightly early tick doesn't fail the test,
        // while an open that ignored the lock still would.
        QVERIFY(held.elapsed() >= 900);
        QVERIFY(wait(db->watchDao()->getUnsavedRemotelyData()).isEmpty());
    }

    void reopeningKeepsRows()
    {
        WatchData row = watchRow(5, 0, 1, 1000, 10);
        {
            auto db = openDb(dbPath());
            // Stores the assigned key in the expected row; without it the full comparison after
            // reopening would differ in pk.
            row.pk = wait(db->watchDao()->saveOrUpdate(row));
            wait(db->watchedMovieDao()->saveOrUpdate({7, 123}));
            wait(db->watchedEpisodeDao()->saveOrUpdate({std::nullopt, 5, 0, 1, MovieType::subtitle, 99}));
            wait(db->watchingEpisodeDao()->saveOrUpdate(watchingRow(5, 0, 1, 500)));
        }
        auto db = openDb(dbPath());
        QCOMPARE(wait(db->watchDao()->getData(5, 0, 1)), std::optional(row));
        QCOMPARE(wait(db->watchedEpisodeDao()->getWatchedEpisodes(5)).size(), 1);
        QCOMPARE(wait(db->watchingEpisodeDao()->getEpisode(5, 0, 1))->time, 500);
        db.reset();
        RawDb raw(dbPath());
        // Looks at the file directly, after the database has been closed. The columns are id and
        // time.
        QCOMPARE(raw.rows("SELECT * FROM WatchedMovie"), QStringList{"7|123"});
    }

    void fileOfAnEarlierInstallationOpens()
    {
        writeVersion1File(dbPath());
        auto db = openDb(dbPath());

        WatchData film;
        film.pk = 4;
        film.id = 77;
        film.type = MovieType::native_;
        film.quality = "720p";
        film.qualityCode = "x264";
        film.time = 95'999;
        film.duration = 7'200'500;
        // Season and episode -1 are how a film is stored, also used by the "film" row of
        // getData_data().
        film.season = -1;
        film.episode = -1;
        film.audioTrack = 1;
        film.subtitleTrack = 0;
        film.updatedAt = 1'700'000'000'000;
        film.isSavedRemotely = true;
        QCOMPARE(wait(db->watchDao()->getData(77, -1, -1)), std::optional(film));
        QCOMPARE(wait(db->watchedEpisodeDao()->getWatchedEpisodes(78)),
                 QList<WatchedEpisode>({{9, 78, 1, 4, MovieType::subtitle, 1'700'000'000'001}}));
        QCOMPARE(wait(db->watchingEpisodeDao()->getEpisode(78, 1, 5)),
                 std::optional(WatchingEpisode{3, 78, 1, 5, 60'000, 2'700'000, MovieType::screen}));
        // New keys continue after the stored ones.
        QCOMPARE(wait(db->watchDao()->saveOrUpdate(watchRow(77, 0, 0, 1, 1))), 5);
    }

    void relativeNameIsInTheApplicationDataFolder()
    {
        // Redirects the standard folders to test locations, so the removals below don't touch the
        // user's real data. It must be on before the folder is looked up and before the database
        // resolves its relative name.
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // Clears what an aborted earlier run may have left, so the file found below is one made by
        // this open.
        QDir(folder).removeRecursively();
        auto db = wait(VelmoraDB::databaseBuilder(VelmoraDB::fileName()).build());
        QCOMPARE(db->path(), QDir(folder).filePath("velmora.db"));
        QVERIFY(QFile::exists(db->path()));
        // The file has to be closed before its folder is deleted.
        db.reset();
        QDir(folder).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    }

    void versionOtherThanOneRefusesAndLeavesTheFile_data()
    {
        // Zero is left out because that is the version of a new file, which gets its tables
        // created. The negative row shows that lower versions are refused too, not just higher
        // ones.
        QTest::addColumn<int>("version");
        QTest::newRow("newer") << 2;
        QTest::newRow("much newer") << 40;
        QTest::newRow("negative") << -1;
    }

    void versionOtherThanOneRefusesAndLeavesTheFile()
    {
        QFETCH(int, version);
        {
            RawDb raw(dbPath());
            // The table has a known name but different columns, so any attempt to create, alter or
            // use it would show in the file.
            raw.exec("CREATE TABLE WatchData (pk INTEGER PRIMARY KEY, other TEXT)");
            raw.exec("INSERT INTO WatchData VALUES (1, 'kept')");
            raw.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
        }
        const QByteArray before = fileHash(dbPath());
        // Listing the folder catches side files, such as a journal, that the hash of the main file
        // would miss.
        const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::Files);

        const DbError error = failure(VelmoraDB::databaseBuilder(dbPath()).build());
        QCOMPARE(error.code(), SQLITE_CANTOPEN);
        QVERIFY2(error.message().contains(QStringLiteral("version %1").arg(version)), qPrintable(error.message()));

        QCOMPARE(fileHash(dbPath()), before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), filesBefore);
        // Refused before anything but the configuring pragma and the version read.
        QCOMPARE(SqliteObserver::statements(), QStringList({"PRAGMA foreign_keys = ON", "PRAGMA user_version"}));
    }

    void unopenableFileFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("setup");
        QTest::newRow("path is a folder") << "velmora.db" << QByteArray("folder");
        QTest::newRow("parent is a file") << "plain/velmora.db" << QByteArray("parent-file");
        // SQLite doesn't read the header until a statement needs the file, so this case fails at
        // such a statement rather than when the file is opened.
        QTest::newRow("not a database") << "velmora.db" << QByteArray("garbage");
    }

    void unopenableFileFails()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, setup);
        const QString path = m_dir->filePath(name);
        if (setup == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (setup == "parent-file") {
            QFile plain(m_dir->filePath("plain"));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write("x");
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The bytes reach the disk when the QFile goes out of scope, which is before the hash
            // is taken.
            file.write(QByteArray(4096, 'z'));
        }
        // Has content for the garbage file alone; for the other two cases the path can't be read
        // and both hashes are empty.
        const QByteArray before = fileHash(path);

        const DbError error = failure(VelmoraDB::databaseBuilder(path).build());
        QVERIFY(!error.message().isEmpty());
        // Any code other than success will do, because the three causes need not share one.
        QVERIFY(error.code() != SQLITE_OK);
        QCOMPARE(fileHash(path), before);
    }

    // ---- WatchDao

    void getData_data()
    {
        QTest::addColumn<RowList>("rows");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<qint64>("expectedPk"); // 0: none

        QTest::newRow("nothing stored") << RowList{} << 0 << 0 << qint64(0);
        // Both rows have updatedAt 100, so the key decides and 2 wins. The next row turns it
        // round: updatedAt 200 under key 1 beats 100 under key 2, so time of saving ranks above
        // the key.
        QTest::newRow("same updatedAt: larger pk")
            << RowList{watchRow(5, 0, 0, 1, 100, 1), watchRow(5, 0, 0, 2, 100, 2)} << 0 << 0 << qint64(2);
        QTest::newRow("newer updatedAt beats larger pk")
            << RowList{watchRow(5, 0, 0, 1, 200, 1), watchRow(5, 0, 0, 2, 100, 2)} << 0 << 0 << qint64(1);
        // Key 1 has the far newer updatedAt, 900, but belongs to episode 1; asking for episode 0
        // must give key 2.
        QTest::newRow("other episode ignored")
            << RowList{watchRow(5, 0, 1, 1, 900, 1), watchRow(5, 0, 0, 2, 100, 2)} << 0 << 0 << qint64(2);
        QTest::newRow("other title ignored") << RowList{watchRow(6, 0, 0, 1, 900, 1)} << 0 << 0 << qint64(0);
        QTest::newRow("film") << RowList{watchRow(5, -1, -1, 1, 1, 3), watchRow(5, 0, 0, 1, 9, 4)} << -1 << -1
                              << qint64(3);
        // A row at position 0 is a valid answer here, unlike in getLatestById(), which skips it.
        QTest::newRow("time 0 counts") << RowList{watchRow(5, 0, 0, 0, 1, 8)} << 0 << 0 << qint64(8);
    }

    void getData()
    {
        QFETCH(RowList, rows);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(qint64, expectedPk);
        auto db = openWith(rows);
        const std::optional<WatchData> found = wait(db->watchDao()->getData(5, season, episode));
        // Returns from the test when the two disagree, so the search below runs only with a key
        // that is in the list.
        QCOMPARE(found.has_value(), expectedPk != 0);
        if (found) {
            // The expected row is looked up by key in the input, so the whole row is compared and
            // not just its key.
            const auto expected =
                std::find_if(rows.begin(), rows.end(), [&](const WatchData &r) { return r.pk == expectedPk; });
            QCOMPARE(*found, *expected);
        }
    }

    void getLatestById_data()
    {
        QTest::addColumn<RowList>("rows");
        QTest::addColumn<qint64>("expectedPk"); // 0: none

        QTest::newRow("only time 0") << RowList{watchRow(5, 0, 0, 0, 100, 1)} << qint64(0);
        // The row at time 0 is the newer one, 100 against 50, yet key 2 is expected: rows at
        // position 0 are dropped before the newest is chosen.
        QTest::newRow("time 0 and time 10")
            << RowList{watchRow(5, 0, 0, 0, 100, 1), watchRow(5, 0, 1, 10, 50, 2)} << qint64(2);
        // updatedAt 300 belongs to key 2, neither the first nor the last stored and in another
        // season, so insertion order or a fixed episode would give the wrong row.
        QTest::newRow("newest of any episode")
            << RowList{watchRow(5, 0, 0, 10, 100, 1), watchRow(5, 2, 3, 10, 300, 2), watchRow(5, 1, 0, 10, 200, 3)}
            << qint64(2);
        QTest::newRow("tie: larger pk") << RowList{watchRow(5, 0, 0, 10, 100, 1), watchRow(5, 0, 1, 10, 100, 2)}
                                        << qint64(2);
        QTest::newRow("other title ignored") << RowList{watchRow(6, 0, 0, 10, 100, 1)} << qint64(0);
    }

    void getLatestById()
    {
        QFETCH(RowList, rows);
        QFETCH(qint64, expectedPk);
        auto db = openWith(rows);
        const std::optional<WatchData> found = wait(db->watchDao()->getLatestById(5));
        // Maps "no row" to 0, which works as a marker because the keys in these rows start at 1.
        QCOMPARE(found ? *found->pk : 0, expectedPk);
    }

    void saveOrUpdateAssignsKeysAndReplaces()
    {
        auto db = openDb(dbPath());
        WatchDao *dao = db->watchDao();
        QCOMPARE(wait(dao->saveOrUpdate(watchRow(5, 0, 0, 1, 1))), 1);
        QCOMPARE(wait(dao->saveOrUpdate(watchRow(5, 0, 1, 1, 1))), 2);

        // Has key 1 but a different title, season and episode. The key alone decides what is
        // replaced, so the row moves to 9/3/4 and looking up 5/0/0 finds nothing afterwards.
        WatchData replacement = watchRow(9, 3, 4, 777, 888, 1);
        replacement.type = MovieType::screen;
        // Letters and digits outside ASCII show that text survives the way to the file and back.
        replacement.quality = QStringLiteral("۷۲۰ کیفیت");
        replacement.isSavedRemotely = true;
        QCOMPARE(wait(dao->saveOrUpdate(replacement)), 1);
        QCOMPARE(wait(dao->getData(9, 3, 4)), std::optional(replacement));
        QCOMPARE(wait(dao->getData(5, 0, 0)), std::nullopt);
    }

    void updateWritesEveryColumnOfThatRow()
    {
        auto db = openWith({watchRow(5, 0, 0, 1, 1, 1), watchRow(5, 0, 1, 1, 1, 2)});
        WatchDao *dao = db->watchDao();
        // Differs from the stored row in every column but the key, so a column missing from the
        // UPDATE would show up as unequal.
        WatchData changed = watchRow(6, 1, 2, 3000, 4000, 1);
        changed.type = MovieType::subtitle;
        changed.quality = "480p";
        changed.qualityCode = "x264";
        changed.duration = 10;
        changed.audioTrack = 7;
        changed.subtitleTrack = 8;
        changed.isSavedRemotely = true;
        // update() returns the number of rows changed, not a key as saveOrUpdate() does.
        QCOMPARE(wait(dao->update(changed)), 1);
        QCOMPARE(wait(dao->getData(6, 1, 2)), std::optional(changed));
        QCOMPARE(wait(dao->getData(5, 0, 1))->pk, 2);

        // No row has that key, or the row has none: nothing changes.
        QCOMPARE(wait(dao->update(watchRow(5, 0, 1, 9, 9, 42))), 0);
        QCOMPARE(wait(dao->update(watchRow(5, 0, 1, 9, 9))), 0);
        // Both failed updates named this same title and episode with time 9. The position is still
        // 1, so rows are matched by key and no new row was added.
        QCOMPARE(wait(dao->getData(5, 0, 1))->time, 1);
    }

    void deleteDuplicatesExcept()
    {
        // Keys 1 to 3 share an episode, 4 is another episode and 5 another title. Keeping 2 must
        // delete 1 and 3, hence the result 2.
        auto db = openWith({watchRow(5, 0, 0, 1, 1, 1), watchRow(5, 0, 0, 1, 1, 2), watchRow(5, 0, 0, 1, 1, 3),
                            watchRow(5, 0, 1, 1, 1, 4), watchRow(6, 0, 0, 1, 1, 5)});
        QCOMPARE(wait(db->watchDao()->deleteDuplicatesExcept(5, 0, 0, 2)), 2);
        db.reset();
        RawDb raw(dbPath());
        QCOMPARE(raw.rows("SELECT pk FROM WatchData ORDER BY pk"), QStringList({"2", "4", "5"}));
    }

    void deleteWithIdRemovesEveryEpisodeOfTheTitle()
    {
        // Key 3 is stored with -1 as season and episode, so film rows of the title count as well.
        auto db = openWith({watchRow(5, 0, 0, 1, 1, 1), watchRow(5, 2, 3, 1, 1, 2), watchRow(5, -1, -1, 1, 1, 3),
                            watchRow(6, 0, 0, 1, 1, 4)});
        QCOMPARE(wait(db->watchDao()->deleteWithId(5)), 3);
        db.reset();
        RawDb raw(dbPath());
        QCOMPARE(raw.rows("SELECT pk FROM WatchData"), QStringList({"4"}));
    }

    void getUnsavedRemotelyDataInTableOrder()
    {
        WatchData sent = watchRow(5, 0, 0, 1, 1, 2);
        sent.isSavedRemotely = true;
        // Stored in the order 3, 2, 1, and key 3 has the newest updatedAt; the result must be 1,
        // 3. The query has no ORDER BY, so this order comes from SQLite walking the table by key.
        auto db = openWith({watchRow(7, 0, 0, 1, 9, 3), sent, watchRow(6, 0, 0, 1, 5, 1)});
        const QList<WatchData> unsent = wait(db->watchDao()->getUnsavedRemotelyData());
        QCOMPARE(unsent.size(), 2);
        QCOMPARE(unsent.at(0).pk, 1);
        QCOMPARE(unsent.at(1).pk, 3);
    }

    // Marking a row sent changes only its flag, and only while it still has the updatedAt sent.
    void markSavedRemotelyIsConditional()
    {
        auto db = openWith({watchRow(5, 0, 0, 1000, 100, 1), watchRow(5, 0, 1, 2000, 200, 2)});
        WatchDao *dao = db->watchDao();
        const QList<WatchData> before = wait(dao->getUnsavedRemotelyData());
        QCOMPARE(before.size(), 2);

        // Row 2 is saved again with a newer position while its upload runs.
        WatchData resaved = before.at(1);
        resaved.time = 2500;
        resaved.updatedAt = 250;
        QCOMPARE(wait(dao->update(resaved)), 1);

        // Row 1 still has updatedAt 100, so it is marked. Row 2 was read with 200 but now holds
        // 250, so the next call matches nothing and returns 0; otherwise the newer position would
        // count as sent and not be uploaded.
        QCOMPARE(wait(dao->markSavedRemotely(*before.at(0).pk, before.at(0).updatedAt)), 1);
        QCOMPARE(wait(dao->markSavedRemotely(*before.at(1).pk, before.at(1).updatedAt)), 0);

        WatchData marked = before.at(0);
        marked.isSavedRemotely = true;
        QCOMPARE(wait(dao->getData(5, 0, 0)), std::optional(marked));
        QCOMPARE(wait(dao->getData(5, 0, 1)), std::optional(resaved));
        // The row saved again is still reported as unsent, so a later upload will pick it up.
        QCOMPARE(wait(dao->getUnsavedRemotelyData()), RowList{resaved});
    }

    void deleteAllEmptiesOnlyItsTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("WatchData") << "WatchData";
        QTest::newRow("WatchedEpisode") << "WatchedEpisode";
        QTest::newRow("WatchedMovie") << "WatchedMovie";
        QTest::newRow("WatchingEpisode") << "WatchingEpisode";
    }

    void deleteAllEmptiesOnlyItsTable()
    {
        QFETCH(QString, table);
        const QStringList tables{"WatchData", "WatchedEpisode", "WatchedMovie", "WatchingEpisode"};
        auto db = openDb(dbPath());
        for (int i = 0; i < 2; ++i) {
            wait(db->watchDao()->saveOrUpdate(watchRow(5, 0, i, 1, 1)));
            wait(db->watchedEpisodeDao()->saveOrUpdate({std::nullopt, 5, 0, i, MovieType::subtitle, 1}));
            // The ids are 5 and 6 because this table holds one row per id; saving one id twice
            // would leave a single row instead of two.
            wait(db->watchedMovieDao()->saveOrUpdate({5 + i, 1}));
            wait(db->watchingEpisodeDao()->saveOrUpdate(watchingRow(5, 0, i, 1)));
        }
        // Holds functions, not tasks, because calling a DAO method starts the work: storing tasks
        // would empty all four tables. The functions refer to db and must not be called after it
        // is reset.
        const std::map<QString, std::function<QCoro::Task<int>()>> deleteAll{
            {"WatchData", [&] { return db->watchDao()->deleteAll(); }},
            {"WatchedEpisode", [&] { return db->watchedEpisodeDao()->deleteAll(); }},
            {"WatchedMovie", [&] { return db->watchedMovieDao()->deleteAll(); }},
            {"WatchingEpisode", [&] { return db->watchingEpisodeDao()->deleteAll(); }},
        };
        QCOMPARE(wait(deleteAll.at(table)()), 2);
        QCOMPARE(SqliteObserver::statements().last(), "DELETE FROM " + table);
        db.reset();
        RawDb raw(dbPath());
        // Two rows went into each table, so the other three must still have 2.
        for (const QString &other : tables)
            QCOMPARE(count(raw, other.toUtf8().constData()), other == table ? 0 : 2);
    }

    // ---- The other DAOs

    void watchingEpisodeRoundTrip()
    {
        auto db = openDb(dbPath());
        WatchingEpisodeDao *dao = db->watchingEpisodeDao();
        QCOMPARE(wait(dao->getEpisode(5, 0, 0)), std::nullopt);
        QCOMPARE(wait(dao->saveOrUpdate(watchingRow(5, 0, 0, 100))), 1);
        // Without a key, saving the same episode again adds a second row instead of replacing the
        // first.
        QCOMPARE(wait(dao->saveOrUpdate(watchingRow(5, 0, 0, 200))), 2);
        QCOMPARE(wait(dao->saveOrUpdate(watchingRow(5, 0, 1, 300))), 3);
        // The newest row of the episode is the one with the largest key.
        QCOMPARE(wait(dao->getEpisode(5, 0, 0)), std::optional(watchingRow(5, 0, 0, 200, 2)));

        // By position: key 2, title 5, season 0, episode 0, time 250, duration 9.
        const WatchingEpisode changed{2, 5, 0, 0, 250, 9, MovieType::dubbed};
        QCOMPARE(wait(dao->update(changed)), 1);
        QCOMPARE(wait(dao->getEpisode(5, 0, 0)), std::optional(changed));
        QCOMPARE(wait(dao->update(watchingRow(5, 0, 0, 1, 99))), 0);

        // Deletes by key: with key 2 gone, the older row under key 1 becomes the newest of the
        // episode.
        QCOMPARE(wait(dao->deleteEpisode(changed)), 1);
        QCOMPARE(wait(dao->getEpisode(5, 0, 0)), std::optional(watchingRow(5, 0, 0, 100, 1)));
        QCOMPARE(wait(dao->getEpisode(5, 0, 1))->pk, 3);
        QCOMPARE(wait(dao->deleteEpisode(watchingRow(5, 0, 1, 1))), 0); // no key: nothing
    }

    void watchedEpisodesInTableOrderWithRepeats()
    {
        auto db = openDb(dbPath());
        WatchedEpisodeDao *dao = db->watchedEpisodeDao();
        QCOMPARE(wait(dao->getWatchedEpisodes(5)), QList<WatchedEpisode>{});
        // The row of title 6 takes key 2, so title 5 must come back with keys 1, 3 and 4. The same
        // episode occurs twice with times 30 and 50, and both rows are kept.
        const QList<WatchedEpisode> rows{{std::nullopt, 5, 1, 2, MovieType::subtitle, 30},
                                         {std::nullopt, 6, 0, 0, MovieType::subtitle, 40},
                                         {std::nullopt, 5, 0, 1, MovieType::dubbed, 10},
                                         {std::nullopt, 5, 1, 2, MovieType::subtitle, 50}};
        for (const WatchedEpisode &row : rows)
            wait(dao->saveOrUpdate(row));
        QCOMPARE(wait(dao->getWatchedEpisodes(5)), QList<WatchedEpisode>({{1, 5, 1, 2, MovieType::subtitle, 30},
                                                                          {3, 5, 0, 1, MovieType::dubbed, 10},
                                                                          {4, 5, 1, 2, MovieType::subtitle, 50}}));
        // A stored key is replaced.
        QCOMPARE(wait(dao->saveOrUpdate({3, 5, 0, 1, MovieType::dubbed, 11})), 3);
        // Still in second place after the replacement, since the key and therefore the table order
        // did not change.
        QCOMPARE(wait(dao->getWatchedEpisodes(5)).at(1).time, 11);
    }

    void watchedMovieKeepsOneRowPerId()
    {
        auto db = openDb(dbPath());
        // The title id is the primary key of this table, so the returned key is the id that was
        // passed in.
        QCOMPARE(wait(db->watchedMovieDao()->saveOrUpdate({7, 1000})), 7);
        QCOMPARE(wait(db->watchedMovieDao()->saveOrUpdate({8, 1500})), 8);
        QCOMPARE(wait(db->watchedMovieDao()->saveOrUpdate({7, 2000})), 7);
        db.reset();
        RawDb raw(dbPath());
        QCOMPARE(raw.rows("SELECT id, time FROM WatchedMovie ORDER BY id"), QStringList({"7|2000", "8|1500"}));
    }

    // ---- Stored forms

    void versionStoredByName_data()
    {
        QTest::addColumn<MovieType>("type");
        QTest::addColumn<QString>("stored");
        // These names are part of the file format. Existing files contain them, and a name that
        // isn't recognised reads as subtitle, so renaming one would change how old rows are read.
        QTest::newRow("dubbed") << MovieType::dubbed << "dubbed";
        QTest::newRow("subtitle") << MovieType::subtitle << "subtitle";
        QTest::newRow("native_") << MovieType::native_ << "native_";
        QTest::newRow("screen") << MovieType::screen << "screen";
    }

    void versionStoredByName()
    {
        QFETCH(MovieType, type);
        QFETCH(QString, stored);
        auto db = openDb(dbPath());
        WatchData row = watchRow(5, 0, 0, 1, 1);
        row.type = type;
        wait(db->watchDao()->saveOrUpdate(row));
        wait(db->watchedEpisodeDao()->saveOrUpdate({std::nullopt, 5, 0, 0, type, 1}));
        wait(db->watchingEpisodeDao()->saveOrUpdate({std::nullopt, 5, 0, 0, 1, 1, type}));
        QCOMPARE(wait(db->watchDao()->getData(5, 0, 0))->type, type);
        QCOMPARE(wait(db->watchedEpisodeDao()->getWatchedEpisodes(5)).at(0).type, type);
        QCOMPARE(wait(db->watchingEpisodeDao()->getEpisode(5, 0, 0))->type, type);
        db.reset();
        RawDb raw(dbPath());
        // UNION ALL keeps the three identical rows; a plain UNION would fold them into one.
        QCOMPARE(raw.rows("SELECT type, typeof(type) FROM WatchData UNION ALL SELECT type, typeof(type) FROM "
                          "WatchedEpisode UNION ALL SELECT type, typeof(type) FROM WatchingEpisode"),
                 QStringList(3, stored + "|text"));
    }

    void unsentFlagStoredAsZeroOrOne()
    {
        WatchData sent = watchRow(5, 0, 1, 1, 1, 2);
        sent.isSavedRemotely = true;
        // The temporary database is closed at the end of this statement, before the raw connection
        // opens the file.
        openWith({watchRow(5, 0, 0, 1, 1, 1), sent}).reset();
        RawDb raw(dbPath());
        QCOMPARE(raw.rows("SELECT isSavedRemotely, typeof(isSavedRemotely) FROM WatchData ORDER BY pk"),
                 QStringList({"0|integer", "1|integer"}));
    }

    // A column holding a value of another type fails that read with a clear error; the
    // database stays usable.
    void wrongColumnTypeFailsTheRead_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        // A column's declared type in SQLite is a preference: 'abc' can't become an integer, so it
        // is stored as TEXT. In the same way 1.5 stays REAL and a blob stays BLOB in the rows that
        // follow.
        QTest::newRow("TEXT time") << "UPDATE WatchData SET time = 'abc'"
                                   << "WatchData"
                                   << "WatchData.time: expected INTEGER, found TEXT";
        QTest::newRow("REAL duration") << "UPDATE WatchData SET duration = 1.5"
                                       << "WatchData"
                                       << "WatchData.duration: expected INTEGER, found REAL";
        QTest::newRow("BLOB quality") << "UPDATE WatchData SET quality = x'00ff'"
                                      << "WatchData"
                                      << "WatchData.quality: expected TEXT, found BLOB";
        // 4294967296 is 2 to the power 32. Cut down to a 32-bit int it would become 0 and pass for
        // a real season, which is why the range has to be checked.
        QTest::newRow("season beyond int") << "UPDATE WatchData SET season = 4294967296"
                                           << "WatchData"
                                           << "WatchData.season: 4294967296 is out of range";
        QTest::newRow("TEXT flag") << "UPDATE WatchData SET isSavedRemotely = 'no'"
                                   << "WatchData"
                                   << "WatchData.isSavedRemotely: expected INTEGER, found TEXT";
        QTest::newRow("episode TEXT time") << "UPDATE WatchingEpisode SET time = 'abc'"
                                           << "WatchingEpisode"
                                           << "WatchingEpisode.time: expected INTEGER, found TEXT";
        QTest::newRow("watched TEXT time") << "UPDATE WatchedEpisode SET time = 'soon'"
                                           << "WatchedEpisode"
                                           << "WatchedEpisode.time: expected INTEGER, found TEXT";
    }

    void wrongColumnTypeFailsTheRead()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, table);
        QFETCH(QString, message);
        {
            auto db = openWith({watchRow(5, 0, 0, 1, 0, 1)});
            wait(db->watchingEpisodeDao()->saveOrUpdate(watchingRow(5, 0, 0, 1)));
            wait(db->watchedEpisodeDao()->saveOrUpdate({std::nullopt, 5, 0, 0, MovieType::subtitle, 1}));
        }
        // The temporary connection closes at the end of this statement, so the damaged file is
        // free when the database opens it.
        RawDb(dbPath()).exec(fixture);

        auto db = openDb(dbPath());
        DbError error(QString(), 0);
        // getLatestById() is used because it filters just by title and time. getData() would not
        // find the row whose season was changed. The row with time 'abc' still passes "time > 0",
        // since SQLite sorts text after numbers.
        if (table == "WatchData")
            error = failure(db->watchDao()->getLatestById(5));
        else if (table == "WatchingEpisode")
            error = failure(db->watchingEpisodeDao()->getEpisode(5, 0, 0));
        else
            error = failure(db->watchedEpisodeDao()->getWatchedEpisodes(5));
        QCOMPARE(error.message(), message);
        QCOMPARE(error.code(), SQLITE_MISMATCH);

        // Writes and other reads still work.
        QCOMPARE(wait(db->watchDao()->saveOrUpdate(watchRow(9, 0, 0, 1, 1))), 2);
        // Reads title 9; the damaged row of title 5 is still in the table but not part of this
        // result.
        QCOMPARE(wait(db->watchDao()->getData(9, 0, 0))->time, 1);
    }

    // A version name this build does not know still resumes, as the subtitled version.
    void unknownVersionReadsAsSubtitle()
    {
        {
            auto db = openWith({watchRow(5, 0, 0, 1, 0, 1)});
        }
        // Lacks the trailing underscore of the stored name "native_". It is still text, so the
        // type check passes and the fallback for unknown names applies.
        RawDb(dbPath()).exec("UPDATE WatchData SET type = 'native'");
        auto db = openDb(dbPath());
        const auto row = wait(db->watchDao()->getLatestById(5));
        QVERIFY(row.has_value());
        QCOMPARE(row->type, MovieType::subtitle);
        QCOMPARE(row->time, 1);
    }

    void failingStatementReportsSqliteError()
    {
        openDb(dbPath()).reset();
        // The version stays 1, so the next open doesn't create the table again and the write below
        // meets a file without it.
        RawDb(dbPath()).exec("DROP TABLE WatchedMovie");
        auto db = openDb(dbPath());
        const DbError error = failure(db->watchedMovieDao()->saveOrUpdate({7, 1}));
        QCOMPARE(error.code(), SQLITE_ERROR);
        QVERIFY2(error.message().contains("no such table: WatchedMovie"), qPrintable(error.message()));
        // what() must carry the message too, for code that catches the error as a std::exception.
        QVERIFY(QString::fromUtf8(error.what()).contains("WatchedMovie"));
    }

    // ---- The exact statements each operation runs, as SQLite saw them.

    void statementTexts_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("sql");
        // The texts are compared character by character, including spacing: "id=?1" in one query
        // and "id = ?1" in another are both intended to match exactly.
        QTest::newRow("getUnsavedRemotelyData") << "getUnsavedRemotelyData"
                                                << "SELECT * FROM WatchData WHERE isSavedRemotely = 0";
        QTest::newRow("getData") << "getData"
                                 << "SELECT * FROM WatchData WHERE id=?1 AND season=?2 AND episode=?3 "
                                    "ORDER BY updatedAt DESC, pk DESC LIMIT 1";
        QTest::newRow("getLatestById") << "getLatestById"
                                       << "SELECT * FROM WatchData WHERE id=?1 AND time > 0 "
                                          "ORDER BY updatedAt DESC, pk DESC LIMIT 1";
        QTest::newRow("deleteDuplicatesExcept")
            << "deleteDuplicatesExcept"
            << "DELETE FROM WatchData WHERE id=?1 AND season=?2 AND episode=?3 AND pk!=?4";
        QTest::newRow("deleteWithId") << "deleteWithId"
                                      << "DELETE FROM WatchData WHERE id=?1";
        QTest::newRow("markSavedRemotely") << "markSavedRemotely"
                                           << "UPDATE WatchData SET isSavedRemotely=1 WHERE pk=?1 AND updatedAt=?2";
        QTest::newRow("getEpisode") << "getEpisode"
                                    << "SELECT * FROM WatchingEpisode WHERE id = ?1 AND season = ?2 AND episode = ?3 "
                                       "ORDER BY pk DESC LIMIT 1";
        QTest::newRow("getWatchedEpisodes") << "getWatchedEpisodes"
                                            << "SELECT * FROM WatchedEpisode WHERE id=?1";
    }

    void statementTexts()
    {
        QFETCH(QString, operation);
        QFETCH(QString, sql);
        auto db = openDb(dbPath());
        // The keys must equal the operation names in the data table; at() throws for one that is
        // missing. Each function waits for its call, so the statement has been recorded when it
        // returns.
        const std::map<QString, std::function<void()>> run{
            {"getUnsavedRemotelyData", [&] { wait(db->watchDao()->getUnsavedRemotelyData()); }},
            {"getData", [&] { wait(db->watchDao()->getData(1, 2, 3)); }},
            {"getLatestById", [&] { wait(db->watchDao()->getLatestById(1)); }},
            {"deleteDuplicatesExcept", [&] { wait(db->watchDao()->deleteDuplicatesExcept(1, 2, 3, 4)); }},
            {"deleteWithId", [&] { wait(db->watchDao()->deleteWithId(1)); }},
            {"markSavedRemotely", [&] { wait(db->watchDao()->markSavedRemotely(1, 2)); }},
            {"getEpisode", [&] { wait(db->watchingEpisodeDao()->getEpisode(1, 2, 3)); }},
            {"getWatchedEpisodes", [&] { wait(db->watchedEpisodeDao()->getWatchedEpisodes(1)); }},
        };
        // Comes after opening, whose statements would otherwise be part of the comparison.
        SqliteObserver::clear();
        run.at(operation)();
        // The list must hold this one statement, so an added transaction or a second query would
        // fail here as well.
        QCOMPARE(SqliteObserver::statements(), QStringList{sql});
    }

    // Text from outside is bound as a value: SQL in a quality label is stored as it stands.
    void valuesAreBoundNotSpliced()
    {
        auto db = openDb(dbPath());
        WatchData row = watchRow(5, 0, 0, 1, 1);
        // Would end a quoted literal and start a new statement if it were joined into the SQL. The
        // label below tries quotes and placeholder syntax in the same way.
        row.quality = QStringLiteral("x'); DROP TABLE WatchData; --");
        row.qualityCode = QStringLiteral("?1 \"quoted\" ?13");
        wait(db->watchDao()->saveOrUpdate(row));
        const std::optional<WatchData> back = wait(db->watchDao()->getData(5, 0, 0));
        QCOMPARE(back->quality, row.quality);
        QCOMPARE(back->qualityCode, row.qualityCode);
        // The trace shows SQL without bound values, so "DROP" could appear only if the label had
        // become part of a statement.
        for (const QString &sql : SqliteObserver::statements())
            QVERIFY2(!sql.contains("DROP"), qPrintable(sql));
    }

    // ---- Order and thread

    // Calls made one after another, none awaited in between, run in that order.
    void callsRunInTheOrderMade()
    {
        auto db = openDb(dbPath());
        WatchDao *dao = db->watchDao();
        std::vector<QCoro::Task<qint64>> writes;
        std::vector<QCoro::Task<std::optional<WatchData>>> reads;
        for (int i = 1; i <= 30; ++i) {
            // The fixed key 1 makes each write replace the same row, so the time a read returns
            // tells which write came last before it.
            writes.push_back(dao->saveOrUpdate(watchRow(5, 0, 0, i, i, 1)));
            reads.push_back(dao->getData(5, 0, 0));
        }
        reads.push_back(dao->getData(5, 0, 0));
        for (int i = 0; i < 30; ++i) {
            QCOMPARE(wait(std::move(writes[i])), 1);
            // The pair at index i was made with i + 1, so the first read must give 1. A later
            // value would mean that a write overtook the read.
            QCOMPARE(wait(std::move(reads[i]))->time, i + 1);
        }
        QCOMPARE(wait(std::move(reads.back()))->time, 30);
    }

    void insertThenReadSeesTheInsert()
    {
        auto db = openDb(dbPath());
        auto insert = db->watchedEpisodeDao()->saveOrUpdate({std::nullopt, 5, 0, 0, MovieType::subtitle, 1});
        auto read = db->watchedEpisodeDao()->getWatchedEpisodes(5);
        // The read is awaited first although the insert was made first; the order of the calls
        // counts, not the order of waiting.
        QCOMPARE(wait(std::move(read)).size(), 1);
        QCOMPARE(wait(std::move(insert)), 1);
    }

    // Closing runs what is still queued before the file is closed.
    void closingRunsQueuedCalls()
    {
        auto db = openDb(dbPath());
        auto pending = db->watchedMovieDao()->saveOrUpdate({7, 1});
        // The save has not been awaited yet, so it may still be queued when the database is
        // destroyed.
        db.reset();
        // The result must still arrive after the database object is gone, so the task can't depend
        // on that object by now.
        QCOMPARE(wait(std::move(pending)), 7);
        RawDb raw(dbPath());
        QCOMPARE(count(raw, "WatchedMovie"), 1);
    }

    void daosAreMadeOnce()
    {
        auto db = openDb(dbPath());
        // Compares pointers: asking twice gives the same object, so a caller may hold on to a DAO
        // pointer while the database lives.
        QCOMPARE(db->watchDao(), db->watchDao());
        QCOMPARE(db->watchedEpisodeDao(), db->watchedEpisodeDao());
        QCOMPARE(db->watchedMovieDao(), db->watchedMovieDao());
        QCOMPARE(db->watchingEpisodeDao(), db->watchingEpisodeDao());
    }

    // SQLite itself reports every open, statement and close of the database on one thread
    // that is not the caller's.
    void sqliteRunsOnlyOnTheWorkerThread()
    {
        {
            // The block calls the DAO methods in turn and ends before the events are read, so that
            // the close is among them.
            auto db = openDb(dbPath());
            WatchData row = watchRow(5, 0, 0, 10, 1);
            row.pk = wait(db->watchDao()->saveOrUpdate(row));
            wait(db->watchDao()->getData(5, 0, 0));
            wait(db->watchDao()->getLatestById(5));
            wait(db->watchDao()->getUnsavedRemotelyData());
            wait(db->watchDao()->update(row));
            wait(db->watchDao()->markSavedRemotely(*row.pk, row.updatedAt));
            wait(db->watchDao()->deleteDuplicatesExcept(5, 0, 0, *row.pk));
            wait(db->watchDao()->deleteWithId(5));
            wait(db->watchDao()->deleteAll());
            WatchingEpisode episode = watchingRow(5, 0, 0, 1);
            episode.pk = wait(db->watchingEpisodeDao()->saveOrUpdate(episode));
            wait(db->watchingEpisodeDao()->getEpisode(5, 0, 0));
            wait(db->watchingEpisodeDao()->update(episode));
            wait(db->watchingEpisodeDao()->deleteEpisode(episode));
            wait(db->watchingEpisodeDao()->deleteAll());
            wait(db->watchedEpisodeDao()->saveOrUpdate({std::nullopt, 5, 0, 0, MovieType::subtitle, 1}));
            wait(db->watchedEpisodeDao()->getWatchedEpisodes(5));
            wait(db->watchedEpisodeDao()->deleteAll());
            wait(db->watchedMovieDao()->saveOrUpdate({5, 1}));
            wait(db->watchedMovieDao()->deleteAll());
            // A failing read too.
            RawDb(dbPath()).exec(
                "INSERT INTO WatchData VALUES (NULL, 5, 'subtitle', '', '', 'x', 1, 0, 0, 0, 0, 1, 0)");
            // A read that throws goes through a different exit, which must stay on the worker
            // thread too.
            failure(db->watchDao()->getData(5, 0, 0));
        }
        // The raw connection above ran on this thread, but RawDb had its events removed; otherwise
        // the first check in the loop would fail.
        const QList<SqlEvent> events = SqliteObserver::events();
        QThread *const main = QThread::currentThread();
        QSet<QThread *> threads;
        int opens = 0, closes = 0, statements = 0;
        for (const SqlEvent &event : events) {
            QVERIFY2(event.thread != main, qPrintable(event.sql));
            threads.insert(event.thread);
            // The comparison adds 1 or 0.
            opens += event.kind == SqlEvent::Open;
            closes += event.kind == SqlEvent::Close;
            statements += event.kind == SqlEvent::Statement;
        }
        QCOMPARE(threads.size(), 1);
        // One open and one close mean a single connection served all the calls.
        QCOMPARE(opens, 1);
        QCOMPARE(closes, 1);
        // Guards against an empty success: if the trace missed the DAO calls, the loop would pass
        // with little to check. The nine statements of creating the file are not enough to reach
        // this number.
        QVERIFY(statements > 20);
    }
};

// Provides a main() with a QCoreApplication, which the event loop in wait() needs, and no display.
// The moc file is included below because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_GUILESS_MAIN(TestWatchDatabase)
#include "test_watch_database.moc"
