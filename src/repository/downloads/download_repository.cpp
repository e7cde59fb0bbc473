/*
 * Keeps the list of downloads, decides which may run, and folds what the running transfers report
 * back into the list and the stored queue. A task moves from queued to active in pump and
 * startRun, then to paused, completed or error in endRun, which schedules the next pump; pause,
 * resume and deletion change the list directly and leave endRun nothing to settle. The list, the
 * runs by id and the slots per host are plain shared state without a lock, because transfers post
 * their reports to the thread this object lives on. initNow has to succeed before anything is
 * scheduled or written.
 */
#include "repository/downloads/download_repository.h"

#include "config/network_timeout.h"
#include "data/local/download_limit.h"
#include "data/local/download_queue_file.h"
#include "data/local/shared_preference_helper.h"
#include "repository/downloads/download_file_names.h"
#include "repository/downloads/download_folder.h"
#include "repository/downloads/download_transfer.h"
#include "utils/service_url.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDownloads, "velmora.downloads")

namespace {

constexpr qint64 progressIntervalMs = 200;

const QString badFolderMessage = QStringLiteral("مسیر ذخیره‌سازی معتبر نیست");
const QString badLinkMessage = QStringLiteral("لینک دانلود معتبر نیست");
const QString revealFailedMessage = QStringLiteral("پوشه دانلود باز نشد");

} // namespace

struct DownloadRepository::Private
{
    explicit Private(SharedPreferenceHelper *helper) : preferences(helper), folder(helper) { }

    // Set in the public constructor's body, so nothing may emit or start a run while Private
    // itself is being built.
    DownloadRepository *q = nullptr;
    SharedPreferenceHelper *preferences = nullptr;

    QList<DownloadTask> tasks;
    std::optional<DownloadQueueFile> queue; // set by init; nothing is written before
    // Read once, when initNow builds the queue file; a change after a successful init has no
    // effect.
    QString queuePath;
    DownloadFolder folder;
    bool initialized = false;
    // Stands until initNow reads the stored limit, and for good when there are no preferences and
    // nobody sets another.
    int limit = 2;
    std::chrono::milliseconds connectTimeout = defaultNetworkTimeout;

    // Ids whose run is being stopped by a pause or a delete. endRun settles such a task as paused;
    // queueing or starting it again clears the mark.
    QSet<QString> pauseRequested;
    // The owning reference to each transfer, from startRun until endRun. A paused task keeps its
    // entry while its run is still closing, which stops pump from opening the same file twice.
    QHash<QString, std::shared_ptr<DownloadTransfer>> runs;
    QHash<QString, qint64> lastEmission;
    // Each run has a network manager of its own, so the limit one manager keeps (six
    // connections to a host) is kept here: further runs to that host wait, still active.
    static constexpr int connectionsPerHost = 6;
    QHash<QString, int> hostRuns;
    // Plain pointers used only as identity: a run in here holds a slot in hostRuns, any other run
    // is waiting or was never started.
    QSet<const DownloadTransfer *> launched;
    QList<std::shared_ptr<DownloadTransfer>> waitingRuns;

    // With a limit of 10 and ten queued tasks for one host, six runs start and four are parked
    // here, yet all ten tasks are active and count against the limit.
    void launch(const std::shared_ptr<DownloadTransfer> &run)
    {
        // The host of the task's own URL, without the port; a redirect elsewhere is not counted.
        // releaseSlot must derive it the same way or the counts drift apart.
        const QString host = QUrl(run->url()).host();
        if (hostRuns.value(host) >= connectionsPerHost) {
            waitingRuns.append(run);
            return;
        }
        ++hostRuns[host];
        launched.insert(run.get());
        run->start();
    }

