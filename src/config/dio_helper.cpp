#include "config/dio_helper.h"

#include "data/local/temp_db.h"
#include "data/remote/url_helper.h"
#include "utils/connection_checker.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <openssl/x509.h>

namespace detail {
ManagerSlot::~ManagerSlot() { nam->deleteLater(); }
} // namespace detail

// ---------------------------------------------------------------------------------------
// Encodings

QString textForm(const QVariant &value)
{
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
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(key);
        out += '=';
        out += QUrl::toPercentEncoding(value);
    }
    return out;
}

QString encodePathSegment(const QString &argument)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(argument, QByteArrayLiteral(",")));
}

FormData::FormData(std::initializer_list<std::pair<QString, QVariant>> fields)
{
    for (const auto &[key, value] : fields)
        add(key, value);
}

FormData &FormData::add(const QString &key, const QVariant &value)
{
    m_entries.append(Entry{key, textForm(value), std::nullopt});
    return *this;
}

FormData &FormData::addFile(const QString &key, FormFile file)
{
    m_entries.append(Entry{key, QString(), std::move(file)});
    return *this;
}

namespace {

// A form-data name or file name inside double quotes: quotes and line breaks escaped as
// browsers do, so a value cannot end the header.
QByteArray quotedFormName(const QString &name)
{
    QByteArray out = name.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

// The answer of a reply once it has finished.
struct ReplyAnswer
{
    std::optional<int> statusCode;
    QByteArray body;
    QString contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
};

ReplyAnswer readReply(QNetworkReply *reply)
{
    ReplyAnswer a;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        a.statusCode = status.toInt();
    if (reply->isOpen())
        a.body = reply->readAll();
    a.contentType = QString::fromLatin1(reply->rawHeader(QByteArrayLiteral("Content-Type")));
    a.error = reply->error();
    a.errorString = reply->errorString();
    return a;
}

// Reading stops, as a failure, past these sizes: an API answer, the server list.
constexpr qint64 kMaxAnswerBytes = 64LL * 1024 * 1024;
constexpr qint64 kMaxListBytes = 1024 * 1024;

// Stops a reply whose body would pass maxBytes: at once when its Content-Length says so,
// else as soon as that much has arrived. The flag tells the caller why the reply ended.
std::shared_ptr<bool> limitBody(QNetworkReply *reply, qint64 maxBytes)
{
    auto tooLarge = std::make_shared<bool>(false);
    auto check = [reply, maxBytes, tooLarge] {
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if ((ok && length > maxBytes) || reply->bytesAvailable() > maxBytes) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
    return tooLarge;
}

QString tooLargeText() { return QStringLiteral("The answer is too large"); }

bool is2xx(const std::optional<int> &status) { return status && *status >= 200 && *status <= 299; }

QString statusFailureText(int status) { return QStringLiteral("The service answered with status %1").arg(status); }

QString timedOutText() { return QStringLiteral("Connection timed out"); }

// Qt ends a reply whose transfer time-out fired as cancelled; a cancellation by the caller
// is handled before this, so the text says what happened.
QString failureDescription(const ReplyAnswer &a)
{
    if (a.error == QNetworkReply::OperationCanceledError || a.error == QNetworkReply::TimeoutError)
        return timedOutText();
    if (a.error != QNetworkReply::NoError)
        return a.errorString;
    return a.statusCode ? statusFailureText(*a.statusCode) : QString();
}

QNetworkRequest baseRequest(const QUrl &url, std::chrono::milliseconds timeout,
                            QNetworkRequest::RedirectPolicy redirects)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirects);
    return request;
}

QUrl withQuery(QUrl url, const QueryParams &query)
{
    if (query.isEmpty())
        return url;
    QByteArray encoded = url.query(QUrl::FullyEncoded).toLatin1();
    if (!encoded.isEmpty())
        encoded += '&';
    encoded += encodeQuery(query);
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

// Builds the multipart body; nullptr (with error set) when a file cannot be read.
QHttpMultiPart *buildMultipart(const FormData &form, QString *error)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const FormData::Entry &entry : form.entries()) {
        QHttpPart part;
        QByteArray disposition = "form-data; name=" + quotedFormName(entry.key);
        if (!entry.file) {
            part.setRawHeader("Content-Disposition", disposition);
            part.setBody(entry.text.toUtf8());
            multipart->append(part);
            continue;
        }
        const FormFile &file = *entry.file;
        disposition += "; filename=" + quotedFormName(file.fileName);
        part.setRawHeader("Content-Disposition", disposition);
        part.setRawHeader("Content-Type", file.contentType);
        if (file.filePath.isEmpty()) {
            part.setBody(file.bytes);
        } else {
            auto *device = new QFile(file.filePath, multipart);
            if (!device->open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("Cannot read %1: %2").arg(file.fileName, device->errorString());
                delete multipart;
                return nullptr;
            }
            part.setBodyDevice(device);
        }
        multipart->append(part);
    }
    return multipart;
}

