/*
 * Serves one body over loopback HTTP, where the request path selects how the answer behaves:
 * correct, cut off, mislabelled or held open. Each connection collects bytes until the header
 * block is complete, records the request, then passes it to answer(), which writes a reply itself
 * or leaves ranges to sendRange(). Sockets parked by the holding path stay open until release()
 * sends their remaining bytes. Everything runs from socket signals, so an event loop must be
 * turning.
 */
#include "fault_server.h"

namespace {

// Adds the blank line that ends the headers, so the body can be appended directly. Each answer
// announces a close because the server serves one request per connection.
QByteArray head(int status, const QByteArray &reason, const QList<QByteArray> &headers)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const QByteArray &header : headers)
        out += header + "\r\n";
    return out + "Connection: close\r\n\r\n";
}

QByteArray lengthHeader(qint64 n) { return "Content-Length: " + QByteArray::number(n); }

// The N of "bytes=N-", or -1.
qint64 rangeStart(const QByteArray &range)
{
    if (!range.startsWith("bytes=") || !range.endsWith('-'))
        return -1;
    bool ok = false;
    // Drops the six characters of "bytes=" and the final dash: "bytes=500-" has 10 characters, so
    // 3 are taken, giving 500. "bytes=0-99" was already turned away, and "bytes=-" leaves nothing
    // to parse, so both give -1.
    const qint64 start = range.mid(6, range.size() - 7).toLongLong(&ok);
    return ok ? start : -1;
}

} // namespace

FaultServer::FaultServer(QByteArray body, QObject *parent) : QObject(parent), m_body(std::move(body))
{
    // The variant differs in length and content: it starts with 5000 'z' bytes, followed by the
    // original backwards. An offset valid in the original is still in range here.
    m_changedBody = m_body;
    m_changedBody.append(QByteArray(5000, 'z'));
    std::reverse(m_changedBody.begin(), m_changedBody.end());
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            onConnection(socket);
    });
}

// Port 0 lets the system pick a free port, so url() is usable only after this succeeds.
bool FaultServer::start() { return m_server.listen(QHostAddress::LocalHost, 0); }

QUrl FaultServer::url(const QString &path) const
{
    // The path is substituted last, so an escape such as %20 in it is not taken for a placeholder.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void FaultServer::release()
{
    // From now on the holding path answers normally.
    m_holding = false;
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_held)) {
        if (socket) {
            // Continues after the 1000 bytes already sent when the socket was parked.
            socket->write(m_body.mid(1000));
            socket->disconnectFromHost();
        }
    }
    m_held.clear();
}

// A client that hangs up has its socket deleted, which nulls the pointer here, so the count falls
// without any removal from the list.
int FaultServer::heldCount() const
{
    return int(
        std::count_if(m_held.cbegin(), m_held.cend(), [](const QPointer<QTcpSocket> &s) { return !s.isNull(); }));
}

void FaultServer::onConnection(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The buffer outlives each signal because a header block may arrive in several pieces.
    auto pending = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
        pending->append(socket->readAll());
        const qsizetype end = pending->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = pending->left(end).split('\n');
        pending->clear();
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Header names are case-insensitive, so they are lowered before comparing.
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "range")
                request.range = value;
            else if (name == "accept-encoding")
                request.acceptEncoding = value;
        }
        // Recorded before answering and with its query intact, so even a request whose connection
        // is aborted can be inspected.
        m_requests.append(request);
        answer(socket, request);
    });
}

void FaultServer::sendRange(QTcpSocket *socket, const QByteArray &body, qint64 start, bool asked)
{
    const qint64 size = body.size();
    // The last valid offset is size - 1, so a start equal to the size already gets 416.
    if (asked && start >= size) {
        socket->write(head(416, "Range Not Satisfiable",
                           {"Content-Range: bytes */" + QByteArray::number(size), lengthHeader(0)}));
    } else if (!asked || start < 0) {
        socket->write(head(200, "OK", {lengthHeader(size)}) + body);
    } else {
        // For a 10000-byte body and start 4000, the length is 6000 and the range reads "bytes
        // 4000-9999/10000".
        socket->write(
            head(206, "Partial Content",
                 {lengthHeader(size - start), "Content-Range: bytes " + QByteArray::number(start) + '-'
                                                  + QByteArray::number(size - 1) + '/' + QByteArray::number(size)})
            + body.mid(start));
    }
    socket->disconnectFromHost();
}