    // The run's slot to its host is free again (or it never had one).
    void releaseSlot(const std::shared_ptr<DownloadTransfer> &run)
    {
        // A run that failed before launch is in neither container, and removeOne then does
        // nothing.
        if (!launched.remove(run.get())) {
            waitingRuns.removeOne(run);
            return;
        }
        const QString host = QUrl(run->url()).host();
        if (--hostRuns[host] <= 0)
            hostRuns.remove(host);
        // The oldest waiting run for this host. Runs for other hosts gain nothing from this slot,
        // so they are not looked at.
        const auto next = std::find_if(waitingRuns.cbegin(), waitingRuns.cend(),
                                       [&host](const auto &waiting) { return QUrl(waiting->url()).host() == host; });
        if (next == waitingRuns.cend())
            return;
        // Copied first, since erase invalidates the iterator and drops the reference the list
        // held.
        const std::shared_ptr<DownloadTransfer> started = *next;
        waitingRuns.erase(next);
        // The count has just gone from 6 to 5, so launch starts this run and brings it back to 6
        // instead of parking it again.
        launch(started);
    }

    // Stops a run for a pause or a delete; one still waiting for its host never reports an
    // end by itself.
    void cancelRun(const QString &id)
    {
        // A copy, not a reference into runs: endRun removes that entry and goes on using the run.
        const std::shared_ptr<DownloadTransfer> run = runs.value(id);
        if (!run)
            return;
        run->cancel();
        // Here endRun works synchronously, so a task that was waiting for its host is already
        // paused when pause or deleteTask looks at it.
        if (!launched.contains(run.get()))
            endRun(run);
    }

    int indexOf(const QString &id) const
    {
        for (qsizetype i = 0; i < tasks.size(); ++i)
            if (tasks.at(i).id() == id)
                return int(i);
        return -1;
    }

    void emitSnapshot() { Q_EMIT q->tasksChanged(tasks); }

    // Writes the whole list, so a failed save is only logged and the next stored change tries
    // again with everything in it.
    void persist()
    {
        if (!queue)
            return;
        if (!queue->save(tasks))
            qCWarning(lcDownloads) << "queue not saved:" << queue->errorString();
    }

    // A stored change: replaced in place, shown at once, then written.
    void update(const DownloadTask &task)
    {
        // A task deleted in the meantime is not put back: update only replaces, it never inserts.
        const int index = indexOf(task.id());
        if (index < 0)
            return;
        tasks[index] = task;
        emitSnapshot();
        persist();
    }

