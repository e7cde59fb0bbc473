/*
 * Runs a scripted HTTP/1.1 server on the loopback address, over TLS or plain TCP, inside the event
 * loop of the thread that owns it. An accepted socket gets a Connection that gathers bytes until a
 * whole request is there, has the service record it, looks up the answer by method and path, and
 * writes that answer now or after its delay. Since the work hangs on socket signals, a test must
 * let the event loop run between sending a request and checking the record. Requests keep their
 * raw bytes, and the query, multipart and JSON readers parse them anew on each call. Routes are
 * stored under the prefix in force when they are registered, so the prefix has to be set first.
 */
#include "fake_service.h"

#include "config/certificate_pin.h"
#include "config/dio_helper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

// ---------------------------------------------------------------------------------------
// Answers

FakeAnswer FakeAnswer::json(int status, const QByteArray &body) { return bytes(status, body, "application/json"); }

FakeAnswer FakeAnswer::json(int status, const nlohmann::json &body)
{
    return json(status, QByteArray::fromStdString(body.dump()));
}

FakeAnswer FakeAnswer::result(const QByteArray &resultJson, int status)
{
    // The payload is spliced in as text, not parsed, so its key order and number formats reach the
    // client unchanged. Only blanks around it, such as a fixture's last newline, are dropped. It
    // has to be one complete JSON value, because nothing here checks it.
    return json(status, QByteArray(R"({"status":true,"message":"","result":)") + resultJson.trimmed() + '}');
}

FakeAnswer FakeAnswer::text(int status, const QByteArray &body, const QByteArray &contentType)
{
    return bytes(status, body, contentType);
}

FakeAnswer FakeAnswer::bytes(int status, const QByteArray &body, const QByteArray &contentType)
{
    FakeAnswer a;
    a.status = status;
    a.body = body;
    // An empty content type leaves the header out, which lets a test answer with a body of
    // undeclared type.
    if (!contentType.isEmpty())
        a.headers.append({"Content-Type", contentType});
    return a;
}

// The client still gets "Content-Length: 0" unless noLength or chunked is set on the result.
FakeAnswer FakeAnswer::empty(int status)
{
    FakeAnswer a;
    a.status = status;
    return a;
}

FakeAnswer FakeAnswer::redirect(int status, const QByteArray &location)
{
    FakeAnswer a;
    a.status = status;
    a.headers.append({"Location", location});
    return a;
}

// The default status of 200 is never sent here: process() looks at hang before it writes anything.
FakeAnswer FakeAnswer::noAnswer()
{
    FakeAnswer a;
    a.hang = true;
    return a;
}

FakeAnswer FakeAnswer::closeUnanswered()
{
    FakeAnswer a;
    a.dropUnanswered = true;
    return a;
}

// Changes this answer and returns a reference to it for chaining. On a temporary, as in
// FakeAnswer::empty(200).after(wait), the result must be copied within the same expression, since
// the reference dies with the temporary.
FakeAnswer &FakeAnswer::after(std::chrono::milliseconds wait)
{
    delay = wait;
    return *this;
}

FakeAnswer &FakeAnswer::withHeader(const QByteArray &name, const QByteArray &value)
{
    // Appends without replacing: giving "Content-Type" to an answer made by json() sends that
    // header twice.
    headers.append({name, value});
    return *this;
}

// ---------------------------------------------------------------------------------------
// Requests

namespace {

// The first match wins when a header is repeated. The flag tells an absent header from one that is
// present with an empty value, as both return an empty array.
QByteArray headerValue(const FakeHeaders &headers, const QByteArray &name, bool *found)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return value;
        }
    }
    *found = false;
    return {};
}

QByteArray formDecode(QByteArray text)
{
    // Plus signs must go before the percent decoding: "a%2Bb+c" becomes "a+b c", while the other
    // order would turn the encoded plus into a blank too.
    text.replace('+', ' ');
    return QByteArray::fromPercentEncoding(text);
}

// The parameters of a header value such as `form-data; name="a"; filename="b"`.
QHash<QByteArray, QByteArray> headerParameters(const QByteArray &value)
{
    QHash<QByteArray, QByteArray> out;
    const QList<QByteArray> pieces = value.split(';');
    // Piece 0 is the value itself, such as "form-data", so the parameters start at 1.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces.at(i).trimmed();
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0)
            continue;
        QByteArray v = piece.mid(eq + 1).trimmed();
        // The size check keeps a lone quote, which both starts and ends the text, from being cut
        // as a pair.
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        // Names are lower-cased, so callers look them up in lower case; a repeated name keeps its
        // last value.
        out.insert(piece.left(eq).trimmed().toLower(), v);
    }
    return out;
}