bool hasHeader(const QList<std::pair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Qt resolves "." and ".." steps, encoded or not, so a path argument holding one would
// leave its segment; such a path is never sent.
bool hasDotSegment(const QString &path)
{
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return true;
    }
    return false;
}

DioOutcome failure(QString description)
{
    DioOutcome out;
    out.description = std::move(description);
    return out;
}

QCoro::Task<DioOutcome> runApiRequest(std::shared_ptr<detail::ManagerSlot> slot, QString baseUrl,
                                      QString apiHost, QString pin, std::chrono::milliseconds timeout,
                                      std::optional<QSslConfiguration> sslConfiguration,
                                      DioRequest request)
{
    const ConnectionStatus connection = co_await ConnectionChecker::isConnect();
    if (const auto *offline = std::get_if<ConnectionError>(&connection)) {
        DioOutcome refused;
        refused.body = AnswerBody{AnswerBody::Kind::Text, offline->message, Json()};
        co_return refused;
    }
    const std::optional<CancelToken> token = request.cancelToken;
    if (token && token->isCancelled())
        co_return failure(CancelToken::cancelledText());

    if (hasDotSegment(request.path))
        co_return failure(QStringLiteral("Invalid request path"));
    const QUrl url = withQuery(QUrl(baseUrl + request.path), request.query);
    QNetworkRequest netRequest = baseRequest(url, timeout, QNetworkRequest::SameOriginRedirectPolicy);
    if (sslConfiguration)
        netRequest.setSslConfiguration(*sslConfiguration);
    for (const auto &[name, value] : request.headers)
        netRequest.setRawHeader(name, value);
    if (!hasHeader(request.headers, QByteArrayLiteral("Authorization"))) {
        netRequest.setRawHeader(QByteArrayLiteral("VELMORA-API-KEY"), "Bearer " + TempDb::apiKey.toUtf8());
        netRequest.setRawHeader(QByteArrayLiteral("VELMORA-DESKTOP"), QByteArrayLiteral("Linux"));
    }

    QNetworkAccessManager *nam = slot->nam;
    QNetworkReply *reply = nullptr;
    if (request.form) {
        QString error;
        QHttpMultiPart *multipart = buildMultipart(*request.form, &error);
        if (!multipart)
            co_return failure(error);
        reply = nam->sendCustomRequest(netRequest, request.method, multipart);
        multipart->setParent(reply);
    } else if (request.jsonBody) {
        netRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = nam->sendCustomRequest(netRequest, request.method, *request.jsonBody);
    } else if (request.method == "GET") {
        reply = nam->get(netRequest);
    } else {
        reply = nam->sendCustomRequest(netRequest, request.method);
    }

    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply, apiHost, pin](const QList<QSslError> &errors) {
                         const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
                         if (DioHelper::acceptsBadCertificate(peer, reply->url().host(), apiHost, pin))
                             reply->ignoreSslErrors(errors);
                     });

    const std::shared_ptr<bool> tooLarge = limitBody(reply, kMaxAnswerBytes);

    int listener = -1;
    if (token) {
        QPointer<QNetworkReply> guard(reply);
        listener = token->addListener([guard] {
            // Queued, so the caller of cancel() never runs this request's code.
            if (guard)
                QTimer::singleShot(0, guard.data(), [guard] {
                    if (guard)
                        guard->abort();
                });
        });
    }

    co_await reply;

    if (token)
        token->removeListener(listener);
    const ReplyAnswer answer = readReply(reply);
    reply->deleteLater();

    const bool cancelled = token && token->isCancelled();
    DioOutcome out;
    if (cancelled) {
        out.description = CancelToken::cancelledText();
        co_return out;
    }
    if (*tooLarge)
        co_return failure(tooLargeText());
    out.statusCode = answer.statusCode;
    if (answer.error == QNetworkReply::NoError && (is2xx(answer.statusCode) || !answer.statusCode)) {
        // A finished reply without a status code is left to the parser to judge.
        out.failed = false;
        out.body = decodeAnswerBody(answer.body, answer.contentType);
        co_return out;
    }
    out.description = failureDescription(answer);
    if (answer.statusCode && !is2xx(answer.statusCode))
        out.body = decodeAnswerBody(answer.body, answer.contentType);
    co_return out;
}

