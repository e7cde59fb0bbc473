/*
 * Encodes request parts as bytes: query strings, path segments and multipart forms. FormData turns
 * values into text as they are added, and encodeMultipart later joins the entries into one body
 * held in memory. encodePathSegment and hasDotSegment belong together: the first escapes slashes
 * but leaves dots, the second finds segments made of dots.
 */
#include "config/request_encoding.h"

#include "utils/json/json_rules.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

// A form-data name or file name inside double quotes: quotes and line breaks escaped as
// browsers do, so a value cannot end the header.
QByteArray quotedFormName(const QString &name)
{
    // The name a"b becomes "a%22b" with its outer quotes. A percent sign is left as it is.
    QByteArray out = name.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

} // namespace

QString textForm(const QVariant &value)
{
    // Null and invalid values become empty text, so their field is still sent.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QMetaType::Double:
        case QMetaType::Float:
            return JsonRules::realText(value.toDouble());
        default:
            return value.toString();
    }
}

QByteArray encodeQuery(const QueryParams &query)
{
    QByteArray out;
    for (const auto &[key, value] : query) {
        // Each pair adds at least "=", so out is empty only before the first pair, even when a key
        // and value are empty.
        if (!out.isEmpty())
            out += '&';
        // Separators inside a key or value are escaped: "a b" with "1&2" gives a%20b=1%262.
        out += QUrl::toPercentEncoding(key);
        out += '=';
        out += QUrl::toPercentEncoding(value);
    }
    return out;
}

QString encodePathSegment(const QString &argument)
{
    // A comma stays and a slash is escaped: "a/b,c" gives "a%2Fb,c".
    return QString::fromLatin1(QUrl::toPercentEncoding(argument, QByteArrayLiteral(",")));
}

FormData::FormData(std::initializer_list<std::pair<QString, QVariant>> fields)
{
    for (const auto &[key, value] : fields)
        add(key, value);
}

FormData &FormData::add(const QString &key, const QVariant &value)
{
    // The missing file marks this as a text entry for encodeMultipart.
    m_entries.append(Entry{key, textForm(value), std::nullopt});
    return *this;
}

FormData &FormData::addFile(const QString &key, FormFile file)
{
    m_entries.append(Entry{key, QString(), std::move(file)});
    return *this;
}

QUrl withQuery(QUrl url, const QueryParams &query)
{
    if (query.isEmpty())
        return url;
    // A query already in the address is kept: x=1 with y=2 added gives x=1&y=2.
    QByteArray encoded = url.query(QUrl::FullyEncoded).toLatin1();
    if (!encoded.isEmpty())
        encoded += '&';
    encoded += encodeQuery(query);
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

bool hasDotSegment(const QString &path)
{
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        // Decoded first, so "%2E%2E" is found as well as "..", while "..." passes.
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return true;
    }
    return false;
}

std::optional<MultipartBody> encodeMultipart(const FormData &form, QString *error)
{
    MultipartBody out;
    // The contents are not searched for the boundary; 128 random bits make a clash practically
    // impossible.
    const QByteArray boundary = "boundary_.oOo._" + QByteArray::number(QRandomGenerator::system()->generate64(), 36)
                                + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    out.contentType = "multipart/form-data; boundary=\"" + boundary + '"';
    for (const FormData::Entry &entry : form.entries()) {
        out.bytes += "--" + boundary + "\r\nContent-Disposition: form-data; name=" + quotedFormName(entry.key);
        if (!entry.file) {
            out.bytes += "\r\n\r\n" + entry.text.toUtf8() + "\r\n";
            continue;
        }
        const FormFile &file = *entry.file;
        out.bytes +=
            "; filename=" + quotedFormName(file.fileName) + "\r\nContent-Type: " + file.contentType + "\r\n\r\n";
        if (file.filePath.isEmpty()) {
            out.bytes += file.bytes;
        } else {
            QFile device(file.filePath);
            // error must not be null, as it is written here. One unreadable file gives up the
            // whole body.
            if (!device.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("Cannot read %1: %2").arg(file.fileName, device.errorString());
                return std::nullopt;
            }
            out.bytes += device.readAll();
        }
        out.bytes += "\r\n";
    }
    // A form without entries consists of this closing line alone.
    out.bytes += "--" + boundary + "--\r\n";
    return out;
}