QList<QByteArray> splitLines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

FakeHeaders parseHeaderLines(const QList<QByteArray> &lines)
{
    FakeHeaders headers;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        // Skips lines with no colon as well as those with nothing before it.
        if (colon <= 0)
            continue;
        QByteArray value = line.mid(colon + 1);
        qsizetype start = 0;
        // Only leading blanks are removed, so trailing ones stay visible to a test that compares
        // exact values.
        while (start < value.size() && (value.at(start) == ' ' || value.at(start) == '\t'))
            ++start;
        headers.append({line.left(colon), value.mid(start)});
    }
    return headers;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 416:
            return "Range Not Satisfiable";
        case 422:
            return "Unprocessable Entity";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

} // namespace

std::optional<QByteArray> FakeRequest::header(const QByteArray &name) const
{
    bool found = false;
    QByteArray value = headerValue(headers, name, &found);
    if (!found)
        return std::nullopt;
    return value;
}

QList<std::pair<QString, QString>> FakeRequest::queryItems() const
{
    QList<std::pair<QString, QString>> items;
    // Splitting an empty array yields one empty piece, which would show up as a nameless item.
    if (rawQuery.isEmpty())
        return items;
    for (const QByteArray &pair : rawQuery.split('&')) {
        // Only the first "=" separates: "a=1=2" gives "a" and "1=2", and a bare "flag" gives
        // "flag" with an empty value.
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        items.append({QString::fromUtf8(formDecode(key)), QString::fromUtf8(formDecode(value))});
    }
    return items;
}

QList<QByteArray> FakeRequest::queryKeys() const
{
    QList<QByteArray> keys;
    for (const auto &item : queryItems())
        keys.append(item.first.toUtf8());
    return keys;
}

// The first of several equal keys wins. A key that is present without a value gives an empty
// string, not nullopt.
std::optional<QString> FakeRequest::queryValue(const QString &key) const
{
    for (const auto &item : queryItems()) {
        if (item.first == key)
            return item.second;
    }
    return std::nullopt;
}

QList<FakePart> FakeRequest::parts() const
{
    QList<FakePart> out;
    const QByteArray boundary = headerParameters(header("Content-Type").value_or(QByteArray())).value("boundary");
    if (boundary.isEmpty())
        return out;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    // At the top of each round pos stands on a delimiter; text before the first one has been
    // skipped by the search.
    while (pos >= 0) {
        pos += delimiter.size();
        // A delimiter followed by "--" closes the body, so whatever comes after it is ignored.
        if (body.mid(pos, 2) == "--")
            break;
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            break;
        // The line break before the next delimiter belongs to the delimiter, so it is part of the
        // search and stays out of the part's data. A part with no delimiter after it is not
        // reported.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headerEnd + 4);
        if (next < 0)
            break;
        FakePart part;
        part.headers = parseHeaderLines(splitLines(body.mid(pos, headerEnd - pos)));
        // With headerEnd at 50 and next at 60, the data starts at 54 and is 60 - 50 - 4 = 6 bytes
        // long.
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        bool found = false;
        const QHash<QByteArray, QByteArray> params =
            headerParameters(headerValue(part.headers, "Content-Disposition", &found));
        part.name = params.value("name");
        // Set only when the parameter exists, so filename="" can be told from a plain field
        // without a file name.
        if (params.contains("filename"))
            part.fileName = params.value("filename");
        part.contentType = headerValue(part.headers, "Content-Type", &found);
        out.append(part);
        // Steps over the line break so that pos is on the delimiter again, as the loop expects.
        pos = next + 2;
    }
    return out;
}

std::optional<FakePart> FakeRequest::part(const QByteArray &name) const
{
    for (const FakePart &p : parts()) {
        if (p.name == name)
            return p;
    }
    return std::nullopt;
}

nlohmann::json FakeRequest::json() const
{
    // The last argument turns exceptions off: a body that is empty or malformed gives a value
    // whose is_discarded() is true.
    return nlohmann::json::parse(body.constBegin(), body.constEnd(), nullptr, false);
}

