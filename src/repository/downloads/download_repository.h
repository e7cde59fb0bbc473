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
// the concurrency limit and the scheduler over a plain HTTP client of its own; the folder
// the files go to is a DownloadFolder. Each run is one DownloadTransfer, whose bytes go to disk on a thread of its own;
// the task list changes only here, on the engine's thread. The reason a run failed goes to
// the velmora.downloads log.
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
    QCoro::Task<DataState<DownloadTask>> enqueue(QString url, QString title, qint64 postId, QString posterUrl,
                                                 QString quality, QString sizeLabel);
    // A task that is not there is no error: it is already gone.
    QCoro::Task<DataState<NoData>> pause(QString id);
    // Also the retry of a failed task.
    QCoro::Task<DataState<NoData>> resume(QString id);
    // Removes the task and its file, finished or not.
    QCoro::Task<DataState<NoData>> deleteTask(QString id);
    // deleteTask for each id in turn.
    QCoro::Task<DataState<NoData>> deleteMany(QStringList ids);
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

Q_SIGNALS:
    // Every change of the list: status changes at once, progress at most every 200 ms a task.
    void tasksChanged(const QList<DownloadTask> &tasks);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
