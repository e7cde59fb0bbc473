/*
 * Keeps a stored list of downloads and runs a limited number of them at once over HTTP. Public
 * calls change a task's status and call pump, which starts queued tasks; the reply's signals then
 * lead through the header check and the file writes to onFinished and endRun, which settles the
 * status and schedules the next pump. The task list, the run map and the speed samples are shared
 * without locks, so all of it belongs on one thread with an event loop. Nothing is loaded, saved
 * or started before init succeeds. The file's size on disk, not the stored counter, decides where
 * a resume begins.
 */
#include "repository/download_repository.h"

#include "data/local/download_queue_file.h"
#include "data/local/shared_preference_helper.h"
#include "utils/service_url.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDownloads, "velmora.downloads")

namespace {

// Large enough that a fast link is drained in few system calls, small enough that a
// stalled disk never lets the reply buffer grow past it.
constexpr qint64 readChunk = qint64(1) << 20;
// The least time between two snapshots caused by one task's progress; status changes are shown at
// once and do not wait for it.
constexpr qint64 progressIntervalMs = 200;
// A speed sample is renewed only after this long, since shorter spans would make the figure jump
// with each chunk.
constexpr qint64 speedIntervalMs = 400;
// Six hours, or 21,600,000 ms, which still fits an int. It goes to setTransferTimeout, which
// aborts a reply when no bytes move for that long; the much shorter connect limit has its own
// timer.
constexpr int receiveTimeoutMs = 6 * 60 * 60 * 1000;
constexpr qsizetype nameMaxBytes = 255;
constexpr qsizetype extensionMaxBytes = 32;

const QString badFolderMessage = QStringLiteral("مسیر ذخیره‌سازی معتبر نیست");
const QString badLinkMessage = QStringLiteral("لینک دانلود معتبر نیست");
const QString revealFailedMessage = QStringLiteral("پوشه دانلود باز نشد");

qint64 monotonicMs()
{
    // The clock starts with the first call, so a value means nothing alone; only differences
    // between two values are used.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

qsizetype utf8Size(QStringView text) { return text.toUtf8().size(); }

// The longest prefix of text whose UTF-8 form fits in maxBytes, never splitting a character.
QString utf8Prefix(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair is measured and taken as one step. A four-byte character with three
        // bytes of room left is dropped whole, not cut into a lone half.
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype size = utf8Size(QStringView(text).mid(end, units));
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += units;
    }
    return text.left(end);
}

struct NameParts
{
    QString base;
    QString extension; // with its dot, or empty
};

NameParts splitName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot <= 0 covers both no dot (-1) and a leading one (0). An ending longer than 32 bytes
    // counts as part of the base, because fitName never shortens the extension.
    if (dot <= 0 || utf8Size(QStringView(name).mid(dot)) > extensionMaxBytes)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// base + suffix + extension within the name limit; the base gives way first.
QString fitName(const NameParts &parts, const QString &suffix = {})
{
    // With the suffix " (12)" (5 bytes) and the extension ".mkv" (4 bytes), 246 bytes remain for
    // the base.
    const qsizetype room = nameMaxBytes - utf8Size(suffix) - utf8Size(parts.extension);
    return utf8Prefix(parts.base, std::max<qsizetype>(room, 1)) + suffix + parts.extension;
}

// A parsed Content-Range header. Both ends are inclusive, as sent: "bytes 100-199/1000" gives
// start 100, end 199 and total 1000. When valid is false the other fields may be half filled and
// must not be used.
struct ContentRange
{
    bool valid = false;
    qint64 start = -1; // -1 for "bytes */N"
    qint64 end = -1;
    qint64 total = -1; // -1 when "*"
};

ContentRange parseContentRange(const QByteArray &header)
{
    ContentRange range;
    const QByteArray value = header.trimmed();
    // A missing header arrives as an empty array and leaves here with valid still false.
    if (!value.startsWith("bytes "))
        return range;
    const QByteArray ranges = value.mid(6).trimmed();
    const qsizetype slash = ranges.indexOf('/');
    if (slash < 0)
        return range;
    const QByteArray span = ranges.left(slash).trimmed();
    const QByteArray total = ranges.mid(slash + 1).trimmed();
    bool ok = true;
    if (total != "*") {
        range.total = total.toLongLong(&ok);
        if (!ok || range.total < 0)
            return range;
    }
    if (span == "*") {
        range.valid = range.total >= 0;
        return range;
    }
    const qsizetype dash = span.indexOf('-');
    if (dash <= 0)
        return range;
    bool okStart = false;
    bool okEnd = false;
    range.start = span.left(dash).toLongLong(&okStart);
    range.end = span.mid(dash + 1).toLongLong(&okEnd);
    // The end must lie below the total, since it is inclusive: "0-999/1000" passes and
    // "0-1000/1000" does not. An unknown total (-1) skips that check.
    range.valid = okStart && okEnd && range.start >= 0 && range.end >= range.start
                  && (range.total < 0 || range.end < range.total);
    return range;
}

bool pathTaken(const QString &path)
{
    // The link check also catches a link whose target is gone, for which exists() is false.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

// One run of one task: its request (again after a restart from 0), its open file and its
// counters. Lives from the start of the run until its file is closed.
struct DownloadRun
{
    QString id;
    QString url;
    QString path;
    // Set by send and null again once onFinished has let the reply go; a restart puts a second
    // reply in its place.
    QNetworkReply *reply = nullptr;
    QFile file;
    QTimer connectTimer;
    QByteArray buffer;
    // The file's size when the run starts, and the first byte asked for. 0 means a plain request
    // for the whole file.
    qint64 offset = 0;
    // The expected size of the whole file, not of this answer; 0 when neither the server nor the
    // task knows it.
    qint64 total = 0;
    // Counted from the start of the file: a run resumed at byte 500 that has written 100 bytes
    // holds 600.
    qint64 received = 0;
    qint64 end = -1;              // the byte this answer must stop at, -1 when unknown
    bool headersTaken = false;
    bool cancelled = false;       // paused or deleted
    bool restart = false;         // the file changed on the server: fetch it again from 0
    // Set by the one restart a run may have, so that a changing size cannot make it start over
    // without end.
    bool restarted = false;
    bool alreadyWhole = false;    // the server says the file on disk is already complete
    // The first reason for failing, kept in fail. Any text here makes stopped() true and ends the
    // writing.
    QString failure;
};

// The state and the work behind the public class. Its methods change the list, show it through q
// and write it through queue; a run refers to its task by id and looks up the index anew, because
// the list may have changed between two signals.
struct DownloadRepository::Private
{
    DownloadRepository *q = nullptr;
    SharedPreferenceHelper *preferences = nullptr;
    QNetworkAccessManager *network = nullptr;

    // Newest first, because enqueue prepends; pump takes the first queued entry it meets.
    QList<DownloadTask> tasks;
    std::optional<DownloadQueueFile> queue; // set by init; nothing is written before
    QString queuePath;
    QString documentsOverride;
    QString folder;
    bool initialized = false;
    // Stands until initNow reads the stored limit; later values are clamped to 1 to 20.
    int limit = 2;
    std::chrono::milliseconds connectTimeout{60000};

    // Ids whose pause or deletion has been asked for. endRun settles such a run as paused, so
    // startRun and resume must take the id out again.
    QSet<QString> pauseRequested;
    // The entry stays until endRun, even after a pause or deletion, and keeps a second run off the
    // same file. The pointers are shared because the reply's handlers hold the run as well.
    QHash<QString, std::shared_ptr<DownloadRun>> runs;
    QHash<QString, SpeedSample> speedSamples;
    // When progress last showed each task, on the monotonicMs clock.
    QHash<QString, qint64> lastEmission;
    QHash<QString, QString> failures;

    int indexOf(const QString &id) const
    {
        for (qsizetype i = 0; i < tasks.size(); ++i)
            if (tasks.at(i).id() == id)
                return int(i);
        return -1;
    }

    void emitSnapshot() { Q_EMIT q->tasksChanged(tasks); }

    void persist()
    {
        // Without this check a call before init would replace the stored list with an empty one.
        if (!queue)
            return;
        if (!queue->save(tasks))
            qCWarning(lcDownloads) << "queue not saved:" << queue->errorString();
    }

    // A stored change: replaced in place, shown at once, then written.
    void update(const DownloadTask &task)
    {
        // The id is looked up again on purpose: a task deleted in the meantime is not put back by
        // a late update.
        const int index = indexOf(task.id());
        if (index < 0)
            return;
        tasks[index] = task;
        emitSnapshot();
        persist();
    }

    QString defaultFolder() const
    {
        // The order is the override, the system's documents folder, then "Documents" under HOME,
        // USERPROFILE or the working directory. The downloads get a subfolder of their own in it.
        QString documents = documentsOverride;
        if (documents.isEmpty())
            documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty()) {
            QString home = qEnvironmentVariable("HOME");
            if (home.isEmpty())
                home = qEnvironmentVariable("USERPROFILE");
            if (home.isEmpty())
                home = QStringLiteral(".");
            documents = QDir(home).filePath(QStringLiteral("Documents"));
        }
        return QDir(documents).filePath(QStringLiteral("velmora"));
    }

    // The folder made (with its parents) and as an absolute path; nothing when it cannot be.
    static std::optional<QString> makeFolder(const QString &path)
    {
        // A relative path is resolved against the working directory here, so the folder kept in
        // memory no longer depends on it.
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (!QDir().mkpath(absolute) || !QFileInfo(absolute).isDir())
            return std::nullopt;
        return absolute;
    }

    std::optional<QString> resolveFolder()
    {
        // A blank stored path counts as none and leads to the default folder. On failure the
        // folder member keeps its former value.
        const QString stored = preferences ? preferences->getDownloadDirectory().trimmed() : QString();
        auto made = makeFolder(stored.isEmpty() ? defaultFolder() : stored);
        if (made)
            folder = *made;
        return made;
    }

    DataState<NoData> initNow()
    {
        if (initialized)
            return DataSuccess<NoData>();
        DownloadQueueFile file(queuePath);
        // Checked before anything is loaded: on failure queue stays unset and the stored list
        // untouched, so a later init can try again.
        if (!resolveFolder())
            return DataError<NoData>(badFolderMessage);
        if (preferences)
            limit = std::clamp(preferences->getMaxConcurrentDownloads(), 1, 20);
        QList<DownloadTask> loaded = file.load();
        if (!file.errorString().isEmpty())
            qCWarning(lcDownloads) << "queue unreadable, starting empty:" << file.errorString();
        // No run exists right after loading, so a stored "active" cannot be true. Queued tasks are
        // paused too, and so nothing starts by itself after a launch; the user's resume continues
        // from the bytes on disk.
        for (DownloadTask &task : loaded) {
            if (task.status() == DownloadTaskStatus::active || task.status() == DownloadTaskStatus::queued)
                task = task.copyWith({.speedBytesPerSec = 0.0, .status = DownloadTaskStatus::paused});
        }
        tasks = std::move(loaded);
        // queue is set only after the load and before persist, which does nothing without it. The
        // first save then stores the statuses just changed to paused.
        queue.emplace(std::move(file));
        persist();
        initialized = true;
        emitSnapshot();
        return DataSuccess<NoData>();
    }

    // A path in the folder that no other task uses and no file occupies.
    std::optional<QString> buildFilePath(const QString &url, const QString &ownId)
    {
        if (folder.isEmpty() && !resolveFolder())
            return std::nullopt;
        const QDir dir(folder);
        const QString canonicalFolder = dir.canonicalPath();
        const QString name = fileNameFromUrl(url);
        const NameParts parts = splitName(name);
        for (int n = 0; n < 100000; ++n) {
            // For "film.mkv" the tries are "film.mkv", "film (1).mkv", "film (2).mkv" and so on,
            // each built from the original parts.
            const QString candidate = n == 0 ? name : fitName(parts, QStringLiteral(" (%1)").arg(n));
            const QString path = dir.filePath(candidate);
            // Paths of other tasks count even when no file is there yet; otherwise two waiting
            // downloads of the same name would later write into one file.
            const bool usedByTask = std::any_of(tasks.cbegin(), tasks.cend(), [&](const DownloadTask &task) {
                return task.id() != ownId && task.filePath() == path;
            });
            if (usedByTask || pathTaken(path))
                continue;
            // The candidate's parent must be the download folder itself once links are resolved. A
            // folder that has vanished has an empty canonical path and gives no result.
            if (canonicalFolder.isEmpty() || QFileInfo(path).absoluteDir().canonicalPath() != canonicalFolder)
                return std::nullopt;
            return path;
        }
        return std::nullopt;
    }

    // Starts queued tasks while slots are free, newest first. Each started task is marked
    // active before anything can interleave, so no two pumps overshoot the limit.
    void pump()
    {
        if (!initialized)
            return;
        while (true) {
            // Counted and searched afresh in each round, since startRun replaces list entries and
            // may already have ended its run with an error, which frees the slot. With a limit of
            // 3 and one active task, two more are started.
            const auto active = std::count_if(tasks.cbegin(), tasks.cend(), [](const DownloadTask &task) {
                return task.status() == DownloadTaskStatus::active;
            });
            // The difference is negative when the limit was lowered below the running number: 2 -
            // 4 = -2. The running tasks go on, and nothing new starts until enough of them have
            // ended.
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
        const DownloadTask task = tasks.at(index);
        // A pause request left from an earlier run would make endRun settle this one as paused;
        // the old failure text goes as well.
        pauseRequested.remove(id);
        failures.remove(id);
        auto run = std::make_shared<DownloadRun>();
        run->id = id;
        run->url = task.url();
        runs.insert(id, run);

        DownloadTask started = task.copyWith({.speedBytesPerSec = 0.0, .status = DownloadTaskStatus::active});
        QString path = task.filePath();
        // enqueue already gives its tasks a path, and a resume keeps it, which is how the partial
        // file is found again. Only a task without one gets a path here.
        if (path.isEmpty()) {
            const auto built = buildFilePath(task.url(), id);
            if (built) {
                path = *built;
                started = started.copyWith({.filePath = path});
            }
        }
        // This must come before the checks below: endRun settles only tasks marked active, so a
        // failure found earlier would leave the task queued and pump would pick it again.
        update(started);
        run->path = path;
        if (path.isEmpty()) {
            run->failure = QStringLiteral("no file name in the download folder");
            endRun(run);
            return;
        }
        const QFileInfo info(path);
        // A folder or another special entry at the path cannot be written as a download, so the
        // run fails before any request.
        if (info.exists() && !info.isFile()) {
            run->failure = QStringLiteral("%1 is not a file").arg(path);
            endRun(run);
            return;
        }
        // The size on disk is used because the stored counter may lag behind it. With 700 bytes
        // there, the request asks for "bytes=700-".
        run->offset = info.exists() ? info.size() : 0;
        run->connectTimer.setSingleShot(true);
        run->connectTimer.setInterval(connectTimeout);
        send(run);
    }

    void send(const std::shared_ptr<DownloadRun> &run)
    {
        QNetworkRequest request{QUrl(run->url)};
        // Sizes and byte ranges only hold for the bytes as stored.
        request.setRawHeader("Accept-Encoding", "identity");
        // No range is asked for at offset 0, so a new download and a restart both get the whole
        // file, normally with status 200.
        if (run->offset > 0)
            request.setRawHeader("Range", "bytes=" + QByteArray::number(run->offset) + '-');
        // Redirects are followed, but not from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(receiveTimeoutMs);
        QNetworkReply *reply = network->get(request);
        run->reply = reply;
        // A restart sends again with the same run, and the new answer's headers have to be judged
        // anew.
        run->headersTaken = false;
        // Caps what the reply holds in memory at one chunk, so a slow disk slows the network
        // reading instead of filling memory.
        reply->setReadBufferSize(readChunk);
        // The connect limit counts from the moment a socket is really opened: requests
        // waiting for one of the manager's connections to the host must not time out.
        QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, [run] { run->connectTimer.start(); });
        // Once the request is out, the connect limit has done its work, and only the transfer
        // timeout still watches the answer.
        QObject::connect(reply, &QNetworkReply::requestSent, reply, [run] { run->connectTimer.stop(); });
        QObject::connect(&run->connectTimer, &QTimer::timeout, reply, [run] {
            fail(*run, QStringLiteral("connection timed out"));
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, run] { onReadyRead(*run); });
        // Queued: an abort() from pause or delete returns before the run ends.
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, run] { onFinished(run); }, Qt::QueuedConnection);
    }

    static void fail(DownloadRun &run, const QString &why)
    {
        // The first reason stays: the abort that follows has an error of its own, which would hide
        // the real cause.
        if (run.failure.isEmpty())
            run.failure = why;
        stop(run);
    }

    static void stop(DownloadRun &run)
    {
        // Only asks the reply to end. The file is closed and the task settled later, when the
        // queued finished signal reaches onFinished. A reply that is missing or already finished
        // needs nothing.
        QNetworkReply *reply = run.reply;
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

    bool stopped(const DownloadRun &run) const
    {
        // Once true, no more body bytes go to the file, and onFinished does not add an error of
        // its own.
        return run.cancelled || run.restart || run.alreadyWhole || !run.failure.isEmpty();
    }

    // The answer's status and headers decide whether its body goes to the file.
    bool takeHeaders(DownloadRun &run)
    {
        // Set before the checks, so that a refused answer is not judged a second time in
        // onFinished.
        run.headersTaken = true;
        QNetworkReply *reply = run.reply;
        const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusValue.isValid() ? statusValue.toInt() : 0;
        const ContentRange range = parseContentRange(reply->rawHeader("Content-Range"));
        const int index = indexOf(run.id);
        const qint64 storedTotal = index >= 0 ? tasks.at(index).totalBytes() : 0;

        if (status == 416 && run.offset > 0 && range.valid && range.start < 0 && range.total == run.offset) {
            run.alreadyWhole = true;
            stop(run);
            return false;
        }
        if (status != 200 && status != 206) {
            fail(run, QStringLiteral("Unexpected status %1").arg(status));
            return false;
        }
        qint64 offset = run.offset;
        if (status == 200)
            offset = 0; // the range was ignored (or not asked for): the file is written anew
        if (status == 206) {
            // The answer is appended, so it must begin exactly where the file ends; a different
            // start would leave a gap or repeat bytes.
            if (!range.valid || range.start != offset) {
                fail(run, QStringLiteral("range answer does not start at byte %1").arg(offset));
                return false;
            }
            // If the task knew 1000 bytes and the server now speaks of 1200, the partial file
            // belongs to older content. Sizes unknown on either side cannot be compared and pass.
            if (range.total >= 0 && storedTotal > 0 && range.total != storedTotal && !run.restarted) {
                // A different file now: appending would corrupt it.
                run.restart = true;
                stop(run);
                return false;
            }
        }
        bool ok = false;
        qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (!ok)
            length = -1;
        if (status == 206) {
            // The total is the range's; Content-Length counts only this answer's bytes, and a
            // range that stops short leaves the file short (an error, kept for a resume).
            run.total = range.total >= 0 ? range.total : storedTotal;
            // The header's end is inclusive, while run.end is the first byte that must not come:
            // "500-999/1000" gives 1000.
            run.end = range.end + 1;
        } else {
            // A missing or zero length leaves the stored total standing and the stopping byte
            // unknown, so drain then accepts the body at whatever length it has.
            run.total = length < 1 ? storedTotal : length;
            run.end = length < 1 ? -1 : length;
        }

        run.file.setFileName(run.path);
        // Truncating matters when a resume was answered with 200: the body starts at byte 0, and
        // appending it would put a whole file behind the partial one.
        const QIODevice::OpenMode mode =
            offset > 0 ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
        if (!run.file.open(mode)) {
            fail(run, run.file.errorString());
            return false;
        }
        run.offset = offset;
        run.received = offset;
        // The sample starts at the offset, so the bytes already on disk do not count as speed when
        // a download is resumed.
        speedSamples.insert(run.id, SpeedSample{monotonicMs(), offset, 0.0});
        return true;
    }

    void onReadyRead(DownloadRun &run)
    {
        if (stopped(run)) {
            run.reply->skip(run.reply->bytesAvailable()); // never to the file; keeps the reply moving
            return;
        }
        // The first body bytes bring the header check; when that refuses the answer, nothing has
        // been written from it.
        if (!run.headersTaken && !takeHeaders(run))
            return;
        drain(run);
    }

    void drain(DownloadRun &run)
    {
        // Called for each readyRead and once more from onFinished, for bytes that are still in the
        // reply at the end.
        QNetworkReply *reply = run.reply;
        bool wrote = false;
        while (reply->isOpen() && reply->bytesAvailable() > 0) {
            // Allocated with the first body bytes and then reused for the rest of the run.
            if (run.buffer.size() != readChunk)
                run.buffer.resize(readChunk);
            const qint64 n = reply->read(run.buffer.data(), readChunk);
            if (n <= 0)
                break;
            // Checked before the write, so the surplus never reaches the file: with end 1000 and
            // 900 bytes received, a chunk of 200 exceeds the remaining 100 and fails the run.
            if (run.end >= 0 && n > run.end - run.received) {
                fail(run, QStringLiteral("the body runs past byte %1").arg(run.end));
                return;
            }
            // A short write ends the run with the file's own error text, and received does not
            // count the chunk.
            if (run.file.write(run.buffer.constData(), n) != n) {
                fail(run, run.file.errorString());
                return;
            }
            run.received += n;
            wrote = true;
        }
        if (wrote)
            progress(run);
    }

    void progress(DownloadRun &run)
    {
        const int index = indexOf(run.id);
        // The task is no longer in the list, so the run has nothing left to report to and is
        // stopped.
        if (index < 0) {
            run.cancelled = true;
            stop(run);
            return;
        }
        const qint64 now = monotonicMs();
        std::optional<SpeedSample> sample;
        if (auto it = speedSamples.constFind(run.id); it != speedSamples.cend())
            sample = *it;
        // updateSpeed fills an empty sample, so it can be dereferenced in the next line.
        const double speed = updateSpeed(sample, run.received, now);
        speedSamples.insert(run.id, *sample);
        DownloadTask::Changes changes{.filePath = run.path, .receivedBytes = run.received, .speedBytesPerSec = speed};
        // With an unknown size the task's stored total stays as it is instead of being overwritten
        // with 0.
        if (run.total >= 1)
            changes.totalBytes = run.total;
        // Changed in memory only; writing the queue for each chunk would be costly. A stored
        // counter that lags does no harm, since startRun measures the file.
        tasks[index] = tasks.at(index).copyWith(changes);
        const auto last = lastEmission.constFind(run.id);
        // After a snapshot at 1000 ms the next comes at 1200 ms or later. Values in between are in
        // the list already and appear with the next snapshot.
        if (last == lastEmission.cend() || now - *last >= progressIntervalMs) {
            lastEmission.insert(run.id, now);
            emitSnapshot();
        }
    }

    void onFinished(const std::shared_ptr<DownloadRun> &run)
    {
        QNetworkReply *reply = run->reply;
        run->connectTimer.stop();
        // The order counts: headers first, then the remaining body, then the reply's error. Bytes
        // that arrived before a broken connection are thus still written and shorten the later
        // resume.
        if (!stopped(*run)) {
            // An answer without a body (204, 416, an empty file) never signalled readyRead.
            if (!run->headersTaken && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                takeHeaders(*run);
            if (run->headersTaken && run->file.isOpen() && !stopped(*run))
                drain(*run);
            if (reply->error() != QNetworkReply::NoError && !stopped(*run))
                run->failure = reply->errorString();
            if (!run->headersTaken && run->failure.isEmpty() && !stopped(*run))
                run->failure = QStringLiteral("no answer");
        }
        // Closed before endRun, which measures the file on disk and would miss bytes still held in
        // the file's buffer.
        if (run->file.isOpen()) {
            run->file.flush();
            run->file.close();
        }
        run->reply = nullptr;
        // Drops the reply's handlers, which hold the run. Deletion waits for the event loop
        // because this method is itself called by one of the reply's signals.
        reply->disconnect();
        reply->deleteLater();

        // A pause or deletion wins over the restart. Otherwise the same run goes on with its task
        // still active, so it keeps its slot and its entry in runs.
        if (run->restart && !run->cancelled && run->failure.isEmpty()) {
            run->restart = false;
            run->restarted = true;
            // At offset 0 the request carries no range, and the answer truncates the outdated
            // file.
            run->offset = 0;
            send(run);
            return;
        }
        endRun(run);
    }

    void endRun(const std::shared_ptr<DownloadRun> &run)
    {
        const QString &id = run->id;
        // Only this run's own entry is taken out, never one that another run has put under the
        // same id.
        if (runs.value(id) == run)
            runs.remove(id);
        speedSamples.remove(id);

        const int index = indexOf(id);
        // Only a task still marked active is this run's to settle: a pause, resume or
        // delete that came first has already decided its state.
        if (index >= 0 && tasks.at(index).status() == DownloadTaskStatus::active) {
            const DownloadTask current = tasks.at(index);
            const QFileInfo info(run->path);
            // Measured on disk, so the task shows what a resume would really start from; no path
            // or no regular file counts as 0.
            const qint64 length = !run->path.isEmpty() && info.isFile() ? info.size() : 0;
            if (run->cancelled || pauseRequested.contains(id)) {
                update(current.copyWith({.receivedBytes = length, .speedBytesPerSec = 0.0,
                                         .status = DownloadTaskStatus::paused}));
            } else if (run->alreadyWhole) {
                update(current.copyWith({.receivedBytes = length, .speedBytesPerSec = 0.0,
                                         .status = DownloadTaskStatus::completed, .totalBytes = length}));
            } else {
                // A connection can end early without an error. With 800 bytes of 1000 the task
                // fails but the file stays, and a resume asks for byte 800 onwards. An unknown
                // total (0) gives nothing to compare.
                if (run->failure.isEmpty() && run->total >= 1 && length != run->total)
                    run->failure = QStringLiteral("the body ended at byte %1 of %2").arg(length).arg(run->total);
                if (!run->failure.isEmpty()) {
                    // Kept for lastFailure until the task is started again or deleted.
                    failures.insert(id, run->failure);
                    qCInfo(lcDownloads) << "download" << id << "failed:" << run->failure;
                    update(current.copyWith({.receivedBytes = length, .speedBytesPerSec = 0.0,
                                             .status = DownloadTaskStatus::error}));
                } else {
                    update(current.copyWith({.filePath = run->path, .receivedBytes = length, .speedBytesPerSec = 0.0,
                                             .status = DownloadTaskStatus::completed,
                                             .totalBytes = length > 0 ? length : run->total}));
                }
            }
        }
        // Deferred because endRun may be running inside pump itself, when startRun fails at once.
        // With q as context the call is dropped if the repository is gone by then.
        QTimer::singleShot(0, q, [this] { pump(); });
        persist();
    }
};

DownloadRepository::DownloadRepository(SharedPreferenceHelper *preferences, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->preferences = preferences;
    // Owned by this object and destroyed with its other children, which happens after d is gone;
    // the destructor therefore has to detach the replies first.
    d->network = new QNetworkAccessManager(this);
}

DownloadRepository::~DownloadRepository()
{
    // Disconnected before the abort, because abort emits finished and its handler would work on
    // state that is being torn down. Partial files stay on disk; a task stored as active is turned
    // to paused by the next init.
    for (const auto &run : std::as_const(d->runs)) {
        if (run->reply) {
            run->reply->disconnect();
            run->reply->abort();
        }
        run->file.close();
    }
    d->runs.clear();
}

// All of init's work is synchronous, so concurrent callers cannot overlap: the first one
// runs it, the others find it done. A failure leaves it to be run again by the next call.
QCoro::Task<DataState<NoData>> DownloadRepository::init() { co_return d->initNow(); }

bool DownloadRepository::isInitialized() const { return d->initialized; }
QList<DownloadTask> DownloadRepository::tasks() const { return d->tasks; }

QCoro::Task<DataState<DownloadTask>> DownloadRepository::enqueue(QString url, QString title, qint64 postId,
                                                                 QString posterUrl, QString quality, QString sizeLabel)
{
    // The stored list has to be there first, or the search for the same address below would miss
    // tasks from earlier sessions.
    const DataState<NoData> ready = co_await init();
    if (ready.isError())
        co_return DataError<DownloadTask>(ready.message());
    // The manager also reads file:, data: and qrc: addresses; only web files are fetched.
    if (!ServiceUrl::isWebUrl(QUrl(url)))
        co_return DataError<DownloadTask>(badLinkMessage);

    // Addresses are compared as exact text: the same file with another query string is a download
    // of its own.
    const auto existing = std::find_if(d->tasks.cbegin(), d->tasks.cend(),
                                       [&](const DownloadTask &task) { return task.url() == url; });
    if (existing != d->tasks.cend()) {
        DownloadTask task = *existing;
        // An existing task without a post gets the caller's post and, if given, its poster; a post
        // already known is not replaced.
        if (postId >= 1 && task.postId() <= 0) {
            DownloadTask::Changes changes{.postId = postId};
            if (!posterUrl.isEmpty())
                changes.posterUrl = posterUrl;
            task = task.copyWith(changes);
            d->update(task);
        }
        const DownloadTaskStatus status = task.status();
        // A finished, running or waiting task is handed back as it is. A paused or failed one is
        // queued again below and keeps its path, so it continues its partial file.
        if (status == DownloadTaskStatus::completed || status == DownloadTaskStatus::active ||
            status == DownloadTaskStatus::queued)
            co_return DataSuccess<DownloadTask>(task);
        task = task.copyWith({.status = DownloadTaskStatus::queued});
        d->pauseRequested.remove(task.id());
        d->update(task);
        d->pump();
        co_return DataSuccess<DownloadTask>(task);
    }

    const QString id = DownloadTask::newId();
    // Chosen now and stored with the task, so every later run writes to the same file even if the
    // download folder changes. Without a path no task is added.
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
    d->tasks.prepend(task);
    d->emitSnapshot();
    d->persist();
    // pump may start the task at once, yet the copy returned still says queued; the list sent with
    // tasksChanged has the current state.
    d->pump();
    co_return DataSuccess<DownloadTask>(task);
}

QCoro::Task<> DownloadRepository::pause(QString id)
{
    // The mark and the run's cancelled flag are set before the status changes, so no body bytes
    // are written after this point.
    d->pauseRequested.insert(id);
    if (const auto run = d->runs.value(id)) {
        run->cancelled = true;
        Private::stop(*run);
    }
    d->speedSamples.remove(id);
    const int index = d->indexOf(id);
    if (index >= 0) {
        const DownloadTask task = d->tasks.at(index);
        // Set here without waiting for the run's end, which frees the slot for the pump below.
        // Finished and failed tasks keep their status.
        if (task.status() == DownloadTaskStatus::active || task.status() == DownloadTaskStatus::queued)
            d->update(task.copyWith({.speedBytesPerSec = 0.0, .status = DownloadTaskStatus::paused}));
    }
    d->pump();
    co_return;
}

QCoro::Task<> DownloadRepository::resume(QString id)
{
    d->pauseRequested.remove(id);
    const int index = d->indexOf(id);
    if (index >= 0) {
        const DownloadTask task = d->tasks.at(index);
        // Other states need no resume. If the paused run has not closed its file yet, the task
        // stays queued until endRun removes that run and pumps again.
        if (task.status() == DownloadTaskStatus::paused || task.status() == DownloadTaskStatus::error) {
            d->update(task.copyWith({.status = DownloadTaskStatus::queued}));
            d->pump();
        }
    }
    co_return;
}

QCoro::Task<> DownloadRepository::deleteTask(QString id)
{
    d->pauseRequested.insert(id);
    if (const auto run = d->runs.value(id)) {
        run->cancelled = true;
        Private::stop(*run);
    }
    const int index = d->indexOf(id);
    if (index >= 0) {
        // Taken from the list before the run ends, so endRun finds no task to settle. The entry in
        // runs is left for endRun to remove.
        const DownloadTask removed = d->tasks.takeAt(index);
        d->emitSnapshot();
        d->persist();
        // Deletes the partial or finished file, but only a regular file; a folder at that path
        // stays.
        if (!removed.filePath().isEmpty() && QFileInfo(removed.filePath()).isFile())
            QFile::remove(removed.filePath());
    }
    // Clears what is kept per id, including the mark set above, since no later start of this task
    // would do it.
    d->pauseRequested.remove(id);
    d->lastEmission.remove(id);
    d->speedSamples.remove(id);
    d->failures.remove(id);
    d->pump();
    co_return;
}

QCoro::Task<> DownloadRepository::deleteMany(QStringList ids)
{
    // ids is taken by value, so the coroutine owns the list across each co_await; a reference
    // could outlive the caller's object.
    for (const QString &id : ids)
        co_await deleteTask(id);
}

QCoro::Task<DataState<NoData>> DownloadRepository::revealInFileManager(QString filePath)
{
    if (filePath.isEmpty())
        co_return DataSuccess<NoData>();
    const QFileInfo file(filePath);
    const QString folder = file.absolutePath();
    // A file that is gone is not an error: nothing is opened and the call succeeds, as with an
    // empty path.
    if (!file.exists() || !QFileInfo(folder).isDir())
        co_return DataSuccess<NoData>();
    // Success means only that xdg-open could be started; how the file manager fares afterwards is
    // not known here.
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {folder}))
        co_return DataError<NoData>(revealFailedMessage);
    co_return DataSuccess<NoData>();
}

