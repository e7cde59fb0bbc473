#pragma once
#include "data/remote/model/videos/movie_type.h"

#include <QString>
#include <QtGlobal>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement on the database worker's connection. Every value reaches SQLite
// through a bind call; the SQL text is always one of our own constants. Failures throw DbError.
class DbStatement
{
public:
    DbStatement(sqlite3 *db, const char *sql);
    ~DbStatement();
    DbStatement(const DbStatement &) = delete;
    DbStatement &operator=(const DbStatement &) = delete;

    // Indexes are the statement's numbered parameters, ?1 first.
    DbStatement &bindInt(int index, qint64 value);
    DbStatement &bindText(int index, const QString &value);
    // None binds NULL.
    DbStatement &bindOptionalInt(int index, std::optional<qint64> value);

    // One step: true when a row is ready to read, false when the statement has finished.
    bool step();
    // Runs a statement that returns no rows to its end; gives the number of rows it changed.
    int execute();

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    [[noreturn]] void fail(int rc) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// The current row of a statement, read strictly by column name: a column missing from the
// result, or holding a value of another type than the field's, fails the read.
class DbRow
{
public:
    DbRow(const DbStatement &statement, const char *table) : m_stmt(statement.handle()), m_table(table) { }

    qint64 integer(const char *column) const;
    // An integer that must also fit an int (indexes, track numbers).
    int int32(const char *column) const;
    // NULL gives none (a row key not yet assigned).
    std::optional<qint64> optionalInteger(const char *column) const;
    QString text(const char *column) const;
    // A version stored by its constant's name; any other text fails the read.
    MovieType movieType(const char *column) const;

    // Fails the read of column with reason.
    [[noreturn]] void fail(const char *column, const QString &reason) const;

private:
    int index(const char *column) const;
    qint64 checkedInteger(const char *column, int index) const;

    sqlite3_stmt *m_stmt;
    const char *m_table;
};
