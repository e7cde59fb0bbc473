/*
 * Streams one HTTP download into a file and resumes from whatever is already on disk. start
 * measures the file, send issues the request, and the reply's signals then drive takeHeaders,
 * drain and onFinished. A stop sets a flag or a failure text first and aborts the reply second;
 * onFinished reads that state to choose between one more request from byte 0 and the ended hook.
 * The reply's handlers hold a shared_ptr to the transfer, so a shared_ptr must own it before start
 * is called.
 */
#include "repository/download_transfer.h"

#include "repository/content_range.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Large enough that a fast link is drained in few system calls, small enough that a
// stalled disk never lets the reply buffer grow past it.
constexpr qint64 readChunk = qint64(1) << 20;
constexpr qint64 speedIntervalMs = 400;
// Six hours is 21,600,000 ms, which fits an int. Qt applies it to a stretch without any bytes, so
// a slow but moving download may take longer.
constexpr int receiveTimeoutMs = 6 * 60 * 60 * 1000;

} // namespace

qint64 downloadClockMs()
{
    // Starts at the first call, so only differences between two readings mean anything.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

double updateSpeed(std::optional<SpeedSample> &sample, qint64 received, qint64 nowMs)
{
    if (!sample) {
        sample = SpeedSample{nowMs, received, 0.0};
        return 0.0;
    }
    const qint64 elapsed = nowMs - sample->timeMs;
    // The sample stays untouched here, so these bytes count in the next measurement.
    if (elapsed < speedIntervalMs)
        return sample->speed;
    const double instant = double(received - sample->bytes) / (double(elapsed) / 1000.0);
    // With a last speed of 1000 B/s and 1000 new bytes in 500 ms, instant is 2000 and the result
    // 650 + 700 = 1350 B/s. Without a last speed, instant is taken as it is.
    double speed = sample->speed > 0 ? 0.65 * sample->speed + 0.35 * instant : instant;
    if (speed < 0)
        speed = 0;
    sample = SpeedSample{nowMs, received, speed};
    return speed;
}

DownloadTransfer::DownloadTransfer(QString id, QString url, QString path, QNetworkAccessManager *network,
                                   std::chrono::milliseconds connectTimeout, Hooks hooks)
    : m_id(std::move(id)), m_url(std::move(url)), m_path(std::move(path)), m_network(network), m_hooks(std::move(hooks))
{
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(connectTimeout);
}

void DownloadTransfer::start()
{
    const QFileInfo info(m_path);
    m_offset = info.exists() ? info.size() : 0;
    send();
}

void DownloadTransfer::cancel()
{
    // Set before the abort, so a signal raised by it already finds stopped() true.
    m_cancelled = true;
    stop();
}

void DownloadTransfer::fail(const QString &why)
{
    // The first reason wins; the error that the abort itself puts on the reply is ignored in
    // onFinished for the same cause.
    if (m_failure.isEmpty())
        m_failure = why;
    stop();
}

void DownloadTransfer::abandon()
{
    if (m_reply) {
        // Disconnected first, or the finished signal that abort raises would lead to onFinished
        // and the ended hook.
        m_reply->disconnect();
        m_reply->abort();
    }
    m_file.close();
}

void DownloadTransfer::send()
{
    QNetworkRequest request{QUrl(m_url)};
    // Sizes and byte ranges only hold for the bytes as stored.
    request.setRawHeader("Accept-Encoding", "identity");
    // With 500 bytes on disk this asks for "bytes=500-", the first byte not yet stored; an empty
    // or absent file sends no range.
    if (m_offset > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_offset) + '-');
    // Follows redirects except those from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(receiveTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    m_headersTaken = false;
    reply->setReadBufferSize(readChunk);
    // These copies keep the transfer alive while the request runs. The reply is the context of
    // each connection, so deleting it in onFinished also ends the timer's.
    const std::shared_ptr<DownloadTransfer> self = shared_from_this();
    // The connect limit counts from the moment a socket is really opened: requests
    // waiting for one of the manager's connections to the host must not time out.
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, [self] { self->m_connectTimer.start(); });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [self] { self->m_connectTimer.stop(); });
    QObject::connect(&m_connectTimer, &QTimer::timeout, reply, [self] { self->fail(QStringLiteral("connection timed out")); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [self] { self->onReadyRead(); });
    // Queued: an abort() from pause or delete returns before the run ends.
    QObject::connect(reply, &QNetworkReply::finished, reply, [self] { self->onFinished(); }, Qt::QueuedConnection);
}