// A missing fixture and an empty one look the same here; fixtureExists() tells them apart.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELMORA_FIXTURE_DIR) + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool fixtureExists(const QString &name)
{
    return QFile::exists(QStringLiteral(VELMORA_FIXTURE_DIR) + QLatin1Char('/') + name);
}

// ---------------------------------------------------------------------------------------
// Connections

struct FakeService::Connection
{
    FakeService *service;
    // The socket outlives this object only for the length of its destroyed signal, whose handler
    // deletes the connection.
    QTcpSocket *socket;
    int number;
    // Bytes received but not yet taken as a request: part of one, or further requests sent ahead.
    QByteArray buffer;
    // Set while an answer is pending, which keeps answers in request order. It stays set after a
    // hang or a drop, so nothing more is read from the buffer.
    bool busy = false;

    // Parses and answers the requests in the buffer, one at a time.
    void process()
    {
        while (!busy) {
            std::optional<FakeRequest> request = takeRequest();
            if (!request)
                return;
            // Recorded before the answer is looked up, so a handler already finds its own request
            // in requests().
            service->record(*request);
            const FakeAnswer answer = service->answerFor(*request);
            if (answer.dropUnanswered) {
                busy = true;
                socket->disconnectFromHost();
                return;
            }
            if (answer.hang) {
                busy = true; // the connection stays open and silent
                return;
            }
            // A body without a length ends only where the connection does, so noLength forces a
            // close. An HTTP/1.0 request closes too, whatever its Connection header says.
            const bool close = answer.closeAfter || answer.noLength
                               || request->header("Connection").value_or(QByteArray()).toLower() == "close"
                               || request->version == "HTTP/1.0";
            busy = true;
            // The answer and the HEAD flag are captured by value because the request and answer
            // are locals that are gone when a delayed send runs.
            auto send = [this, answer, close, head = request->method == "HEAD"] {
                write(answer, close, head);
                busy = false;
                if (close)
                    socket->disconnectFromHost();
                else
                    process();
            };
            if (answer.delay.count() > 0) {
                // The socket is the timer's context: if it is destroyed during the delay, the
                // timer never fires and the freed connection is not touched. Requests that arrive
                // meanwhile wait in the buffer until send calls process() again.
                QTimer::singleShot(answer.delay, socket, send);
                return;
            }
            send();
        }
    }

    // Cuts one whole request off the front of the buffer. While anything is still lacking it
    // returns nullopt and leaves the buffer as it was, so the next arrival of data parses again
    // from the start.
    std::optional<FakeRequest> takeRequest()
    {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        QList<QByteArray> lines = splitLines(buffer.left(headEnd));
        FakeRequest request;
        request.connection = number;
        const QList<QByteArray> first = lines.takeFirst().split(' ');
        // value() gives an empty array for a missing word, so a short request line does not index
        // out of range.
        request.method = first.value(0);
        request.target = first.value(1);
        request.version = first.value(2);
        const qsizetype question = request.target.indexOf('?');
        request.path = question < 0 ? request.target : request.target.left(question);
        request.rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
        request.headerLines = lines;
        request.headers = parseHeaderLines(lines);

        qsizetype pos = headEnd + 4;
        // Chunked coding is checked first, and a Content-Length sent with it is not used.
        if (request.header("Transfer-Encoding").value_or(QByteArray()).toLower().contains("chunked")) {
            QByteArray body;
            while (true) {
                const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
                if (lineEnd < 0)
                    return std::nullopt;
                bool ok = false;
                // Chunk sizes are hexadecimal and may carry an extension after ";": "1A;x=y" means
                // 26 bytes.
                const qsizetype size = buffer.mid(pos, lineEnd - pos).split(';').first().trimmed().toLongLong(&ok, 16);
                if (!ok)
                    return std::nullopt;
                pos = lineEnd + 2;
                if (size == 0) {
                    const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
                    if (trailerEnd < 0)
                        return std::nullopt;
                    pos = trailerEnd + 2;
                    break;
                }
                // The extra 2 is the line break that follows the chunk's data; it must have
                // arrived but is not copied into the body.
                if (buffer.size() < pos + size + 2)
                    return std::nullopt;
                body += buffer.mid(pos, size);
                pos += size + 2;
            }
            request.body = body;
        } else {
            // Without a Content-Length the request counts as having no body.
            const qsizetype length = request.header("Content-Length").value_or("0").trimmed().toLongLong();
            if (buffer.size() < pos + length)
                return std::nullopt;
            request.body = buffer.mid(pos, length);
            pos += length;
        }
        // Removes just this request, so one sent right behind it is found at the front next time.
        buffer.remove(0, pos);
        return request;
    }

