#pragma once
#include "data/local/database/db_statement.h"
#include "data/local/database/db_worker.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

// The few statement shapes the DAOs share. sql is always a constant of the DAO; values reach it
// only through bind. Each posts one job to the worker and throws DbError from the task.
namespace DaoQuery {

using Binder = std::function<void(DbStatement &)>;
template<class Row> using Reader = Row (*)(const DbRow &);

// The same shapes run at once on the worker's connection, for jobs that do several steps.
int executeOn(DbConnection &connection, const char *sql, const Binder &bind = {});
qint64 insertOn(DbConnection &connection, const char *sql, const Binder &bind);
template<class Row>
std::optional<Row> firstRowOn(DbConnection &connection, const char *sql, const char *table, const Binder &bind,
                              Reader<Row> read)
{
    DbStatement statement(connection.handle(), sql);
    if (bind)
        bind(statement);
    if (!statement.step())
        return std::nullopt;
    return read(DbRow(statement, table));
}

// A statement without rows; gives the number of rows it changed.
QCoro::Task<int> execute(DbWorker &worker, const char *sql, Binder bind = {});
// An insert; gives the key of the row written.
QCoro::Task<qint64> insert(DbWorker &worker, const char *sql, Binder bind);

// Every row of a query, in the order SQLite returns them.
template<class Row>
QCoro::Task<QList<Row>> rows(DbWorker &worker, const char *sql, const char *table, Binder bind, Reader<Row> read)
{
    return worker.call<QList<Row>>([=](DbConnection &connection) {
        DbStatement statement(connection.handle(), sql);
        if (bind)
            bind(statement);
        QList<Row> result;
        while (statement.step())
            result.append(read(DbRow(statement, table)));
        return result;
    });
}

// The first row of a query, or none.
template<class Row>
QCoro::Task<std::optional<Row>> firstRow(DbWorker &worker, const char *sql, const char *table, Binder bind,
                                         Reader<Row> read)
{
    return worker.call<std::optional<Row>>(
        [=](DbConnection &connection) { return firstRowOn<Row>(connection, sql, table, bind, read); });
}

} // namespace DaoQuery
