/*
 * Prepares, binds and runs one statement, either at once on a given connection or, through
 * execute() and insert(), as a job for the worker that calls the same code.
 */
#include "data/local/database/dao_query.h"

namespace DaoQuery {

int executeOn(DbConnection &connection, const char *sql, const Binder &bind)
{
    DbStatement statement(connection.handle(), sql);
    if (bind)
        bind(statement);
    return statement.execute();
}

qint64 insertOn(DbConnection &connection, const char *sql, const Binder &bind)
{
    DbStatement statement(connection.handle(), sql);
    // Called without a test, so an insert needs a binder; an empty one throws
    // std::bad_function_call.
    bind(statement);
    statement.execute();
    // The connection remembers only its latest insert, so the key is read before another statement
    // can run.
    return connection.lastInsertRowId();
}

QCoro::Task<int> execute(DbWorker &worker, const char *sql, Binder bind)
{
    return worker.call<int>(
        [sql, bind = std::move(bind)](DbConnection &connection) { return executeOn(connection, sql, bind); });
}

QCoro::Task<qint64> insert(DbWorker &worker, const char *sql, Binder bind)
{
    return worker.call<qint64>(
        [sql, bind = std::move(bind)](DbConnection &connection) { return insertOn(connection, sql, bind); });
}

} // namespace DaoQuery
