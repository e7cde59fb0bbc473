/*
 * Wraps SQLite's C calls so that values go in by parameter number, come out by column name, and
 * errors become DbError exceptions. A DbStatement prepares its SQL on construction, takes its
 * bindings and is then stepped; while step() gives true, a DbRow built over the same handle reads
 * the current row. The DbRow owns nothing, so its statement must outlive it.
 */
#include "data/local/database/db_statement.h"

#include "data/local/database/db_error.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>

namespace {
QString typeName(int type)
{
    switch (type) {
        case SQLITE_INTEGER:
            return QStringLiteral("INTEGER");
        case SQLITE_FLOAT:
            return QStringLiteral("REAL");
        case SQLITE_TEXT:
            return QStringLiteral("TEXT");
        case SQLITE_BLOB:
            return QStringLiteral("BLOB");
        default:
            return QStringLiteral("NULL");
    }
}
} // namespace

DbStatement::DbStatement(sqlite3 *db, const char *sql) : m_db(db)
{
    const int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so a failed prepare is cleaned up
        // here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        fail(rc);
    }
}

DbStatement::~DbStatement() { sqlite3_finalize(m_stmt); }

DbStatement &DbStatement::bindInt(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

DbStatement &DbStatement::bindText(int index, const QString &value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone when this returns. A null
    // QString binds as empty text, not NULL.
    const QByteArray utf8 = value.toUtf8();
    if (const int rc = sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                           SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK)
        fail(rc);
    return *this;
}

DbStatement &DbStatement::bindOptionalInt(int index, std::optional<qint64> value)
{
    if (value)
        return bindInt(index, *value);
    if (const int rc = sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

bool DbStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
}

int DbStatement::execute()
{
    while (step()) { }
    return sqlite3_changes(m_db);
}

void DbStatement::fail(int rc) const
{
    // The message belongs to the connection's latest call, so it is read before anything else uses
    // m_db.
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (message.isEmpty())
        message = QString::fromUtf8(sqlite3_errstr(rc));
    throw DbError(message, rc);
}

int DbRow::index(const char *column) const
{
    const int count = sqlite3_column_count(m_stmt);
    // Names must match exactly, case included.
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(sqlite3_column_name(m_stmt, i), column) == 0)
            return i;
    }
    fail(column, QStringLiteral("missing from the result"));
}

void DbRow::fail(const char *column, const QString &reason) const
{
    // A NULL season reads "WatchData.season: expected INTEGER, found NULL".
    throw DbError(QString::fromUtf8(m_table) + QLatin1Char('.') + QString::fromUtf8(column) + QStringLiteral(": ")
                      + reason,
                  SQLITE_MISMATCH);
}

qint64 DbRow::checkedInteger(const char *column, int i) const
{
    // The type is checked before the value is read, because SQLite converts on request: the text
    // "12" would come back as 12 and NULL as 0.
    const int type = sqlite3_column_type(m_stmt, i);
    if (type != SQLITE_INTEGER)
        fail(column, QStringLiteral("expected INTEGER, found ") + typeName(type));
    return sqlite3_column_int64(m_stmt, i);
}

qint64 DbRow::integer(const char *column) const { return checkedInteger(column, index(column)); }

int DbRow::int32(const char *column) const
{
    const qint64 value = integer(column);
    // 2147483648 fails here instead of wrapping to a negative number in the cast below.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        fail(column, QStringLiteral("%1 is out of range").arg(value));
    return int(value);
}

std::optional<qint64> DbRow::optionalInteger(const char *column) const
{
    const int i = index(column);
    // checkedInteger() refuses NULL, so NULL is taken out first.
    if (sqlite3_column_type(m_stmt, i) == SQLITE_NULL)
        return std::nullopt;
    return checkedInteger(column, i);
}

QString DbRow::text(const char *column) const
{
    const int i = index(column);
    const int type = sqlite3_column_type(m_stmt, i);
    if (type != SQLITE_TEXT)
        fail(column, QStringLiteral("expected TEXT, found ") + typeName(type));
    // The pointer is good only until the statement moves on, so the text is copied. The byte count
    // is asked for after the UTF-8 text it describes.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, i));
}

MovieType DbRow::movieType(const char *column) const
{
    const QString name = text(column);
    if (const std::optional<MovieType> type = movieTypeFromName(name))
        return *type;
    fail(column, QStringLiteral("unknown version name \"%1\"").arg(name));
}
