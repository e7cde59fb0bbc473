#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The smoothed receiving speed of one transfer.
struct SpeedSample
{
    qint64 timeMs = 0;
    qint64 bytes = 0;
    double speed = 0.0;
};

// Milliseconds on a monotonic clock, for speeds and progress intervals.
qint64 downloadClockMs();

// The speed in bytes per second for `received` bytes at `nowMs`; updates the sample. A new
// speed is taken every 400 ms at most, smoothed with the last one.
double updateSpeed(std::optional<SpeedSample> &sample, qint64 received, qint64 nowMs);

// One run of one task: its request (again from byte 0 when the file changed on the
// server), its open file, its counters and its speed. Streams the body straight to disk and
// resumes from the bytes already there. Lives until its file is closed.
class DownloadTransfer : public std::enable_shared_from_this<DownloadTransfer>
{
public:
    struct Hooks
    {
        // The task's stored size (0 when unknown), read when the answer's headers arrive.
        std::function<qint64()> storedTotal;
        // New bytes are on disk; false when the task has gone, which stops the transfer.
        std::function<bool(qint64 received, qint64 total, double speed)> progressed;
        // The file is closed and nothing more happens: the outcome is final.
        std::function<void(const std::shared_ptr<DownloadTransfer> &)> ended;
    };

    DownloadTransfer(QString id, QString url, QString path, QNetworkAccessManager *network,
                     std::chrono::milliseconds connectTimeout, Hooks hooks);
    DownloadTransfer(const DownloadTransfer &) = delete;
    DownloadTransfer &operator=(const DownloadTransfer &) = delete;

    // Sends the request, from the end of the file already on disk.
    void start();
    // Stops for a pause or a delete; the end is reported as usual.
    void cancel();
    // Stops with a reason, unless one is already known.
    void fail(const QString &why);
    // Drops the request without reporting an end (the engine is going).
    void abandon();

    const QString &id() const { return m_id; }
    const QString &url() const { return m_url; }
    const QString &path() const { return m_path; }
    QNetworkAccessManager *network() const { return m_network; }
    bool cancelled() const { return m_cancelled; }
    // The server says the file on disk is already complete.
    bool alreadyWhole() const { return m_alreadyWhole; }
    const QString &failure() const { return m_failure; }
    // The whole file's size when known, else 0.
    qint64 total() const { return m_total; }

private:
    void send();
    void stop();
    bool stopped() const;
    bool takeHeaders();
    void onReadyRead();
    void drain();
    void onFinished();

    QString m_id;
    QString m_url;
    QString m_path;
    QNetworkAccessManager *m_network;
    Hooks m_hooks;
    QNetworkReply *m_reply = nullptr;
    QFile m_file;
    QTimer m_connectTimer;
    QByteArray m_buffer;
    std::optional<SpeedSample> m_speed;
    qint64 m_offset = 0;
    qint64 m_total = 0;
    qint64 m_end = -1; // the body must stop here, -1 when unknown
    qint64 m_received = 0;
    bool m_headersTaken = false;
    bool m_cancelled = false; // paused or deleted
    bool m_restart = false;   // the file changed on the server: fetch it again from 0
    bool m_restarted = false;
    bool m_alreadyWhole = false;
    QString m_failure;
};