    // For HEAD the headers are those a GET would get, including the length of the body, but the
    // body itself is held back.
    void write(const FakeAnswer &answer, bool close, bool head)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
        for (const auto &[name, value] : answer.headers)
            out += name + ": " + value + "\r\n";
        // When both flags are set, chunked wins and noLength only adds the close.
        if (answer.chunked)
            out += "Transfer-Encoding: chunked\r\n";
        else if (!answer.noLength)
            out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        if (close)
            out += "Connection: close\r\n";
        out += "\r\n";
        if (!head && answer.chunked) {
            // One chunk carries at most 1048576 bytes: a body of 2500000 goes out as 100000,
            // 100000 and 625a0 in hex. An empty body sends only the closing zero chunk.
            constexpr qsizetype chunk = 1 << 20;
            for (qsizetype at = 0; at < answer.body.size(); at += chunk) {
                const QByteArray part = answer.body.mid(at, chunk);
                out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
            }
            out += "0\r\n\r\n";
        } else if (!head) {
            out += answer.body;
        }
        // This only queues the bytes. A disconnectFromHost() right after it still lets them go out
        // before the socket closes.
        socket->write(out);
    }
};

FakeService::FakeService(Mode mode, QObject *parent) : QTcpServer(parent), m_mode(mode)
{
    if (m_mode == Mode::Https)
        setIdentity(testCertificate(QStringLiteral("server")), testKey(QStringLiteral("server")));
}

FakeService::~FakeService()
{
    // Stops listening first, so that no new connection joins while the open ones are torn down.
    close();
    // The open sockets go first, while their destroyed handler still frees their connection:
    // QObject's own teardown drops that handler before it deletes the children.
    const QList<Connection *> open = m_open;
    // Walks a copy, because each delete runs the destroyed handler, which takes the entry out of
    // m_open and frees the connection.
    for (Connection *connection : open)
        delete connection->socket;
}

std::unique_ptr<FakeService> FakeService::api()
{
    auto service = std::make_unique<FakeService>(Mode::Https);
    service->setPrefix(QStringLiteral("/api"));
    service->start();
    return service;
}

std::unique_ptr<FakeService> FakeService::plain()
{
    auto service = std::make_unique<FakeService>(Mode::Http);
    service->start();
    return service;
}

// Certificate and key must belong together. They are read when a connection is accepted, so a
// change affects later connections and leaves open ones alone.
void FakeService::setIdentity(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
}

QString FakeService::pin() const
{
    return QStringLiteral("sha256/") + CertificatePin::sha256SpkiPinBase64(m_certificate.toDer());
}

// Returns false when listening fails, for example because the port is taken.
bool FakeService::start(quint16 port) { return listen(QHostAddress::LocalHost, port); }

