#pragma once
#include "data/local/model/download_task.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class SharedPreferenceHelper;

// The download engine: the task list (newest first, one task per URL), the queue file,
// the download folder, the concurrency limit and a plain HTTP client of its own. Files
// stream straight to disk and resume with a byte range.
class DownloadRepository : public QObject
{
    Q_OBJECT

public:
    // Does no input or output; the first call that waits for init does.
    explicit DownloadRepository(SharedPreferenceHelper *preferences, QObject *parent = nullptr);
    ~DownloadRepository() override;

    // Runs once; concurrent callers share the run, a failed run is tried again by the next
    // call. Like every operation here it reports a failure as a DataError, never throws.
    QCoro::Task<DataState<NoData>> init();
    bool isInitialized() const;

    // The latest list, newest first. Implicitly shared: a copy never changes.
    QList<DownloadTask> tasks() const;

    // Waits for init. The task for that URL: an existing one, requeued when paused or failed,
    // or a new one.
    QCoro::Task<DataState<DownloadTask>> enqueue(QString url, QString title, qint64 postId, QString posterUrl, QString quality,
                                      QString sizeLabel);
    QCoro::Task<> pause(QString id);
    // Also the retry of a failed task.
    QCoro::Task<> resume(QString id);
    // Removes the task and its file, finished or not.
    QCoro::Task<> deleteTask(QString id);
    // deleteTask for each id in turn.
    QCoro::Task<> deleteMany(QStringList ids);
    // Opens the file's folder in the desktop's file manager; an error when xdg-open cannot
    // be started.
    QCoro::Task<DataState<NoData>> revealInFileManager(QString filePath);

    // Waits for init; clamped to 1..20 and stored. Lowering it stops nothing.
    QCoro::Task<DataState<NoData>> setMaxConcurrentDownloads(int limit);
    int maxConcurrentDownloads() const;
    // Waits for init.
    QCoro::Task<DataState<QString>> getDownloadsDirectoryPath();
    // Does not wait for init; "" goes back to the default folder. Only later tasks use it.
    // An error when the folder cannot be made.
    QCoro::Task<DataState<NoData>> setDownloadsDirectory(QString path);

    // Where the queue is stored; tests point it elsewhere before init.
    void setQueueFilePath(const QString &path);
    // The documents folder the default download folder lies in; tests point it elsewhere.
    void setDocumentsDirectory(const QString &path);
    // How long a request may take to connect and be sent (60 s); tests shorten it.
    void setConnectTimeout(std::chrono::milliseconds timeout);
    // Why the last run of this task failed; empty when it did not fail.
    QString lastFailure(const QString &id) const;

    // The file name a URL gives, before it is made unique in the folder: the last path
    // segment, percent-decoded when that stays one plain name, cleaned of control
    // characters and capped at 255 bytes of UTF-8 with its extension kept.
    static QString fileNameFromUrl(const QString &url);

    // The smoothed receiving speed of one task.
    struct SpeedSample
    {
        qint64 timeMs = 0;
        qint64 bytes = 0;
        double speed = 0.0;
    };
    // The speed in bytes per second for `received` bytes at `nowMs`; updates the sample.
    static double updateSpeed(std::optional<SpeedSample> &sample, qint64 received, qint64 nowMs);

Q_SIGNALS:
    // Every change of the list: status changes at once, progress at most every 200 ms a task.
    void tasksChanged(const QList<DownloadTask> &tasks);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
