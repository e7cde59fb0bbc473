#pragma once
#include "config/answer_body.h"
#include "config/api_key_provider.h"
#include "config/api_origin.h"
#include "config/cancel_token.h"
#include "config/network_timeout.h"
#include "config/request_encoding.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QVariant>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;

// One request of the API client.
struct DioRequest
{
    QByteArray method = "GET";
    QString path; // relative to the base URL, beginning with "/"
    QueryParams query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> jsonBody; // goes out as application/json
    std::optional<FormData> form; // goes out as multipart/form-data
    std::optional<CancelToken> cancelToken;
};

// How one request of the API client ended.
struct DioOutcome
{
    // The client counts it as a failure: refused, no answer, or a status outside 200..299.
    bool failed = true;
    // Present exactly when the service answered.
    std::optional<int> statusCode;
    // An answer's body (on a failure only when the status is outside 200..299), or the
    // text of a local refusal.
    std::optional<AnswerBody> body;
    // The client's own description of a failure; "" when it has none.
    QString description;

    bool answered() const { return statusCode.has_value(); }
};

namespace detail {
// Owns one network manager; the manager is deleteLater'd when the last user lets go,
// so it is never destroyed inside one of its own signal emissions.
struct ManagerSlot
{
    explicit ManagerSlot(QNetworkAccessManager *manager) : nam(manager) { }
    ~ManagerSlot();
    ManagerSlot(const ManagerSlot &) = delete;
    ManagerSlot &operator=(const ManagerSlot &) = delete;
    QNetworkAccessManager *nam;
};
} // namespace detail

// The per-request API client: base URL, API host and pin were captured when it was made.
// Every request first asks ConnectionChecker (offline: refused locally, nothing is sent),
// then adds "VELMORA-API-KEY: Bearer <key>" (the provider's key at that moment) and
// "VELMORA-DESKTOP: Linux" unless the request carries "Authorization". Redirects are
// followed only within the same origin. A certificate that fails validation is accepted
// only on the API host and only when its public-key digest matches the pin.
class Dio
{
public:
    const QString &baseUrl() const { return m_baseUrl; }
    const QString &apiHost() const { return m_apiHost; }
    const QString &pin() const { return m_pin; }

    QCoro::Task<DioOutcome> send(DioRequest request) const;

private:
    friend class DioHelper;
    Dio() = default;

    std::shared_ptr<detail::ManagerSlot> m_slot;
    QString m_baseUrl;
    QString m_apiHost;
    QString m_pin;
    std::chrono::milliseconds m_timeout = defaultNetworkTimeout;
    std::optional<QSslConfiguration> m_sslConfiguration;
    ApiKeyProvider m_apiKey;
};

// The answer of the plain client.
struct LinkResponse
{
    int statusCode = 0; // 0 when there was no answer
    QByteArray body;
    QString contentType;
    QString error; // the client's description of a failure; "" on success

    // An answer with a status from 200 to 299 and no transport error.
    bool isSuccess() const { return error.isEmpty() && statusCode >= 200 && statusCode <= 299; }
    // The body by the shared rule (decodeAnswerBody): text unless it is JSON.
    bool hasTextBody() const;
    QString text() const { return QString::fromUtf8(body); }
};

// The plain client: no interceptor, no added headers, no certificate hook, normal TLS
// validation. Redirects are followed, never from https to http. A status outside 200..299
// is a failure (error set, statusCode and body kept).
class LinkDio
{
public:
    // GET url as given, with query appended (encoded as encodeQuery does).
    QCoro::Task<LinkResponse> get(QString url, QueryParams query = {}) const;

private:
    friend class DioHelper;
    LinkDio() = default;

    std::shared_ptr<detail::ManagerSlot> m_slot;
    std::chrono::milliseconds m_timeout = defaultNetworkTimeout;
};

// Makes the API clients and the plain client. One long-lived network manager serves the
// API and one serves plain downloads. When the API origin, the pin or the TLS configuration
// changes, the API manager is replaced, so no connection accepted under the old pin is
// reused; the old manager goes once its last request has ended.
class DioHelper
{
public:
    // The API clients send the key `apiKey` gives when each request leaves, to the
    // address and under the pin `origin` gives when each client is made.
    DioHelper(ApiKeyProvider apiKey, ApiOriginProvider origin);
    ~DioHelper();
    DioHelper(const DioHelper &) = delete;
    DioHelper &operator=(const DioHelper &) = delete;

    Dio getDio();
    LinkDio getLinkDio();

    // Connect and receive inactivity time-out of both clients (defaultNetworkTimeout).
    void setTransferTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds transferTimeout() const { return m_timeout; }

    // TLS configuration of the API client (tests trust their CA through it).
    void setSslConfiguration(const QSslConfiguration &configuration);

    // The manager of plain downloads (the server list, the self-update file).
    QNetworkAccessManager *downloadManager() const;

    // The failure texts the client gives itself, in the user's language: a path argument
    // that would leave its segment ("خطایی رخ داده است"), and no answer in time.
    static QString refusedPathText();
    static QString timedOutText();

    // "<baseUrl with one trailing / removed>/api".
    static QString apiBaseUrl(const QString &baseUrl);

private:
    ApiKeyProvider m_apiKey;
    ApiOriginProvider m_origin;
    std::shared_ptr<detail::ManagerSlot> m_apiSlot;
    QString m_apiSlotKey;
    std::shared_ptr<detail::ManagerSlot> m_downloadSlot;
    std::chrono::milliseconds m_timeout = defaultNetworkTimeout;
    std::optional<QSslConfiguration> m_sslConfiguration;
    int m_sslGeneration = 0;
};