QCoro::Task<DataState<NoData>> DownloadRepository::setMaxConcurrentDownloads(int limit)
{
    // init comes first because it reads the stored limit and would overwrite one set earlier.
    const DataState<NoData> ready = co_await init();
    if (ready.isError())
        co_return ready;
    // 0 becomes 1 and 50 becomes 20, so the queue can neither stand still nor open without bound.
    limit = std::clamp(limit, 1, 20);
    if (d->preferences)
        d->preferences->setMaxConcurrentDownloads(limit);
    d->limit = limit;
    // A higher limit starts waiting tasks right away; a lower one stops none of the running ones.
    d->pump();
    co_return DataSuccess<NoData>();
}

int DownloadRepository::maxConcurrentDownloads() const { return d->limit; }

QCoro::Task<DataState<QString>> DownloadRepository::getDownloadsDirectoryPath()
{
    const DataState<NoData> ready = co_await init();
    if (ready.isError())
        co_return DataError<QString>(ready.message());
    if (d->folder.isEmpty() && !d->resolveFolder())
        co_return DataError<QString>(badFolderMessage);
    co_return DataSuccess<QString>(d->folder);
}

QCoro::Task<DataState<NoData>> DownloadRepository::setDownloadsDirectory(QString path)
{
    path = path.trimmed();
    // Stored only once the folder exists, so a bad choice cannot hide the queue at the
    // next start.
    const auto made = Private::makeFolder(path.isEmpty() ? d->defaultFolder() : path);
    if (!made)
        co_return DataError<NoData>(badFolderMessage);
    // Stored as typed, not as the folder made from it: an empty text keeps meaning the default
    // folder in resolveFolder.
    if (d->preferences)
        d->preferences->setDownloadDirectory(path);
    // Holds for tasks added from now on; existing ones keep the full path they were given.
    d->folder = *made;
    co_return DataSuccess<NoData>();
}