void DownloadTransfer::stop()
{
    QNetworkReply *reply = m_reply;
    if (!reply || !reply->isRunning())
        return;
    // The manager reports an error status itself right after its first body bytes; an
    // abort in between would report a second error. Abort later, if still needed.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400) {
        // The reply is the timer's context too: if it is deleted first, the lambda never runs on a
        // dangling pointer.
        QTimer::singleShot(0, reply, [reply] {
            if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
                reply->abort();
        });
        return;
    }
    reply->abort();
}

bool DownloadTransfer::stopped() const
{
    return m_cancelled || m_restart || m_alreadyWhole || !m_failure.isEmpty();
}

// The answer's status and headers decide whether its body goes to the file.
bool DownloadTransfer::takeHeaders()
{
    // Set before judging, so an answer is judged once even when it is refused.
    m_headersTaken = true;
    const QVariant statusValue = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An answer without a status becomes 0, which judgeRangeAnswer fails.
    const int status = statusValue.isValid() ? statusValue.toInt() : 0;
    bool ok = false;
    qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (!ok)
        length = -1;
    const qint64 storedTotal = m_hooks.storedTotal ? m_hooks.storedTotal() : 0;
    const RangeVerdict verdict = judgeRangeAnswer(status, parseContentRange(m_reply->rawHeader("Content-Range")),
                                                  length, m_offset, storedTotal, m_restarted);
    switch (verdict.kind) {
    case RangeVerdict::AlreadyWhole:
        m_alreadyWhole = true;
        stop();
        return false;
    case RangeVerdict::Restart:
        // The new request waits for onFinished, after this reply has ended and the file is closed.
        m_restart = true;
        stop();
        return false;
    case RangeVerdict::Fail:
        fail(verdict.failure);
        return false;
    case RangeVerdict::Write:
        break;
    }
    m_total = verdict.total;
    m_file.setFileName(m_path);
    // A 206 from byte 500 appends after the 500 stored bytes; a 200 has offset 0 and empties the
    // file first.
    const QIODevice::OpenMode mode = verdict.offset > 0 ? QIODevice::WriteOnly | QIODevice::Append
                                                        : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!m_file.open(mode)) {
        fail(m_file.errorString());
        return false;
    }
    m_offset = verdict.offset;
    m_received = verdict.offset;
    // Counting starts at the offset, so bytes from earlier runs do not show up as speed.
    m_speed = SpeedSample{downloadClockMs(), verdict.offset, 0.0};
    return true;
}

void DownloadTransfer::onReadyRead()
{
    if (stopped()) {
        m_reply->skip(m_reply->bytesAvailable()); // never to the file; keeps the reply moving
        return;
    }
    if (!m_headersTaken && !takeHeaders())
        return;
    drain();
}

void DownloadTransfer::drain()
{
    QNetworkReply *reply = m_reply;
    bool wrote = false;
    while (reply->isOpen() && reply->bytesAvailable() > 0) {
        if (m_buffer.size() != readChunk)
            m_buffer.resize(readChunk);
        const qint64 n = reply->read(m_buffer.data(), readChunk);
        if (n <= 0)
            break;
        // A short write, as on a full disk, is a failure; m_received counts only chunks written
        // whole.
        if (m_file.write(m_buffer.constData(), n) != n) {
            fail(m_file.errorString());
            return;
        }
        m_received += n;
        wrote = true;
    }
    if (!wrote)
        return;
    const double speed = updateSpeed(m_speed, m_received, downloadClockMs());
    // Called once per drain, however many chunks it wrote.
    if (m_hooks.progressed && !m_hooks.progressed(m_received, m_total, speed)) {
        m_cancelled = true;
        stop();
    }
}

void DownloadTransfer::onFinished()
{
    QNetworkReply *reply = m_reply;
    m_connectTimer.stop();
    // The order matters: a 416 is also a reply error, so the headers must be judged before error()
    // is read. Draining before that keeps the last bytes of a broken connection for the next
    // resume.
    if (!stopped()) {
        // An answer without a body (204, 416, an empty file) never signalled readyRead.
        if (!m_headersTaken && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            takeHeaders();
        if (m_headersTaken && m_file.isOpen() && !stopped())
            drain();
        if (reply->error() != QNetworkReply::NoError && !stopped())
            m_failure = reply->errorString();
        if (!m_headersTaken && m_failure.isEmpty() && !stopped())
            m_failure = QStringLiteral("no answer");
    }
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
    // Cleared before the hook or the next send, so a stop() in between finds nothing to abort.
    m_reply = nullptr;
    reply->disconnect();
    reply->deleteLater();

    // A pause or failure outranks the restart. m_restarted makes the judge accept a changed total
    // next time, so this cannot loop.
    if (m_restart && !m_cancelled && m_failure.isEmpty()) {
        m_restart = false;
        m_restarted = true;
        m_offset = 0;
        send();
        return;
    }
    if (m_hooks.ended)
        m_hooks.ended(shared_from_this());
}