// Meaningful only while listening, since serverPort() is 0 otherwise.
QString FakeService::origin() const
{
    return (m_mode == Mode::Https ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:"))
           + QString::number(serverPort());
}

void FakeService::on(const QByteArray &method, const QString &route, FakeAnswer answer)
{
    on(method, route, FakeHandler([answer](const FakeRequest &) { return answer; }));
}

void FakeService::on(const QByteArray &method, const QString &route, FakeHandler handler)
{
    // With the prefix "/api", on("get", "/home") is stored as "GET /api/home". The prefix is fixed
    // into the key here, so a later setPrefix() does not move routes already given.
    m_routes.insert(method.toUpper() + ' ' + (m_prefix + route).toUtf8(), std::move(handler));
}

QList<FakeRequest> FakeService::requestsTo(const QString &route) const
{
    const QByteArray path = (m_prefix + route).toUtf8();
    QList<FakeRequest> out;
    for (const FakeRequest &request : m_requests) {
        // Compares the path alone: requests of any method and with any query count.
        if (request.path == path)
            out.append(request);
    }
    return out;
}

// Routes and open connections stay. Numbering starts again at 1, so a connection accepted later
// can carry the same number as one that is still open.
void FakeService::clearRecord()
{
    m_requests.clear();
    m_connections = 0;
    m_handshakeFailures = 0;
}

// Counts from the last clearRecord(), including requests already in. It returns once they are
// recorded, which can be before their answers have been sent.
bool FakeService::waitForRequests(int count, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (m_requests.size() < count && timer.elapsed() < timeout.count())
        QTest::qWait(10);
    return m_requests.size() >= count;
}

FakeAnswer FakeService::answerFor(const FakeRequest &request) const
{
    // The path is compared undecoded and without its query, so a route "/a b" does not match a
    // request for "/a%20b". A matching route comes before the fallback, and the fallback before
    // the built-in 404.
    const auto it = m_routes.constFind(request.method.toUpper() + ' ' + request.path);
    if (it != m_routes.constEnd())
        return (*it)(request);
    if (m_fallback)
        return m_fallback(request);
    return FakeAnswer::json(404, QByteArrayLiteral("{\"status\":false,\"message\":\"no such endpoint\"}"));
}

void FakeService::record(const FakeRequest &request)
{
    m_requests.append(request);
    // Emitted after the append, so a connected slot can read the new request from requests().
    emit requestArrived();
}

void FakeService::incomingConnection(qintptr descriptor)
{
    // Counted before the TLS handshake, so connections whose handshake fails are included.
    ++m_connections;
    QTcpSocket *socket = nullptr;
    if (m_mode == Mode::Https) {
        auto *ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(descriptor)) {
            delete ssl;
            return;
        }
        // The identity has to be in place before startServerEncryption() begins the handshake.
        ssl->setLocalCertificate(m_certificate);
        ssl->setPrivateKey(m_key);
        // The server does not ask the client for a certificate.
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        // One flag per socket, shared with the handler, so several errors on the same handshake
        // count once.
        auto failed = std::make_shared<bool>(false);
        connect(ssl, &QSslSocket::errorOccurred, this, [this, ssl, failed](QAbstractSocket::SocketError) {
            // Once the socket is encrypted, an error such as the client hanging up is no handshake
            // failure.
            if (!ssl->isEncrypted() && !*failed) {
                *failed = true;
                ++m_handshakeFailures;
            }
        });
        ssl->startServerEncryption();
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
    }
    auto *connection = new Connection{this, socket, m_connections};
    m_open.append(connection);
    // The one place that frees a connection; its context is the service, which is why the
    // destructor deletes the sockets while this handler is still connected.
    connect(socket, &QObject::destroyed, this, [this, connection] {
        m_open.removeOne(connection);
        delete connection;
    });
    connect(socket, &QIODevice::readyRead, socket, [connection] {
        connection->buffer += connection->socket->readAll();
        connection->process();
    });
    // Deleting later lets the slot that caused the disconnect finish first; the connection is then
    // freed through the destroyed signal.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
}

void FakeService::closeIdleConnections()
{
    // The list can be walked directly: a disconnect only schedules the socket's deletion, so
    // m_open does not change during the loop.
    for (Connection *connection : std::as_const(m_open)) {
        // Idle means no answer pending and no partial request received. Delayed and hanging
        // answers keep busy set and are left alone, while a connection that has not sent anything
        // yet is closed too.
        if (!connection->busy && connection->buffer.isEmpty())
            connection->socket->disconnectFromHost();
    }
}

// ---------------------------------------------------------------------------------------
// Test certificates

QString FakeService::testCertDir() { return QStringLiteral(VELMORA_TEST_CERT_DIR); }

QSslCertificate FakeService::testCertificate(const QString &name)
{
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(testCertDir() + QLatin1Char('/') + name + QStringLiteral(".crt"));
    // A missing file gives a null certificate, and a file with several gives its first.
    return certificates.isEmpty() ? QSslCertificate() : certificates.first();
}

QSslKey FakeService::testKey(const QString &name)
{
    QFile file(testCertDir() + QLatin1Char('/') + name + QStringLiteral(".key"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file is read as an RSA key in PEM form, so a test key of another kind would come out
    // null.
    return QSslKey(file.readAll(), QSsl::Rsa, QSsl::Pem);
}

QString FakeService::testPin(const QString &name)
{
    QFile file(testCertDir() + QLatin1Char('/') + name + QStringLiteral(".pin"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Drops the newline at the end of the file. No "sha256/" is put in front here, unlike in
    // pin().
    return QString::fromLatin1(file.readAll()).trimmed();
}