// Read by initNow alone, so it has an effect only before the first successful init.
void DownloadRepository::setQueueFilePath(const QString &path) { d->queuePath = path; }
void DownloadRepository::setDocumentsDirectory(const QString &path) { d->documentsOverride = path; }
// Copied into a run's timer when the run starts; runs already under way keep their old limit.
void DownloadRepository::setConnectTimeout(std::chrono::milliseconds timeout) { d->connectTimeout = timeout; }
// Empty for an unknown id and for a task that has not failed since its last start.
QString DownloadRepository::lastFailure(const QString &id) const { return d->failures.value(id); }

QString DownloadRepository::fileNameFromUrl(const QString &url)
{
    const QString fallback = QStringLiteral("download");
    const QUrl parsed(url);
    if (!parsed.isValid())
        return fallback;
    // Split while still encoded, so "a%2Fb.mkv" counts as one segment and not as a folder and a
    // file.
    QString path = parsed.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString raw = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Dot segments name folders, never a file in the download folder.
    if (raw.isEmpty() || raw == QLatin1String(".") || raw == QLatin1String(".."))
        return fallback;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name = utf8(QByteArray::fromPercentEncoding(raw.toUtf8()));
    // When decoding yields invalid UTF-8, a slash or a dot segment, the encoded text is used:
    // "a%2Fb.mkv" keeps that very name.
    if (utf8.hasError() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        name = raw;
    // Controls, and the bidirectional marks that would show a name reversed ("exe.mkv" as
    // "vkm.exe"), become "_"; so does a leading ".", which would hide the file.
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Other_Control || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            c = QLatin1Char('_');
    }
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    // Measured last because the replacements change the size: a three-byte direction mark has
    // become a one-byte "_".
    if (utf8Size(name) > nameMaxBytes)
        name = fitName(splitName(name));
    return name;
}

double DownloadRepository::updateSpeed(std::optional<SpeedSample> &sample, qint64 received, qint64 nowMs)
{
    // The first call only sets the starting point, as a speed needs two measurements.
    if (!sample) {
        sample = SpeedSample{nowMs, received, 0.0};
        return 0.0;
    }
    const qint64 elapsed = nowMs - sample->timeMs;
    // The sample stays untouched, so the span keeps growing until it reaches 400 ms, and the last
    // speed is shown meanwhile.
    if (elapsed < speedIntervalMs)
        return sample->speed;
    const double instant = double(received - sample->bytes) / (double(elapsed) / 1000.0);
    // Smoothed so that one fast or slow span does not dominate: 2,000,000 bytes in 500 ms are
    // 4,000,000 per second, and with a former speed of 2,000,000 the result is 1,300,000 +
    // 1,400,000 = 2,700,000. After a speed of 0 the new value counts in full.
    double speed = sample->speed > 0 ? 0.65 * sample->speed + 0.35 * instant : instant;
    // received below the sample's bytes would give a negative speed, which is shown as 0.
    if (speed < 0)
        speed = 0;
    sample = SpeedSample{nowMs, received, speed};
    return speed;
}
