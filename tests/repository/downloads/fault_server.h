#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A plain HTTP/1.1 file server on 127.0.0.1 that misbehaves on purpose, by path:
//   /file.bin          the file, honouring "Range: bytes=N-"; 416 "bytes */size" for a
//                      range that starts at or past the end
//   /cut.bin           half the body, then the connection is reset
//   /short.bin         a body 100 bytes shorter than its Content-Length, closed cleanly
//   /ignore-range.bin  always 200 with the whole file
//   /wrong-start.bin   206 whose Content-Range starts 10 bytes past the asked offset
//   /missing.bin       404 with an HTML body
//   /empty.bin         204
//   /changed.bin       another file (changedBody) of a different size, ranges honoured
//   /redirect/<path>   302 to /<path>
//   /hold.bin          the file, but only its first 1,000 bytes until release()
//   /part-range.bin    206 with only 1,000 bytes from the asked offset, of the whole size
//   /star-range.bin    206 "bytes */size" with the whole body
//   /bare-416.bin      416 without a Content-Range
//   /huge-length.bin   206 from the asked offset with Content-Length 2^63 - 1
//   /long.bin          200 whose body runs 100 bytes past its Content-Length
//   /chunked.bin       200 with the whole file, chunked
// Without a Content-Length, the body ending with the connection's clean close; a range asks
// as /file.bin does, except where said:
//   /close-end.bin          the whole file
//   /close-half.bin         half the file
//   /close-416-whole.bin    half the file; a range gets 416 "bytes */size" of the whole file
//   /close-no-ranges.bin    the whole file, ranges ignored
// Every answer closes its connection.
class FaultServer : public QObject
{
public:
    struct Request
    {
        QByteArray path;
        QByteArray range; // the Range header, empty when absent
        QByteArray acceptEncoding;
    };

    explicit FaultServer(QByteArray body, QObject *parent = nullptr);

    bool start();
    QUrl url(const QString &path) const;
    const QByteArray &body() const { return m_body; }
    const QByteArray &changedBody() const { return m_changedBody; }
    const QList<Request> &requests() const { return m_requests; }
    // Held connections get the rest of their body; later /hold.bin requests are not held.
    void release();
    int heldCount() const;

private:
    void onConnection(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    void sendRange(QTcpSocket *socket, const QByteArray &body, qint64 start, bool asked);

    QTcpServer m_server;
    QByteArray m_body;
    QByteArray m_changedBody;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
    bool m_holding = true;
};
