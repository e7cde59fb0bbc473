#include "data/local/database/dao_query.h"

namespace DaoQuery {

QCoro::Task<int> execute(DbWorker &worker, const char *sql, Binder bind)
{
    return worker.call<int>([sql, bind = std::move(bind)](DbConnection &connection) {
        DbStatement statement(connection.handle(), sql);
        if (bind)
            bind(statement);
        return statement.execute();
    });
}

QCoro::Task<qint64> insert(DbWorker &worker, const char *sql, Binder bind)
{
    return worker.call<qint64>([sql, bind = std::move(bind)](DbConnection &connection) {
        DbStatement statement(connection.handle(), sql);
        bind(statement);
        statement.execute();
        return connection.lastInsertRowId();
    });
}

} // namespace DaoQuery