    // Returns before touching any state when the folder cannot be made, which is what lets a later
    // call try again from the start.
    DataState<NoData> initNow()
    {
        if (initialized)
            return DataSuccess<NoData>();
        DownloadQueueFile file(queuePath);
        if (!folder.resolve())
            return DataError<NoData>(badFolderMessage);
        if (preferences)
            limit = preferences->getMaxConcurrentDownloads();
        QList<DownloadTask> loaded = file.load();
        bool changed = !file.errorString().isEmpty();
        if (changed)
            qCWarning(lcDownloads) << "queue unreadable, starting empty:" << file.errorString();
        for (DownloadTask &task : loaded) {
            // No run outlives the process. Two tasks left active under a limit of 2 would fill
            // both slots for good, and queued ones would start unasked at the first pump.
            if (task.status() == DownloadTaskStatus::active || task.status() == DownloadTaskStatus::queued) {
                task = task.copyWith({.speedBytesPerSec = 0.0, .status = DownloadTaskStatus::paused});
                changed = true;
            }
        }
        tasks = std::move(loaded);
        // Has to come before persist, which does nothing while there is no queue.
        queue.emplace(std::move(file));
        // A queue read as it is stored is not written again: the write waits for the disk,
        // on the UI thread, at every start. An older file still becomes owner-only.
        if (changed)
            persist();
        else if (QFileInfo::exists(queue->path()))
            QFile::setPermissions(queue->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Set before the snapshot goes out, so a listener that calls back in finds the repository
        // ready.
        initialized = true;
        emitSnapshot();
        return DataSuccess<NoData>();
    }

    // A path in the folder that no other task uses and no file occupies.
    std::optional<QString> buildFilePath(const QString &url, const QString &ownId)
    {
        const std::optional<QString> directory = folder.current();
        if (!directory)
            return std::nullopt;
        // Names held by other tasks count even when their file does not exist yet; otherwise two
        // queued downloads with the same file name would be given one path.
        return DownloadFileNames::uniquePath(*directory, url, [this, &ownId](const QString &path) {
            return std::any_of(tasks.cbegin(), tasks.cend(),
                               [&](const DownloadTask &task) { return task.id() != ownId && task.filePath() == path; });
        });
    }

    // Starts queued tasks while slots are free, newest first. Each started task is marked
    // active before anything can interleave, so no two pumps overshoot the limit.
    void pump()
    {
        if (!initialized)
            return;
        // Active tasks are counted afresh each round because startRun can fail at once and free
        // its slot. The loop ends because each start takes a task out of the queued state.
        while (true) {
            const auto active = std::count_if(tasks.cbegin(), tasks.cend(), [](const DownloadTask &task) {
                return task.status() == DownloadTaskStatus::active;
            });
            // Negative after the limit was lowered: with 5 active and a limit of 2 this is -3, and
            // nothing starts until enough runs have ended.
            if (limit - active <= 0)
                return;
            // A task whose previous run still has its file open waits for that run's end.
            const auto next = std::find_if(tasks.cbegin(), tasks.cend(), [this](const DownloadTask &task) {
                return task.status() == DownloadTaskStatus::queued && !runs.contains(task.id());
            });
            if (next == tasks.cend())
                return;
            startRun(next->id());
        }
    }

    void startRun(const QString &id)
    {
        const int index = indexOf(id);
        if (index < 0)
            return;
        // A copy, since update replaces the list's element further down while these values are
        // still needed.
        const DownloadTask task = tasks.at(index);
        // A pause meant for an earlier run must not make this one end as paused.
        pauseRequested.remove(id);

        DownloadTask started = task.copyWith({.speedBytesPerSec = 0.0, .status = DownloadTaskStatus::active});
        QString path = task.filePath();
        // A task normally has its path from enqueue, and keeping it lets the transfer continue
        // from the bytes on disk. One stored without a path gets it here, and update below saves
        // it.
        if (path.isEmpty()) {
            const auto built = buildFilePath(task.url(), id);
            if (built) {
                path = *built;
                started = started.copyWith({.filePath = path});
            }
        }
        DownloadTransfer::Hooks hooks;
        // The hooks receive the run as an argument rather than capturing it; a captured shared
        // pointer would make the transfer own itself and never be destroyed.
        hooks.progressed = [this, path](const std::shared_ptr<DownloadTransfer> &run, qint64 received, qint64 total,
                                        double speed) { progress(run, path, received, total, speed); };
        hooks.ended = [this](const std::shared_ptr<DownloadTransfer> &run) { endRun(run); };
        // Each run has a thread and a network manager of its own: four fast downloads on one
        // thread go slower together than one alone.
        auto run = std::make_shared<DownloadTransfer>(id, task.url(), path, task.totalBytes(), connectTimeout, q,
                                                      std::move(hooks));
        // The run is registered and the task marked active before either early failure below,
        // because endRun settles only a task that is active.
        runs.insert(id, run);
        update(started);
        if (path.isEmpty()) {
            run->fail(QStringLiteral("no file name in the download folder"));
            endRun(run);
            return;
        }
        const QFileInfo info(path);
        // Something other than a file, such as a directory, occupies the path. The run ends here
        // without a thread or a host slot, and endRun turns the task to error.
        if (info.exists() && !info.isFile()) {
            run->fail(QStringLiteral("%1 is not a file").arg(path));
            endRun(run);
            return;
        }
        launch(run);
    }

    // Reports of a run that was stopped, or of a task that is no longer running, come late
    // and change nothing.
    void progress(const std::shared_ptr<DownloadTransfer> &run, const QString &path, qint64 received, qint64 total,
                  double speed)
    {
        const QString &id = run->id();
        if (runs.value(id) != run || run->cancelled())
            return;
        const int index = indexOf(id);
        if (index < 0) {
            run->cancel();
            return;
        }
        if (tasks.at(index).status() != DownloadTaskStatus::active)
            return;
        DownloadTask::Changes changes{.filePath = path, .receivedBytes = received, .speedBytesPerSec = speed};
        // A total below 1 means the size is not known, and the one already stored is kept.
        if (total >= 1)
            changes.totalBytes = total;
        // The list takes in each report but is not written to disk here; the stored byte count
        // catches up at the next status change.
        tasks[index] = tasks.at(index).copyWith(changes);
        const qint64 now = downloadClockMs();
        const auto last = lastEmission.constFind(id);
        // Reports at 0, 120 and 240 ms give snapshots at 0 and 240; the one at 120 is still in the
        // list and goes out with the next snapshot.
        if (last == lastEmission.cend() || now - *last >= progressIntervalMs) {
            lastEmission.insert(id, now);
            emitSnapshot();
        }
    }

    void endRun(const std::shared_ptr<DownloadTransfer> &run)
    {
        const QString &id = run->id();
        if (runs.value(id) == run)
            runs.remove(id);
        // Done whatever the task's state, since a run whose task was paused or deleted held its
        // slot until now.
        releaseSlot(run);

        const int index = indexOf(id);
        // Only a task still marked active is this run's to settle: a pause, resume or
        // delete that came first has already decided its state.
        if (index >= 0 && tasks.at(index).status() == DownloadTaskStatus::active) {
            const DownloadTask current = tasks.at(index);
            const QString &path = run->path();
            const QFileInfo info(path);
            // The size on disk is used instead of the last report, which may lag behind it. A
            // missing file counts as 0 bytes.
            const qint64 length = !path.isEmpty() && info.isFile() ? info.size() : 0;
            if (run->cancelled() || pauseRequested.contains(id)) {
                update(current.copyWith(
                    {.receivedBytes = length, .speedBytesPerSec = 0.0, .status = DownloadTaskStatus::paused}));
            } else if (run->alreadyWhole()) {
                update(current.copyWith({.receivedBytes = length,
                                         .speedBytesPerSec = 0.0,
                                         .status = DownloadTaskStatus::completed,
                                         .totalBytes = length}));
            } else {
                QString failure = run->failure();
                // With a total of 1000 and 800 bytes on disk, the task becomes an error that keeps
                // 800 received, and a retry continues from there. Without a known total there is
                // nothing to compare.
                if (failure.isEmpty() && run->total() >= 1 && length != run->total())
                    failure = QStringLiteral("the body ended at byte %1 of %2").arg(length).arg(run->total());
                if (!failure.isEmpty()) {
                    qCInfo(lcDownloads).noquote() << "download" << id << "failed:" << ServiceUrl::forLog(failure);
                    update(current.copyWith(
                        {.receivedBytes = length, .speedBytesPerSec = 0.0, .status = DownloadTaskStatus::error}));
                } else {
                    // An empty file takes the run's total, which is below 1 at this point, since
                    // the length check would have failed otherwise.
                    update(current.copyWith({.filePath = path,
                                             .receivedBytes = length,
                                             .speedBytesPerSec = 0.0,
                                             .status = DownloadTaskStatus::completed,
                                             .totalBytes = length > 0 ? length : run->total()}));
                }
            }
        }
        // Deferred because endRun can be called from inside pump, pause or deleteTask, whose own
        // steps are not finished. With q as context the call is dropped if the repository goes
        // first.
        QTimer::singleShot(0, q, [this] { pump(); });
        persist();
    }
};

DownloadRepository::DownloadRepository(SharedPreferenceHelper *preferences, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(preferences))
{
    d->q = this;
}

// Nothing is settled or saved here: a task still active stays so in the queue file, and initNow
// turns it to paused at the next start.
DownloadRepository::~DownloadRepository()
{
    // All runs stop together; each then waits for its thread as it goes.
    for (const auto &run : std::as_const(d->runs))
        run->abandon();
    // Dropping the last reference to a started run blocks until its thread has ended.
    d->runs.clear();
    d->waitingRuns.clear();
}

// All of init's work is synchronous, so concurrent callers cannot overlap: the first one
// runs it, the others find it done. A failure leaves it to be run again by the next call.
QCoro::Task<DataState<NoData>> DownloadRepository::init() { co_return d->initNow(); }

bool DownloadRepository::isInitialized() const { return d->initialized; }
QList<DownloadTask> DownloadRepository::tasks() const { return d->tasks; }

QCoro::Task<DataState<DownloadTask>> DownloadRepository::enqueue(QString url, QString title, qint64 postId,
                                                                 QString posterUrl, QString quality, QString sizeLabel)
{
    const DataState<NoData> ready = co_await init();
    if (ready.isError())
        co_return DataError<DownloadTask>(ready.message());
    // The manager also reads file:, data: and qrc: addresses; only web files are fetched.
    if (!ServiceUrl::isWebUrl(QUrl(url)))
        co_return DataError<DownloadTask>(badLinkMessage);

    // The URLs are compared as exact strings, so the same file under a different query is a
    // separate task.
    const auto existing =
        std::find_if(d->tasks.cbegin(), d->tasks.cend(), [&](const DownloadTask &task) { return task.url() == url; });
    if (existing != d->tasks.cend()) {
        DownloadTask task = *existing;
        // Fills in a post id only where none is stored: 0 becomes 42, but 7 stays 7. The poster is
        // replaced only along with it.
        if (postId >= 1 && task.postId() <= 0) {
            DownloadTask::Changes changes{.postId = postId};
            if (!posterUrl.isEmpty())
                changes.posterUrl = posterUrl;
            task = task.copyWith(changes);
            d->update(task);
        }
        const DownloadTaskStatus status = task.status();
        if (status == DownloadTaskStatus::completed || status == DownloadTaskStatus::active
            || status == DownloadTaskStatus::queued)
            co_return DataSuccess<DownloadTask>(task);
        task = task.copyWith({.status = DownloadTaskStatus::queued});
        d->pauseRequested.remove(task.id());
        d->update(task);
        d->pump();
        // The task as it was queued; pump may already have made the one in the list active.
        co_return DataSuccess<DownloadTask>(task);
    }

    const QString id = DownloadTask::newId();
    // Taken before the task is added, so a folder that cannot be made leaves no trace in the list.
    const auto path = d->buildFilePath(url, id);
    if (!path)
        co_return DataError<DownloadTask>(badFolderMessage);
    DownloadTask task(DownloadTask::Fields{
        .id = id,
        .url = url,
        .title = title,
        .postId = postId,
        .posterUrl = posterUrl,
        .quality = quality,
        .sizeLabel = sizeLabel,
        .filePath = *path,
        .status = DownloadTaskStatus::queued,
        .createdAt = QDateTime::currentDateTime(),
    });
    // At the front, where pump looks first, so a new task overtakes older queued ones.
    d->tasks.prepend(task);
    d->emitSnapshot();
    d->persist();
    d->pump();
    co_return DataSuccess<DownloadTask>(task);
}

QCoro::Task<DataState<NoData>> DownloadRepository::pause(QString id)
{
    d->pauseRequested.insert(id);
    // Read before cancelRun, which may remove the entry at once.
    const bool running = d->runs.contains(id);
    d->cancelRun(id);
    const int index = d->indexOf(id);
    if (index >= 0) {
        const DownloadTask task = d->tasks.at(index);
        if (task.status() == DownloadTaskStatus::active || task.status() == DownloadTaskStatus::queued) {
            DownloadTask::Changes changes{.speedBytesPerSec = 0.0, .status = DownloadTaskStatus::paused};
            // The run writes no more now, and its last report may be up to an interval old.
            const QFileInfo file(task.filePath());
            if (running && !task.filePath().isEmpty() && file.isFile())
                changes.receivedBytes = file.size();
            d->update(task.copyWith(changes));
        }
    }
    // The pause freed a place under the limit, though the stopped run keeps its host slot until it
    // has really ended.
    d->pump();
    co_return DataSuccess<NoData>();
}

QCoro::Task<DataState<NoData>> DownloadRepository::resume(QString id)
{
    d->pauseRequested.remove(id);
    const int index = d->indexOf(id);
    if (index >= 0) {
        const DownloadTask task = d->tasks.at(index);
        // If the paused run is still closing, the task stays queued and the pump after that run's
        // end starts it.
        if (task.status() == DownloadTaskStatus::paused || task.status() == DownloadTaskStatus::error) {
            d->update(task.copyWith({.status = DownloadTaskStatus::queued}));
            d->pump();
        }
    }
    co_return DataSuccess<NoData>();
}

QCoro::Task<DataState<NoData>> DownloadRepository::deleteTask(QString id)
{
    d->pauseRequested.insert(id);
    // Comes before the file is removed: cancelling takes the lock under which the transfer opens
    // and writes, so a late answer cannot create the file again.
    d->cancelRun(id);
    const int index = d->indexOf(id);
    if (index >= 0) {
        // Out of the list before its run reports, so endRun finds no task and only frees the slot.
        const DownloadTask removed = d->tasks.takeAt(index);
        d->emitSnapshot();
        d->persist();
        // Only a plain file is removed; a directory at that path is left alone.
        if (!removed.filePath().isEmpty() && QFileInfo(removed.filePath()).isFile())
            QFile::remove(removed.filePath());
    }
    d->pauseRequested.remove(id);
    d->lastEmission.remove(id);
    d->pump();
    co_return DataSuccess<NoData>();
}

QCoro::Task<DataState<NoData>> DownloadRepository::deleteMany(QStringList ids)
{
    for (const QString &id : ids)
        co_await deleteTask(id);
    co_return DataSuccess<NoData>();
}

QCoro::Task<DataState<NoData>> DownloadRepository::revealInFileManager(QString filePath)
{
    if (!DownloadFolder::reveal(filePath))
        co_return DataError<NoData>(revealFailedMessage);
    co_return DataSuccess<NoData>();
}

QCoro::Task<DataState<NoData>> DownloadRepository::setMaxConcurrentDownloads(int limit)
{
    const DataState<NoData> ready = co_await init();
    if (ready.isError())
        co_return ready;
    limit = clampConcurrentDownloads(limit);
    if (d->preferences)
        d->preferences->setMaxConcurrentDownloads(limit);
    d->limit = limit;
    // Raising the limit takes effect at once: from 2 to 5 with two active, up to three queued
    // tasks start here.
    d->pump();
    co_return DataSuccess<NoData>();
}

int DownloadRepository::maxConcurrentDownloads() const { return d->limit; }

QCoro::Task<DataState<QString>> DownloadRepository::getDownloadsDirectoryPath()
{
    const DataState<NoData> ready = co_await init();
    if (ready.isError())
        co_return DataError<QString>(ready.message());
    const std::optional<QString> folder = d->folder.current();
    if (!folder)
        co_return DataError<QString>(badFolderMessage);
    co_return DataSuccess<QString>(*folder);
}

QCoro::Task<DataState<NoData>> DownloadRepository::setDownloadsDirectory(QString path)
{
    // A path of blanks only trims to "" and so selects the default folder. Tasks that already have
    // a path keep it.
    if (!d->folder.choose(path.trimmed()))
        co_return DataError<NoData>(badFolderMessage);
    co_return DataSuccess<NoData>();
}

void DownloadRepository::setQueueFilePath(const QString &path) { d->queuePath = path; }
void DownloadRepository::setDocumentsDirectory(const QString &path) { d->folder.setDocumentsDirectory(path); }
// Handed to each transfer as it is created, so runs already under way keep the earlier value.
void DownloadRepository::setConnectTimeout(std::chrono::milliseconds timeout) { d->connectTimeout = timeout; }
