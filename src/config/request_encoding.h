#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

// Query parameters in the order they go out; values are already text forms.
using QueryParams = QList<std::pair<QString, QString>>;

// The text form of a query value or form field: null/invalid gives "", bools "true"/"false",
// integers their decimal digits, reals a decimal form without exponent, text as it stands.
QString textForm(const QVariant &value);

// "k=v&k2=v2": every key and value percent-encoded in full (a "+" goes out as %2B), in order.
QByteArray encodeQuery(const QueryParams &query);

// url with query appended to any query it already has.
QUrl withQuery(QUrl url, const QueryParams &query);

// One path argument as one percent-encoded segment; "," stays as it is.
QString encodePathSegment(const QString &argument);

// True when a segment of the path is "." or "..", encoded or not: Qt would resolve it, so
// a path argument holding one would leave its segment.
bool hasDotSegment(const QString &path);

// A file part of a multipart form: the bytes themselves, or a file read when the request leaves.
struct FormFile
{
    QString fileName;
    QByteArray bytes;
    QString filePath; // used when not empty
    QByteArray contentType = "application/octet-stream";
};

// The entries of a multipart form, in order.
class FormData
{
public:
    struct Entry
    {
        QString key;
        QString text; // a field's text form
        std::optional<FormFile> file; // set for a file part
    };

    FormData() = default;
    FormData(std::initializer_list<std::pair<QString, QVariant>> fields);

    FormData &add(const QString &key, const QVariant &value);
    FormData &addFile(const QString &key, FormFile file);

    const QList<Entry> &entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

// A multipart/form-data body and the content type that names its boundary.
struct MultipartBody
{
    QByteArray contentType;
    QByteArray bytes;
};

// The body of a form, files read in full; none (with error set) when a file cannot be read.
std::optional<MultipartBody> encodeMultipart(const FormData &form, QString *error);
