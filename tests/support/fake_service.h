#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

// A small HTTP/1.1 service on 127.0.0.1 for tests and the sample service: HTTPS (the
// self-signed test certificate unless told otherwise) or plain http. It answers scripted
// answers per (method, path) and records every request as it arrived.
//
//   FakeService api = FakeService::api();           // https, routes under "/api"
//   api.on("GET", "/home", FakeAnswer::json(200, fixture("home.json")));
//   ServerList::set(api.baseUrl(), api.pin(), "");
//   ... call ...; api.requests().last().header("VELMORA-API-KEY")

using FakeHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct FakeAnswer
{
    int status = 200;
    FakeHeaders headers;
    QByteArray body;
    std::chrono::milliseconds delay{0};
    bool hang = false; // never answers; the connection stays open
    bool dropUnanswered = false; // takes the request and closes the connection without answering
    bool closeAfter = false; // closes the connection after answering
    bool noLength = false; // no Content-Length: the body ends when the connection closes
    bool chunked = false; // the body goes out chunked, with no Content-Length

    static FakeAnswer json(int status, const QByteArray &body);
    static FakeAnswer json(int status, const nlohmann::json &body);
    // 200 (or status) with the envelope {"status":true,"message":"","result":<resultJson>};
    // the payload's bytes go out as they are.
    static FakeAnswer result(const QByteArray &resultJson, int status = 200);
    static FakeAnswer text(int status, const QByteArray &body,
                           const QByteArray &contentType = "text/plain; charset=utf-8");
    static FakeAnswer bytes(int status, const QByteArray &body, const QByteArray &contentType);
    static FakeAnswer empty(int status);
    static FakeAnswer redirect(int status, const QByteArray &location);
    static FakeAnswer noAnswer();
    static FakeAnswer closeUnanswered();

    FakeAnswer &after(std::chrono::milliseconds wait);
    FakeAnswer &withHeader(const QByteArray &name, const QByteArray &value);
};

// One part of a multipart/form-data body.
struct FakePart
{
    QByteArray name;
    std::optional<QByteArray> fileName;
    QByteArray contentType;
    FakeHeaders headers;
    QByteArray data;
};

struct FakeRequest
{
    QByteArray method;
    QByteArray target; // as on the request line
    QByteArray path; // target up to "?", undecoded
    QByteArray rawQuery; // after "?", undecoded, in order
    QByteArray version;
    QList<QByteArray> headerLines; // raw header lines as received (no CRLF)
    FakeHeaders headers; // name, value with leading blanks removed (trailing kept)
    QByteArray body; // the body as received (chunked bodies joined)
    int connection = 0; // 1-based number of the connection it came on

    // First value of a header (case-insensitive name); none when absent.
    std::optional<QByteArray> header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const { return header(name).has_value(); }
    // The query as a form-decoding server reads it ("+" is a blank), in order.
    QList<std::pair<QString, QString>> queryItems() const;
    QList<QByteArray> queryKeys() const;
    std::optional<QString> queryValue(const QString &key) const;
    // multipart/form-data parts; empty when the body is none.
    QList<FakePart> parts() const;
    std::optional<FakePart> part(const QByteArray &name) const;
    // The body parsed as JSON (discarded value when it does not parse).
    nlohmann::json json() const;
};

using FakeHandler = std::function<FakeAnswer(const FakeRequest &)>;

// The contents of tests/support/fixtures/<name>; empty when missing.
QByteArray fixture(const QString &name);
bool fixtureExists(const QString &name);

class FakeService : public QTcpServer
{
    Q_OBJECT

public:
    enum class Mode { Https, Http };

    explicit FakeService(Mode mode = Mode::Https, QObject *parent = nullptr);
    ~FakeService() override;

    // https on 127.0.0.1 with routes under "/api", listening at once.
    static std::unique_ptr<FakeService> api();
    // plain http on 127.0.0.1, no prefix (server list, images, media), listening at once.
    static std::unique_ptr<FakeService> plain();

    // Routes given to on() and requestsTo() are taken under this prefix (e.g. "/api").
    void setPrefix(const QString &prefix) { m_prefix = prefix; }

    // TLS identity (https); the self-signed test certificate by default.
    void setIdentity(const QSslCertificate &certificate, const QSslKey &key);
    QSslCertificate certificate() const { return m_certificate; }
    // "sha256/<base64 SHA-256 of the certificate's public key>".
    QString pin() const;

    // Listens on 127.0.0.1 (port 0: any free port).
    bool start(quint16 port = 0);
    quint16 port() const { return serverPort(); }
    // "https://127.0.0.1:<port>" or "http://127.0.0.1:<port>".
    QString origin() const;
    QString baseUrl() const { return origin(); }

    // Scripted answers; a later on() for the same method and route replaces the earlier.
    void on(const QByteArray &method, const QString &route, FakeAnswer answer);
    void on(const QByteArray &method, const QString &route, FakeHandler handler);
    // Answer for requests no route matches (default: 404 JSON).
    void setFallback(FakeHandler handler) { m_fallback = std::move(handler); }

    const QList<FakeRequest> &requests() const { return m_requests; }
    QList<FakeRequest> requestsTo(const QString &route) const;
    int connectionCount() const { return m_connections; }
    // Closes every connection waiting for its next request, as a keep-alive time-out does.
    void closeIdleConnections();
    int handshakeFailures() const { return m_handshakeFailures; }
    void clearRecord();

    // Spins the event loop until count requests have arrived (or the time is up).
    bool waitForRequests(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The test certificates made at configure time.
    static QString testCertDir();
    static QSslCertificate testCertificate(const QString &name); // e.g. "server", "signed", "ca"
    static QSslKey testKey(const QString &name);
    static QString testPin(const QString &name); // "<base64>" from <name>.pin

signals:
    void requestArrived();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection;
    friend struct Connection;

    FakeAnswer answerFor(const FakeRequest &request) const;
    void record(const FakeRequest &request);

    Mode m_mode;
    QString m_prefix;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QByteArray, FakeHandler> m_routes;
    FakeHandler m_fallback;
    QList<FakeRequest> m_requests;
    int m_connections = 0;
    int m_handshakeFailures = 0;
    QList<Connection *> m_open;
};

// Answers in the columns of data-driven tests.
Q_DECLARE_METATYPE(FakeAnswer)
