#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// The one failure of the watch database: opening it, running a statement or reading a row.
// DAO operations and VelmoraDB's builder throw it from their tasks (never from another type);
// the repositories catch it and turn it into their DataError.
class DbError : public std::exception
{
public:
    // code: the SQLite result code behind the failure (SQLITE_MISMATCH for a column of the wrong
    // type, SQLITE_CANTOPEN for a file this program cannot use).
    explicit DbError(QString message, int code);

    const QString &message() const { return m_message; }
    int code() const { return m_code; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    int m_code;
    QByteArray m_what;
};
