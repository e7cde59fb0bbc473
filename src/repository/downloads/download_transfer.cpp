#include "repository/downloads/download_transfer.h"

#include "repository/downloads/content_range.h"
#include "utils/body_end.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <limits>
#include <mutex>

namespace {

// What a reply holds at most before its socket waits for the disk: large enough that a fast
// link is drained in few events, small enough that its blocks are reused by the allocator
// (on loopback 256 KiB was as fast as 1 MiB, with a quarter of the memory). Qt drops what it
// holds back for a limited reply when the connection fails, so a cut costs up to this much
// again on the resume; the file on disk is still a start of the whole one.
constexpr qint64 readBufferBytes = qint64(256) << 10;
constexpr qint64 speedIntervalMs = 400;
constexpr int receiveTimeoutMs = 6 * 60 * 60 * 1000;

} // namespace

qint64 downloadClockMs()
{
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
    if (elapsed < speedIntervalMs)
        return sample->speed;
    const double instant = double(received - sample->bytes) / (double(elapsed) / 1000.0);
    double speed = sample->speed > 0 ? 0.65 * sample->speed + 0.35 * instant : instant;
    if (speed < 0)
        speed = 0;
    sample = SpeedSample{nowMs, received, speed};
    return speed;
}

// What the owner and the run's thread share. The lock orders a stop against the opening
// of the file and every write to it.
struct DownloadTransfer::Control
{
    std::mutex lock;
    bool stopped = false; // paused, deleted or abandoned: the file is not touched again
    bool abandoned = false; // nothing more is reported
    Worker *worker = nullptr;
    bool ended = false; // the worker takes no more commands
};

// The part of a run that lives on its thread: the network manager, the reply, the file.
class DownloadTransfer::Worker : public QObject
{
public:
    struct Setup
    {
        QString url;
        QString path;
        qint64 storedTotal = 0;
        std::chrono::milliseconds connectTimeout{0};
        QObject *owner = nullptr;
        std::weak_ptr<DownloadTransfer> transfer;
        std::shared_ptr<Control> control;
    };

    explicit Worker(const Setup &setup)
        : m_url(setup.url), m_path(setup.path), m_storedTotal(setup.storedTotal), m_owner(setup.owner),
          m_transfer(setup.transfer), m_control(setup.control)
    {
        m_connectTimer.setSingleShot(true);
        m_connectTimer.setInterval(setup.connectTimeout);
        m_reportTimer.setSingleShot(true);
        QObject::connect(&m_reportTimer, &QTimer::timeout, this, [this] { report(); });
    }

    void start()
    {
        bool stoppedFirst = false;
        {
            const std::lock_guard<std::mutex> guard(m_control->lock);
            stoppedFirst = m_control->stopped;
        }
        if (stoppedFirst) {
            // Paused or deleted before the thread was up: the end is still reported.
            m_cancelled = true;
            finish();
            return;
        }
        m_network = new QNetworkAccessManager(this);
        const QFileInfo info(m_path);
        m_offset = info.exists() ? info.size() : 0;
        send();
    }

    // Commands from the owner.
    void cancel()
    {
        if (m_ended)
            return;
        m_cancelled = true;
        stop();
    }
    void abandon()
    {
        if (m_ended)
            return;
        m_cancelled = true;
        if (m_reply) {
            m_reply->disconnect();
            m_reply->abort();
        }
        finishSoon();
    }

private:
    // Runs `apply` on the owner's thread, after everything reported before, unless the
    // transfer has gone by then.
    void toOwner(std::function<void(const std::shared_ptr<DownloadTransfer> &)> apply)
    {
        QMetaObject::invokeMethod(
            m_owner,
            [transfer = m_transfer, apply = std::move(apply)] {
                if (const std::shared_ptr<DownloadTransfer> alive = transfer.lock())
                    apply(alive);
            },
            Qt::QueuedConnection);
    }

