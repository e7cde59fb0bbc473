/*
 * Runs SQLite on a dedicated thread fed by a queue of jobs, and owns the connection those jobs
 * use. post() adds a job under the mutex and wakes run(), which takes jobs from the front and
 * hands them the connection. stop() lets the queue drain before the connection closes; a job
 * posted later is called at once with null, on the poster's own thread, so that its caller still
 * gets an error.
 */
#include "data/local/database/db_worker.h"

#include "data/local/database/db_statement.h"

#include <QFile>
#include <QMutexLocker>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {
// Another process may hold a lock for a moment (a second start, a backup tool).
constexpr int kBusyWaitMs = 3000;

// The database file is owner-only (it tells what the user watches): made so before SQLite
// opens it, and narrowed when an older run left it readable by others. SQLite gives its
// journal files the same mode.
void makePrivateFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes this succeed only for a file that did not exist, so the new file is private
    // from its first moment.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    struct stat info
    { };
    // A file with mode 0644 has 044 left under the mask 077, so it is narrowed to 0600.
    if (::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) != 0)
        ::chmod(name.constData(), info.st_mode & 0700);
}
} // namespace

DbConnection::~DbConnection() { close(); }

void DbConnection::open(const QString &path)
{
    close();
    makePrivateFile(path);
    sqlite3 *db = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; the message is copied out
        // before that handle is closed.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw DbError(message + QStringLiteral(": ") + path, rc);
    }
    sqlite3_busy_timeout(db, kBusyWaitMs);
    m_db = db;
}

void DbConnection::close()
{
    if (m_db) {
        // Every statement is finalized by its owner, so nothing keeps the handle open.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

sqlite3 *DbConnection::handle() const
{
    if (!m_db)
        throw DbError(QStringLiteral("the database is not open"), SQLITE_MISUSE);
    return m_db;
}

void DbConnection::execute(const char *sql) { DbStatement(handle(), sql).execute(); }

void DbConnection::rollback() noexcept
{
    // The result is ignored: SQLite may already have ended the transaction itself, and the first
    // error is the one to be rethrown.
    if (m_db)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

qint64 DbConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(handle()); }

DbWorker::DbWorker() : m_thread(QThread::create([this] { run(); }))
{
    m_thread->setObjectName(QStringLiteral("velmora-db"));
    // Started only here, when m_connection and the other members that run() uses are constructed.
    m_thread->start();
}

DbWorker::~DbWorker() { stop(); }

void DbWorker::post(Job job)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_stopping) {
            m_jobs.push_back(std::move(job));
            m_wake.wakeOne();
            return;
        }
    }
    job(nullptr);
}

void DbWorker::run()
{
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&m_mutex);
            while (m_jobs.empty() && !m_stopping)
                m_wake.wait(&m_mutex);
            // An empty queue here means m_stopping is set, so the jobs queued before stop() have
            // all been run.
            if (m_jobs.empty())
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job(&m_connection);
    }
    m_connection.close();
}

void DbWorker::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_joined)
            return;
        m_stopping = true;
        m_joined = true;
        m_wake.wakeOne();
    }
    // Waiting happens without the lock, which run() needs to take the remaining jobs.
    m_thread->wait();
}

DbError DbWorker::currentError()
{
    try {
        // Rethrows the exception being handled, so this may be called only from inside a catch
        // block.
        throw;
    } catch (const DbError &error) {
        return error;
    } catch (const std::exception &error) {
        return DbError(QString::fromUtf8(error.what()), SQLITE_INTERNAL);
    } catch (...) {
        return DbError(QStringLiteral("unknown database failure"), SQLITE_INTERNAL);
    }
}

DbError DbWorker::stoppedError() { return DbError(QStringLiteral("the database is closed"), SQLITE_MISUSE); }
