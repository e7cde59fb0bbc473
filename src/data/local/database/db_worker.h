#pragma once
#include "data/local/database/db_error.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>

struct sqlite3;
class QThread;

// The one SQLite connection. It is touched only on the worker's thread, inside jobs.
class DbConnection
{
public:
    DbConnection() = default;
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Opens (creating when missing) the file at path; throws DbError.
    void open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // The open handle; throws DbError when the connection is not open.
    sqlite3 *handle() const;
    // Runs one statement of our own that takes no values.
    void execute(const char *sql);
    // The key of the row the last insert wrote.
    qint64 lastInsertRowId() const;

    // Runs fn between BEGIN IMMEDIATE and COMMIT, so its reads and writes are one step for
    // every connection; when fn throws, the transaction is rolled back and the error rethrown.
    template<class Fn> auto inTransaction(Fn &&fn) -> decltype(fn())
    {
        execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                execute("COMMIT");
            } else {
                auto result = fn();
                execute("COMMIT");
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    void rollback() noexcept;

    sqlite3 *m_db = nullptr;
};

// One thread that runs every database call as a job, strictly in the order posted (FIFO).
// Callers on any thread post; the result comes back through a QFuture, so a coroutine on the
// UI thread resumes on the UI thread.
class DbWorker
{
public:
    DbWorker();
    // Runs the jobs still queued, closes the connection and joins the thread.
    ~DbWorker();
    DbWorker(const DbWorker &) = delete;
    DbWorker &operator=(const DbWorker &) = delete;

    // Posts fn and gives a task for its result; a DbError thrown by fn (or the worker having
    // stopped) is rethrown by the task. The job is queued before this returns, so calls made
    // one after another run in that order even when nobody awaits in between.
    template<class T> QCoro::Task<T> call(std::function<T(DbConnection &)> fn);

    // Stops taking jobs, runs the queued ones, closes the connection and joins. Idempotent.
    void stop();

private:
    using Job = std::function<void(DbConnection *)>;
    // A job runs with the connection, or with null when the worker had already stopped.
    void post(Job job);
    void run();

    template<class T> using Outcome = std::variant<std::conditional_t<std::is_void_v<T>, std::monostate, T>, DbError>;
    template<class T> static QCoro::Task<T> await(QFuture<Outcome<T>> future);
    static DbError currentError();
    static DbError stoppedError();

    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    bool m_joined = false;
    std::unique_ptr<QThread> m_thread;
    DbConnection m_connection;
};

template<class T> QCoro::Task<T> DbWorker::call(std::function<T(DbConnection &)> fn)
{
    auto promise = std::make_shared<QPromise<Outcome<T>>>();
    QFuture<Outcome<T>> future = promise->future();
    promise->start();
    post([promise, fn = std::move(fn)](DbConnection *connection) {
        try {
            if (!connection)
                throw stoppedError();
            if constexpr (std::is_void_v<T>) {
                fn(*connection);
                promise->addResult(Outcome<T>(std::in_place_index<0>));
            } else {
                promise->addResult(Outcome<T>(std::in_place_index<0>, fn(*connection)));
            }
        } catch (...) {
            promise->addResult(Outcome<T>(std::in_place_index<1>, currentError()));
        }
        promise->finish();
    });
    return await<T>(std::move(future));
}

template<class T> QCoro::Task<T> DbWorker::await(QFuture<Outcome<T>> future)
{
    Outcome<T> outcome = co_await future;
    if (outcome.index() == 1)
        throw std::get<1>(std::move(outcome));
    if constexpr (!std::is_void_v<T>)
        co_return std::get<0>(std::move(outcome));
}
