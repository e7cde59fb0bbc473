/*
 * Sends HTTP requests as coroutines and turns finished replies into plain values. DioHelper hands
 * out clients that carry copies of its settings and share a network manager. Both kinds of client
 * build a request, pass it to SingleSend, cap the body with limitBody, await the reply and copy it
 * out with readReply before deleting it. The API path adds an online check, key headers, body
 * encoding, a pinned certificate and a loop for redirects and one resend; the plain path sends
 * once. Failures come back as values with a description.
 */
#include "config/dio_helper.h"

#include "config/certificate_pin.h"
#include "config/generic_error.h"
#include "config/network_failure.h"
#include "config/single_send.h"
#include "utils/connection_checker.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace detail {
ManagerSlot::~ManagerSlot() { nam->deleteLater(); }
} // namespace detail

namespace {

// The answer of a reply once it has finished.
struct ReplyAnswer
{
    // Empty when the reply carried no HTTP status, as when no connection came about.
    std::optional<int> statusCode;
    QByteArray body;
    QString contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

ReplyAnswer readReply(QNetworkReply *reply)
{
    ReplyAnswer a;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        a.statusCode = status.toInt();
    // Reading a device that is not open gives only a warning and no bytes, so the body then stays
    // empty.
    if (reply->isOpen())
        a.body = reply->readAll();
    a.contentType = QString::fromLatin1(reply->rawHeader(QByteArrayLiteral("Content-Type")));
    a.error = reply->error();
    return a;
}

// Reading stops, as a failure, past these sizes: an API answer, the server list.
constexpr qint64 kMaxAnswerBytes = 64LL * 1024 * 1024;
// A body of exactly 1,048,576 bytes still passes, since limitBody tests with greater-than.
constexpr qint64 kMaxListBytes = 1024 * 1024;

// Stops a reply whose body would pass maxBytes: at once when its Content-Length says so,
// else as soon as that much has arrived. The flag tells the caller why the reply ended.
std::shared_ptr<bool> limitBody(QNetworkReply *reply, qint64 maxBytes)
{
    // Shared by the lambda, which lives as long as the reply, and the caller, who can still read
    // the flag after the reply is deleted.
    auto tooLarge = std::make_shared<bool>(false);
    auto check = [reply, maxBytes, tooLarge] {
        bool ok = false;
        // Without a length header ok stays false, and only the bytes that have arrived decide.
        // Nothing reads from the reply before it ends, so bytesAvailable() is the whole body so
        // far.
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if ((ok && length > maxBytes) || reply->bytesAvailable() > maxBytes) {
            *tooLarge = true;
            // abort() emits finished at once, which may resume the waiting coroutine, so the flag
            // has to be set before it.
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
    return tooLarge;
}

QString tooLargeText() { return NetworkFailure::tooLargeText(); }

// A missing status is not 2xx; callers that accept one test for it themselves.
bool is2xx(const std::optional<int> &status) { return status && *status >= 200 && *status <= 299; }

// The client's own description, in Persian: by the kind of network failure, else by the
// status. A status the network layer also reports as an error (404, 500) is told by its
// status; a cancellation by the caller is handled before this.
QString failureDescription(const ReplyAnswer &a)
{
    // Qt numbers connection and proxy errors below ContentAccessDenied (201). A 404 arrives as
    // ContentNotFoundError (203) and so falls through to statusText(404), while a connection lost
    // after a 200 is told as a network failure. An error from 201 up without a status is still
    // described by its error code.
    const bool networkFailure = a.error != QNetworkReply::NoError && a.error < QNetworkReply::ContentAccessDenied;
    if (networkFailure || (a.error != QNetworkReply::NoError && !a.statusCode))
        return NetworkFailure::describe(a.error);
    // Empty only when there is neither an error nor a status.
    return a.statusCode ? NetworkFailure::statusText(*a.statusCode) : QString();
}

QNetworkRequest baseRequest(const QUrl &url, std::chrono::milliseconds timeout,
                            QNetworkRequest::RedirectPolicy redirects)
{
    QNetworkRequest request(url);
    // Qt takes the time-out as an int of milliseconds, and zero sets no timer.
    request.setTransferTimeout(int(timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirects);
    return request;
}

bool hasHeader(const QList<std::pair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &header : headers) {
        // HTTP header names ignore case, so "authorization" counts as "Authorization".
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

DioOutcome failure(QString description)
{
    // failed keeps its default of true, and without a status answered() is false.
    DioOutcome out;
    out.description = std::move(description);
    return out;
}

// One sending of an API request and how it ended.
struct ApiSending
{
    ReplyAnswer answer;
    bool cancelled = false;
    bool tooLarge = false;
    // The connection, kept alive from an earlier request, closed without an answer.
    bool closedOnKeptAlive = false;
    // Where a redirect that keeps the method sends the request, within the same origin.
    std::optional<QUrl> redirect;
};

// Fills in the default port, so an https address without a port equals one that names 443.
int portOf(const QUrl &url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); }

// Qt follows a redirect that keeps the method only by rewinding the body, which a body that
// goes out once refuses: the reply then ends at the 307 or 308, naming the next request.
std::optional<QUrl> methodKeepingRedirect(QNetworkReply *reply, const std::optional<int> &status)
{
    // Only 307 and 308 require the same method and body to be sent again.
    if (!status || (*status != 307 && *status != 308) || !reply->hasRawHeader("Location"))
        return std::nullopt;
    const QUrl from = reply->url();
    const QUrl to = from.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    // The next request repeats all headers, the key included, so another scheme, host or port
    // gives no redirect here and the 307 or 308 is judged as an ordinary answer outside 2xx.
    if (to.scheme() != from.scheme() || to.host() != from.host() || portOf(to) != portOf(from))
        return std::nullopt;
    return to;
}

// One round trip. The manager is a bare pointer, so the caller must hold its slot until this task
// ends.
QCoro::Task<ApiSending> sendApiRequest(QNetworkAccessManager *nam, QNetworkRequest netRequest, QByteArray method,
                                       QByteArray body, QString apiHost, QString pin, std::optional<CancelToken> token)
{
    QNetworkReply *reply = SingleSend::send(nam, netRequest, method, std::move(body));
    // Qt fails the handshake unless the errors are ignored while this signal is being handled, so
    // the decision is made right here. The lambda lives with the reply and therefore copies the
    // host and pin.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply, apiHost, pin](const QList<QSslError> &errors) {
        const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
        if (CertificatePin::acceptsBadCertificate(peer, reply->url().host(), apiHost, pin))
            reply->ignoreSslErrors(errors);
    });

    const std::shared_ptr<bool> tooLarge = limitBody(reply, kMaxAnswerBytes);

    int listener = -1;
    if (token) {
        // The token can outlive the reply, so the listener holds a pointer that turns null when
        // the reply is destroyed.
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

    // Each round of the caller's loop registers a listener of its own, which has to go when that
    // round ends.
    if (token)
        token->removeListener(listener);
    ApiSending out;
    out.answer = readReply(reply);
    out.cancelled = token && token->isCancelled();
    out.tooLarge = *tooLarge;
    out.closedOnKeptAlive = SingleSend::closedUnanswered(reply) && !SingleSend::openedConnection(reply);
    out.redirect = methodKeepingRedirect(reply, out.answer.statusCode);
    // Not a plain delete: the coroutine may have been resumed from this reply's own finished
    // signal.
    reply->deleteLater();
    co_return out;
}

// Holding the slot by value keeps the manager alive across every co_await, even when getDio() has
// replaced it meanwhile. Local refusals come first, then the request is built, then the sending
// loop runs, and the last reply is judged.
QCoro::Task<DioOutcome> runApiRequest(std::shared_ptr<detail::ManagerSlot> slot, QString baseUrl, QString apiHost,
                                      QString pin, std::chrono::milliseconds timeout,
                                      std::optional<QSslConfiguration> sslConfiguration, ApiKeyProvider apiKey,
                                      DioRequest request)
{
    const ConnectionStatus connection = co_await ConnectionChecker::isConnect();
    if (const auto *offline = std::get_if<ConnectionError>(&connection)) {
        // failed stays true and no status is set, so the text in body reads as a local refusal and
        // not as an answer.
        DioOutcome refused;
        refused.body = AnswerBody{AnswerBody::Kind::Text, offline->message, Json()};
        co_return refused;
    }
    const std::optional<CancelToken> token = request.cancelToken;
    // A cancel during the connection check has no listener yet, so it is caught here before
    // anything is sent.
    if (token && token->isCancelled())
        co_return failure(CancelToken::cancelledText());

    // A segment such as ".." or "%2E%2E" could make the address name another endpoint than the
    // caller's path says.
    if (hasDotSegment(request.path))
        co_return failure(DioHelper::refusedPathText());
    const QUrl url = withQuery(QUrl(baseUrl + request.path), request.query);
    QNetworkRequest netRequest = baseRequest(url, timeout, QNetworkRequest::SameOriginRedirectPolicy);
    if (sslConfiguration)
        netRequest.setSslConfiguration(*sslConfiguration);
    // Set before the client's own headers, which replace a caller's header of the same name where
    // they are set.
    for (const auto &[name, value] : request.headers)
        netRequest.setRawHeader(name, value);
    if (!hasHeader(request.headers, QByteArrayLiteral("Authorization"))) {
        // The provider is asked only now, after the connection check. An empty provider gives an
        // empty key rather than a call that fails.
        netRequest.setRawHeader(QByteArrayLiteral("VELMORA-API-KEY"),
                                "Bearer " + (apiKey ? apiKey() : QString()).toUtf8());
        netRequest.setRawHeader(QByteArrayLiteral("VELMORA-DESKTOP"), QByteArrayLiteral("Linux"));
    }

    QByteArray body;
    // A form wins when both form and jsonBody are set; with neither, the request has no body and
    // gets no content type here.
    if (request.form) {
        QString error;
        std::optional<MultipartBody> multipart = encodeMultipart(*request.form, &error);
        if (!multipart)
            co_return failure(error);
        netRequest.setHeader(QNetworkRequest::ContentTypeHeader, multipart->contentType);
        if (!netRequest.hasRawHeader(QByteArrayLiteral("MIME-Version")))
            netRequest.setRawHeader(QByteArrayLiteral("MIME-Version"), QByteArrayLiteral("1.0"));
        body = std::move(multipart->bytes);
    } else if (request.jsonBody) {
        netRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        body = *request.jsonBody;
    }

    // Each request goes out once. Only a GET that met a kept-alive connection the service had
    // already closed goes once more, on a connection of its own.
    std::shared_ptr<detail::ManagerSlot> fresh;
    ApiSending sent;
    int redirects = 0;
    bool resent = false;
    // Each round ends in a redirect, the one resend, or a break. A redirect does not use up the
    // resend, and the redirect count carries on across it.
    for (;;) {
        // The body is copied into each round because a later one may need it again. Once fresh
        // exists, all later rounds use it.
        sent = co_await sendApiRequest(fresh ? fresh->nam : slot->nam, netRequest, request.method, body, apiHost, pin,
                                       token);
        if (token && token->isCancelled())
            break;
        // At the limit the redirect is no longer followed, and the 307 or 308 goes on to be judged
        // as the answer.
        if (sent.redirect && redirects < netRequest.maximumRedirectsAllowed()) {
            ++redirects;
            netRequest.setUrl(*sent.redirect);
            continue;
        }
        // A request such as a POST may have been carried out even though no answer came, so
        // repeating it could do its work twice.
        if (resent || request.method != "GET" || !sent.closedOnKeptAlive)
            break;
        resent = true;
        // A new manager has no kept-alive connections, so the second sending cannot meet another
        // stale one.
        fresh = std::make_shared<detail::ManagerSlot>(new QNetworkAccessManager());
    }
    const ReplyAnswer &answer = sent.answer;

    DioOutcome out;
    // Cancellation and the size limit both end the reply through abort(), which Qt reports as
    // OperationCanceledError. kindOf() would call that a time-out, so both flags are judged before
    // the error.
    if (sent.cancelled) {
        out.description = CancelToken::cancelledText();
        co_return out;
    }
    if (sent.tooLarge)
        co_return failure(tooLargeText());
    out.statusCode = answer.statusCode;
    if (answer.error == QNetworkReply::NoError && (is2xx(answer.statusCode) || !answer.statusCode)) {
        // A finished reply without a status code is left to the parser to judge.
        out.failed = false;
        out.body = decodeAnswerBody(answer.body, answer.contentType);
        co_return out;
    }
    out.description = failureDescription(answer);
    // A 200 that broke off midway keeps its status and fails without a body, since what arrived
    // may be incomplete.
    if (answer.statusCode && !is2xx(answer.statusCode))
        out.body = decodeAnswerBody(answer.body, answer.contentType);
    co_return out;
}

QCoro::Task<LinkResponse> runLinkRequest(std::shared_ptr<detail::ManagerSlot> slot, QString url, QueryParams query,
                                         std::chrono::milliseconds timeout)
{
    const QNetworkRequest netRequest =
        baseRequest(withQuery(QUrl(url), query), timeout, QNetworkRequest::NoLessSafeRedirectPolicy);
    // No second sending here: each fetch of the server list counts as one of its attempts.
    QNetworkReply *reply = SingleSend::send(slot->nam, netRequest, QByteArrayLiteral("GET"), QByteArray());
    const std::shared_ptr<bool> tooLarge = limitBody(reply, kMaxListBytes);
    co_await reply;
    const ReplyAnswer answer = readReply(reply);
    reply->deleteLater();

    LinkResponse out;
    // statusCode stays 0 and the partial body is dropped.
    if (*tooLarge) {
        out.error = tooLargeText();
        co_return out;
    }
    out.statusCode = answer.statusCode.value_or(0);
    out.body = answer.body;
    out.contentType = answer.contentType;
    if (answer.error != QNetworkReply::NoError || !is2xx(answer.statusCode)) {
        out.error = failureDescription(answer);
        // A reply with neither error nor status has no description, yet an empty error means
        // success to the reader, so a general text fills in.
        if (out.error.isEmpty())
            out.error = NetworkFailure::text(NetworkFailure::Kind::other);
    }
    co_return out;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Clients

QCoro::Task<DioOutcome> Dio::send(DioRequest request) const
{
    // Everything is copied into the coroutine, so this Dio may be destroyed before the task ends.
    return runApiRequest(m_slot, m_baseUrl, m_apiHost, m_pin, m_timeout, m_sslConfiguration, m_apiKey,
                         std::move(request));
}

// Decodes the whole body on each call; nothing is cached.
bool LinkResponse::hasTextBody() const { return decodeAnswerBody(body, contentType).isText(); }

QCoro::Task<LinkResponse> LinkDio::get(QString url, QueryParams query) const
{
    return runLinkRequest(m_slot, std::move(url), std::move(query), m_timeout);
}

// The download manager exists from the start; the API one waits for the first getDio(), as it
// depends on the origin.
DioHelper::DioHelper(ApiKeyProvider apiKey, ApiOriginProvider origin)
    : m_apiKey(std::move(apiKey)), m_origin(std::move(origin)),
      m_downloadSlot(std::make_shared<detail::ManagerSlot>(new QNetworkAccessManager()))
{ }

DioHelper::~DioHelper() = default;

// Asks for the origin on each call. Clients made earlier keep their old address, pin and manager.
Dio DioHelper::getDio()
{
    const ApiOrigin origin = m_origin();
    Dio dio;
    dio.m_baseUrl = apiBaseUrl(origin.baseUrl);
    const QUrl base(dio.m_baseUrl);
    dio.m_apiHost = base.host();
    dio.m_pin = origin.pin;
    dio.m_timeout = m_timeout;
    dio.m_sslConfiguration = m_sslConfiguration;
    dio.m_apiKey = m_apiKey;

    // Holds whatever decides if an open connection may be reused. The time-out and API key are
    // left out because they apply to each request. The line breaks keep neighbouring values from
    // running together, and port() is -1 when the address names none.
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

// Reaches only clients made afterwards, since each one copies the value.
void DioHelper::setTransferTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

void DioHelper::setSslConfiguration(const QSslConfiguration &configuration)
{
    m_sslConfiguration = configuration;
    // Stands for the configuration in the manager key, so the next getDio() makes a new manager
    // even if the same configuration was set again.
    ++m_sslGeneration;
}

// The slot keeps ownership; the caller must not delete the manager.
QNetworkAccessManager *DioHelper::downloadManager() const { return m_downloadSlot->nam; }

QString DioHelper::refusedPathText() { return genericErrorText(); }

QString DioHelper::timedOutText() { return NetworkFailure::text(NetworkFailure::Kind::timedOut); }

QString DioHelper::apiBaseUrl(const QString &baseUrl)
{
    QString base = baseUrl;
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/api");
}