void FaultServer::answer(QTcpSocket *socket, const Request &request)
{
    QByteArray path = request.path;
    if (const qsizetype query = path.indexOf('?'); query >= 0)
        path.truncate(query);
    const qint64 start = rangeStart(request.range);
    // Kept apart from start, which is -1 both for no Range header and for one that could not be
    // read.
    const bool asked = !request.range.isEmpty();
    const qint64 size = m_body.size();

    if (path.startsWith("/redirect/")) {
        // "/redirect" is 9 characters, so "/redirect/file.bin" points to "/file.bin".
        socket->write(head(302, "Found", {"Location: " + path.mid(9), lengthHeader(0)}));
        socket->disconnectFromHost();
    } else if (path == "/file.bin") {
        sendRange(socket, m_body, start, asked);
    } else if (path == "/changed.bin") {
        sendRange(socket, m_changedBody, start, asked);
    } else if (path == "/cut.bin") {
        socket->write(head(200, "OK", {lengthHeader(size)}) + m_body.left(size / 2));
        // abort() discards unsent data, so the half body is pushed out first.
        socket->flush();
        socket->abort();
    } else if (path == "/short.bin") {
        // The close is orderly here, so the missing 100 bytes show only against the announced
        // length.
        socket->write(head(200, "OK", {lengthHeader(size)}) + m_body.left(size - 100));
        socket->disconnectFromHost();
    } else if (path == "/ignore-range.bin") {
        sendRange(socket, m_body, -1, false);
    } else if (path == "/wrong-start.bin") {
        // A request from 500 is answered from 510, with headers that truthfully say so.
        sendRange(socket, m_body, std::max<qint64>(start, 0) + 10, true);
    } else if (path == "/part-range.bin") {
        // 206 for 1,000 bytes from where asked, out of the whole size.
        const qint64 from = std::max<qint64>(start, 0);
        socket->write(head(206, "Partial Content",
                           {lengthHeader(1000), "Content-Range: bytes " + QByteArray::number(from) + '-'
                                                    + QByteArray::number(from + 999) + '/' + QByteArray::number(size)})
                      + m_body.mid(from, 1000));
        socket->disconnectFromHost();
    } else if (path == "/star-range.bin") {
        // The star replaces the start and end, so the client cannot learn where these bytes
        // belong.
        socket->write(
            head(206, "Partial Content", {lengthHeader(size), "Content-Range: bytes */" + QByteArray::number(size)})
            + m_body);
        socket->disconnectFromHost();
    } else if (path == "/bare-416.bin") {
        socket->write(head(416, "Range Not Satisfiable", {lengthHeader(0)}));
        socket->disconnectFromHost();
    } else if (path == "/huge-length.bin") {
        const qint64 from = std::max<qint64>(start, 0);
        // The length is the largest signed 64-bit value, so adding any positive offset to it
        // overflows. The range itself is accurate.
        socket->write(head(206, "Partial Content",
                           {"Content-Length: 9223372036854775807", "Content-Range: bytes " + QByteArray::number(from)
                                                                       + '-' + QByteArray::number(size - 1) + '/'
                                                                       + QByteArray::number(size)})
                      + m_body.mid(from));
        socket->disconnectFromHost();
    } else if (path == "/long.bin") {
        socket->write(head(200, "OK", {lengthHeader(size - 100)}) + m_body);
        socket->disconnectFromHost();
    } else if (path == "/chunked.bin") {
        QByteArray chunks;
        for (qint64 at = 0; at < size; at += 64 * 1024) {
            const QByteArray part = m_body.mid(at, 64 * 1024);
            // Chunk sizes are hexadecimal: 100000 bytes go out as "10000" (65536) and "86a0"
            // (34464), before the closing zero chunk.
            chunks += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
        }
        socket->write(head(200, "OK", {"Transfer-Encoding: chunked"}) + chunks + "0\r\n\r\n");
        socket->disconnectFromHost();
    } else if (path.startsWith("/close-") && (!asked || path == "/close-no-ranges.bin")) {
        const bool half = path == "/close-half.bin" || path == "/close-416-whole.bin";
        // With no length or chunking, only the close marks the end, so a half body looks complete.
        socket->write(head(200, "OK", {}) + (half ? m_body.left(size / 2) : m_body));
        socket->disconnectFromHost();
    } else if (path == "/close-416-whole.bin") {
        // Passing the size as the start forces a 416 carrying the full size, whatever offset was
        // asked.
        sendRange(socket, m_body, size, true);
    } else if (path == "/close-end.bin" || path == "/close-half.bin") {
        sendRange(socket, m_body, start, asked);
    } else if (path == "/missing.bin") {
        const QByteArray page = "<html><body>not here</body></html>";
        socket->write(head(404, "Not Found", {"Content-Type: text/html", lengthHeader(page.size())}) + page);
        socket->disconnectFromHost();
    } else if (path == "/empty.bin") {
        socket->write(head(204, "No Content", {}));
        socket->disconnectFromHost();
    } else if (path == "/hold.bin" && m_holding && !asked) {
        // The socket stays open with 1000 bytes delivered. Ranged requests skip this branch and
        // are answered at once.
        socket->write(head(200, "OK", {lengthHeader(size)}) + m_body.left(1000));
        m_held.append(socket);
    } else if (path == "/hold.bin") {
        sendRange(socket, m_body, start, asked);
    } else {
        socket->write(head(404, "Not Found", {lengthHeader(0)}));
        socket->disconnectFromHost();
    }
}