    void send()
    {
        QNetworkRequest request{QUrl(m_url)};
        // Sizes and byte ranges only hold for the bytes as stored.
        request.setRawHeader("Accept-Encoding", "identity");
        if (m_offset > 0 || m_confirming)
            request.setRawHeader("Range", "bytes=" + QByteArray::number(m_offset) + '-');
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(receiveTimeoutMs);
        QNetworkReply *reply = m_network->get(request);
        m_reply = reply;
        m_headersTaken = false;
        // Drained at every readyRead, so the socket reads as fast as the file takes the bytes
        // and no more is held than this.
        reply->setReadBufferSize(readBufferBytes);
        // The connect limit counts from the moment a socket is really opened: requests
        // waiting for one of the manager's connections to the host must not time out.
        QObject::connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { m_connectTimer.start(); });
        QObject::connect(reply, &QNetworkReply::requestSent, this, [this] { m_connectTimer.stop(); });
        QObject::connect(&m_connectTimer, &QTimer::timeout, reply,
                         [this] { fail(QStringLiteral("connection timed out")); });
        QObject::connect(reply, &QNetworkReply::readyRead, this, [this] { onReadyRead(); });
        // Queued: an abort() from a stop returns before the run ends.
        QObject::connect(
            reply, &QNetworkReply::finished, this, [this] { onFinished(); }, Qt::QueuedConnection);
    }

    void stop()
    {
        QNetworkReply *reply = m_reply;
        if (!reply || !reply->isRunning())
            return;
        // The manager reports an error status itself right after its first body bytes; an
        // abort in between would report a second error. Abort later, if still needed.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400) {
            QTimer::singleShot(0, reply, [reply] {
                if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
                    reply->abort();
            });
            return;
        }
        reply->abort();
    }

    void fail(const QString &why)
    {
        if (m_failure.isEmpty())
            m_failure = why;
        stop();
    }

    bool stopped() const { return m_cancelled || m_restart || m_alreadyWhole || m_confirmed || !m_failure.isEmpty(); }

    // False once the owner has stopped the run; then it stops here too.
    bool stillWanted()
    {
        if (!m_cancelled && m_control->stopped) {
            m_cancelled = true;
            stop();
        }
        return !m_cancelled;
    }

    // The answer's status and headers decide whether its body goes to the file.
    bool takeHeaders()
    {
        m_headersTaken = true;
        const QVariant statusValue = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusValue.isValid() ? statusValue.toInt() : 0;
        const ContentRange range = parseContentRange(m_reply->rawHeader("Content-Range"));
        if (m_confirming) {
            // Nothing past the bytes on disk: they were the whole file.
            if (confirmsSize(status, range, m_offset)) {
                m_confirmed = true;
                m_total = m_offset;
                stop();
            } else {
                fail(QStringLiteral("the end of the body is not confirmed (status %1)").arg(status));
            }
            return false;
        }
        bool ok = false;
        qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (!ok)
            length = -1;
        const RangeVerdict verdict = judgeRangeAnswer(status, range, length, m_offset, m_storedTotal, m_restarted);
        switch (verdict.kind) {
            case RangeVerdict::AlreadyWhole:
                m_alreadyWhole = true;
                stop();
                return false;
            case RangeVerdict::Restart:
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
        m_end = verdict.end;
        // A body that ends only with the connection's close may have been cut there.
        m_unconfirmed = !BodyEnd::isProven(*m_reply);
        m_file.setFileName(m_path);
        const QIODevice::OpenMode mode =
            verdict.offset > 0 ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
        bool opened = false;
        {
            // A file deleted with its task is never made again by a late answer.
            const std::lock_guard<std::mutex> guard(m_control->lock);
            if (!stillWanted())
                return false;
            opened = m_file.open(mode);
        }
        if (!opened) {
            fail(m_file.errorString());
            return false;
        }
        m_offset = verdict.offset;
        m_received = verdict.offset;
        m_speed = SpeedSample{downloadClockMs(), verdict.offset, 0.0};
        return true;
    }

    void onReadyRead()
    {
        if (m_ended || !m_reply)
            return;
        if (stopped()) {
            m_reply->skip(m_reply->bytesAvailable()); // never to the file; keeps the reply moving
            return;
        }
        if (!m_headersTaken && !takeHeaders())
            return;
        drain();
    }

    void drain()
    {
        QNetworkReply *reply = m_reply;
        bool wrote = false;
        while (reply->isOpen() && reply->bytesAvailable() > 0) {
            // All that is there in one read: when it is one block of the reply's buffer, as it
            // mostly is, the block itself comes out, uncopied.
            const QByteArray chunk = reply->read(reply->bytesAvailable());
            const qint64 n = chunk.size();
            if (n <= 0)
                break;
            if (m_end >= 0 && n > m_end - m_received) {
                fail(QStringLiteral("the body runs past byte %1").arg(m_end));
                return;
            }
            bool written = false;
            {
                const std::lock_guard<std::mutex> guard(m_control->lock);
                if (!stillWanted())
                    return;
                written = m_file.write(chunk) == n;
            }
            if (!written) {
                fail(m_file.errorString());
                return;
            }
            m_received += n;
            wrote = true;
        }
        if (!wrote)
            return;
        m_unreported = true;
        const qint64 since = downloadClockMs() - m_reportedAt;
        if (since >= progressReportMs)
            report();
        else if (!m_reportTimer.isActive())
            m_reportTimer.start(int(progressReportMs - since));
    }

    void report()
    {
        if (!m_unreported || m_ended)
            return;
        m_unreported = false;
        const qint64 now = downloadClockMs();
        m_reportedAt = now;
        const double speed = updateSpeed(m_speed, m_received, now);
        toOwner([received = m_received, total = m_total, speed](const std::shared_ptr<DownloadTransfer> &transfer) {
            if (transfer->m_hooks.progressed)
                transfer->m_hooks.progressed(transfer, received, total, speed);
        });
    }

    void onFinished()
    {
        QNetworkReply *reply = m_reply;
        if (m_ended || !reply)
            return; // abandoned, its reply already gone
        m_connectTimer.stop();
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
        m_reply = nullptr;
        reply->disconnect();
        reply->deleteLater();

        if (m_restart && !m_cancelled && m_failure.isEmpty()) {
            m_restart = false;
            m_restarted = true;
            m_offset = 0;
            send();
            return;
        }
        if (m_unconfirmed && !stopped()) {
            // One range from the end: a server that knows the file refuses it as past the end.
            m_unconfirmed = false;
            m_confirming = true;
            m_offset = m_received;
            send();
            return;
        }
        finishSoon();
    }

    // The manager goes in an event of its own, never inside its reply's signals, and after
    // whatever its thread sent this one before.
    void finishSoon()
    {
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
    }

    // Closes everything, reports the end unless abandoned, and ends the thread.
    void finish()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_connectTimer.stop();
        m_reportTimer.stop();
        delete m_network; // with any reply still left
        m_network = nullptr;
        m_reply = nullptr;
        if (m_file.isOpen())
            m_file.close();
        bool abandoned = false;
        {
            const std::lock_guard<std::mutex> guard(m_control->lock);
            m_control->ended = true;
            abandoned = m_control->abandoned;
        }
        if (!abandoned) {
            Outcome outcome{m_alreadyWhole, m_failure, m_total};
            toOwner([outcome = std::move(outcome)](const std::shared_ptr<DownloadTransfer> &transfer) {
                transfer->m_outcome = outcome;
                if (transfer->m_hooks.ended)
                    transfer->m_hooks.ended(transfer);
            });
        }
        QThread::currentThread()->quit();
    }

    const QString m_url;
    const QString m_path;
    const qint64 m_storedTotal;
    QObject *const m_owner;
    const std::weak_ptr<DownloadTransfer> m_transfer;
    const std::shared_ptr<Control> m_control;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    QFile m_file;
    QTimer m_connectTimer;
    QTimer m_reportTimer;
    std::optional<SpeedSample> m_speed;
    qint64 m_reportedAt = std::numeric_limits<qint64>::min() / 2;
    bool m_unreported = false;
    qint64 m_offset = 0;
    qint64 m_total = 0;
    qint64 m_end = -1; // the body must stop here, -1 when unknown
    qint64 m_received = 0;
    bool m_headersTaken = false;
    bool m_cancelled = false; // paused or deleted
    bool m_restart = false; // the file changed on the server: fetch it again from 0
    bool m_restarted = false;
    bool m_alreadyWhole = false;
    bool m_unconfirmed = false; // the body written had no length, last chunk or stream end
    bool m_confirming = false; // the request now out only asks whether the file ends here
    bool m_confirmed = false;
    bool m_ended = false;
    QString m_failure;
};

