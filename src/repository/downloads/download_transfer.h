#pragma once
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QThread;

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
// server), its open file, its counters and its speed. Streams the body straight to disk,
// holding no more than a bounded buffer, and resumes from the bytes already there. A body with no length, last chunk or stream end is
// whole only when one range from its end is refused as past the end of a file of that size.
// The bytes never pass the owner's thread: the run has a thread and a network manager of its
// own, and the owner hears of its progress at most every progressReportMs and then of its
// end, in that order. Every call below is made on the owner's thread.
class DownloadTransfer : public std::enable_shared_from_this<DownloadTransfer>
{
public:
    static constexpr qint64 progressReportMs = 100;

    struct Hooks
    {
        // New bytes are on disk.
        std::function<void(const std::shared_ptr<DownloadTransfer> &, qint64 received, qint64 total, double speed)>
            progressed;
        // The file is closed and nothing more happens: the outcome is final.
        std::function<void(const std::shared_ptr<DownloadTransfer> &)> ended;
    };

    // `storedTotal` is the task's stored size (0 when unknown). The hooks are called in the
    // context of `owner`, which outlives the transfer.
    DownloadTransfer(QString id, QString url, QString path, qint64 storedTotal,
                     std::chrono::milliseconds connectTimeout, QObject *owner, Hooks hooks);
    // A run still going is abandoned; waits for its thread.
    ~DownloadTransfer();
    DownloadTransfer(const DownloadTransfer &) = delete;
    DownloadTransfer &operator=(const DownloadTransfer &) = delete;

    // Sends the request, from the end of the file already on disk.
    void start();
    // Stops for a pause or a delete; once it returns, the file is neither created nor
    // written to again. The end is reported as usual.
    void cancel();
    // Gives the reason a run that was never started ends with.
    void fail(const QString &why);
    // Drops the run without reporting an end (the engine is going); does not wait.
    void abandon();

    const QString &id() const { return m_id; }
    const QString &url() const { return m_url; }
    const QString &path() const { return m_path; }
    bool cancelled() const { return m_cancelled; }
    // The server says the file on disk is already complete.
    bool alreadyWhole() const { return m_outcome.alreadyWhole; }
    const QString &failure() const { return m_outcome.failure; }
    // The whole file's size when known, else 0.
    qint64 total() const { return m_outcome.total; }

private:
    struct Outcome
    {
        bool alreadyWhole = false;
        QString failure;
        qint64 total = 0;
    };
    struct Control;
    class Worker;

    QString m_id;
    QString m_url;
    QString m_path;
    qint64 m_storedTotal;
    std::chrono::milliseconds m_connectTimeout;
    QObject *m_owner;
    Hooks m_hooks;
    std::shared_ptr<Control> m_control;
    std::unique_ptr<QThread> m_thread;
    bool m_cancelled = false; // paused or deleted
    Outcome m_outcome;
};