QCoro::Task<LinkResponse> runLinkRequest(std::shared_ptr<detail::ManagerSlot> slot, QString url,
                                         QueryParams query, std::chrono::milliseconds timeout)
{
    const QNetworkRequest netRequest =
        baseRequest(withQuery(QUrl(url), query), timeout, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = slot->nam->get(netRequest);
    const std::shared_ptr<bool> tooLarge = limitBody(reply, kMaxListBytes);
    co_await reply;
    const ReplyAnswer answer = readReply(reply);
    reply->deleteLater();

    LinkResponse out;
    if (*tooLarge) {
        out.error = tooLargeText();
        co_return out;
    }
    out.statusCode = answer.statusCode.value_or(0);
    out.body = answer.body;
    out.contentType = answer.contentType;
    if (answer.error != QNetworkReply::NoError || !is2xx(answer.statusCode)) {
        out.error = failureDescription(answer);
        if (out.error.isEmpty())
            out.error = QStringLiteral("No answer");
    }
    co_return out;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Clients

QCoro::Task<DioOutcome> Dio::send(DioRequest request) const
{
    return runApiRequest(m_slot, m_baseUrl, m_apiHost, m_pin, m_timeout, m_sslConfiguration,
                         std::move(request));
}

bool LinkResponse::hasTextBody() const { return decodeAnswerBody(body, contentType).isText(); }

QCoro::Task<LinkResponse> LinkDio::get(QString url, QueryParams query) const
{
    return runLinkRequest(m_slot, std::move(url), std::move(query), m_timeout);
}

DioHelper::DioHelper()
    : m_downloadSlot(std::make_shared<detail::ManagerSlot>(new QNetworkAccessManager()))
{
}

DioHelper::~DioHelper() = default;

Dio DioHelper::getDio()
{
    Dio dio;
    dio.m_baseUrl = apiBaseUrl(UrlHelper::baseUrl());
    const QUrl base(dio.m_baseUrl);
    dio.m_apiHost = base.host();
    dio.m_pin = UrlHelper::trustedPin();
    dio.m_timeout = m_timeout;
    dio.m_sslConfiguration = m_sslConfiguration;

    const QString key = base.scheme() + QLatin1Char('\n') + dio.m_apiHost + QLatin1Char('\n')
                        + QString::number(base.port()) + QLatin1Char('\n') + dio.m_pin + QLatin1Char('\n')
                        + QString::number(m_sslGeneration);
    if (!m_apiSlot || key != m_apiSlotKey) {
        m_apiSlot = std::make_shared<detail::ManagerSlot>(new QNetworkAccessManager());
        m_apiSlotKey = key;
    }
    dio.m_slot = m_apiSlot;
    return dio;
}

LinkDio DioHelper::getLinkDio()
{
    LinkDio dio;
    dio.m_slot = m_downloadSlot;
    dio.m_timeout = m_timeout;
    return dio;
}

void DioHelper::setTransferTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

void DioHelper::setSslConfiguration(const QSslConfiguration &configuration)
{
    m_sslConfiguration = configuration;
    ++m_sslGeneration;
}

QNetworkAccessManager *DioHelper::downloadManager() const { return m_downloadSlot->nam; }

QString DioHelper::apiBaseUrl(const QString &baseUrl)
{
    QString base = baseUrl;
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/api");
}

// ---------------------------------------------------------------------------------------
// Certificate pin

bool DioHelper::acceptsBadCertificate(const QSslCertificate &certificate, const QString &host,
                                      const QString &apiHost, const QString &pin)
{
    if (host.isEmpty() || host.compare(apiHost, Qt::CaseInsensitive) != 0)
        return false;
    const QString digest = sha256SpkiPinBase64(certificate.toDer());
    const QString expected = QString(pin).remove(QStringLiteral("sha256/")).trimmed();
    if (digest.isEmpty() || expected.isEmpty())
        return false;
    return base64FingerprintEquals(digest, expected);
}

QString DioHelper::sha256SpkiPinBase64(const QByteArray &certificateDer)
{
    if (certificateDer.isEmpty())
        return QString();
    const auto *cursor = reinterpret_cast<const unsigned char *>(certificateDer.constData());
    X509 *x509 = d2i_X509(nullptr, &cursor, long(certificateDer.size()));
    if (!x509)
        return QString();
    unsigned char *spki = nullptr;
    const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(x509), &spki);
    QString digest;
    if (length > 0 && spki) {
        const QByteArray der(reinterpret_cast<const char *>(spki), length);
        digest = QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toBase64());
    }
    OPENSSL_free(spki);
    X509_free(x509);
    return digest;
}

std::optional<QByteArray> DioHelper::strictBase64Decode(const QString &text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool alphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
                              || c == u'+' || c == u'/';
        if (c == u'=') {
            ++padding;
            continue;
        }
        if (!alphabet || padding > 0)  // nothing may follow padding
            return std::nullopt;
    }
    if (padding > 2)
        return std::nullopt;
    const QByteArray decoded = QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64Encoding);
    // Canonical form only: unused bits of the last character must be zero.
    if (QString::fromLatin1(decoded.toBase64(QByteArray::Base64Encoding)) != text)
        return std::nullopt;
    return decoded;
}

bool DioHelper::base64FingerprintEquals(const QString &a, const QString &b)
{
    const std::optional<QByteArray> left = strictBase64Decode(a);
    const std::optional<QByteArray> right = strictBase64Decode(b);
    if (left && right)
        return *left == *right;
    return a == b;
}