DownloadTransfer::DownloadTransfer(QString id, QString url, QString path, qint64 storedTotal,
                                   std::chrono::milliseconds connectTimeout, QObject *owner, Hooks hooks)
    : m_id(std::move(id)), m_url(std::move(url)), m_path(std::move(path)), m_storedTotal(storedTotal),
      m_connectTimeout(connectTimeout), m_owner(owner), m_hooks(std::move(hooks)),
      m_control(std::make_shared<Control>())
{ }

DownloadTransfer::~DownloadTransfer()
{
    if (!m_thread)
        return;
    abandon();
    m_thread->wait();
}

void DownloadTransfer::start()
{
    if (m_thread)
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("download"));
    const std::shared_ptr<Control> control = m_control;
    const Worker::Setup setup{m_url, m_path, m_storedTotal, m_connectTimeout, m_owner, weak_from_this(), control};
    // Both run on the new thread: the worker is made, started and deleted there.
    QObject::connect(
        m_thread.get(), &QThread::started, m_thread.get(),
        [setup, control] {
            auto *worker = new Worker(setup);
            {
                const std::lock_guard<std::mutex> guard(control->lock);
                control->worker = worker;
            }
            worker->start();
        },
        Qt::DirectConnection);
    QObject::connect(
        m_thread.get(), &QThread::finished, m_thread.get(),
        [control] {
            Worker *worker = nullptr;
            {
                const std::lock_guard<std::mutex> guard(control->lock);
                std::swap(worker, control->worker);
            }
            delete worker;
        },
        Qt::DirectConnection);
    m_thread->start();
}

void DownloadTransfer::cancel()
{
    m_cancelled = true;
    const std::lock_guard<std::mutex> guard(m_control->lock);
    m_control->stopped = true;
    if (Worker *worker = m_control->worker; worker && !m_control->ended)
        QMetaObject::invokeMethod(
            worker, [worker] { worker->cancel(); }, Qt::QueuedConnection);
}

void DownloadTransfer::fail(const QString &why)
{
    if (m_outcome.failure.isEmpty())
        m_outcome.failure = why;
}

void DownloadTransfer::abandon()
{
    const std::lock_guard<std::mutex> guard(m_control->lock);
    m_control->stopped = true;
    m_control->abandoned = true;
    if (Worker *worker = m_control->worker; worker && !m_control->ended)
        QMetaObject::invokeMethod(
            worker, [worker] { worker->abandon(); }, Qt::QueuedConnection);
}
