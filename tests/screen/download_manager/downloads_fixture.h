#pragma once
// The downloads controller over the real engine: a temporary queue file and download
// folder, files served by a plain local service, and a recording notifier.
#include "data/local/shared_preference_helper.h"
#include "repository/downloads/download_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "support/fake_notifier.h"
#include "support/fake_secret_store.h"
#include "support/fake_service.h"
#include "utils/download_completion_notifier.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

inline constexpr int kWaitMs = 10000;

// "1a50": task 1, active, 50 bytes received (q queued, a active, p paused, c completed,
// e error); a list is such items separated by blanks, newest first.
inline QList<DownloadTask> listOf(const QString &text)
{
    QList<DownloadTask> tasks;
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        int at = 0;
        while (at < item.size() && item.at(at).isDigit())
            ++at;
        DownloadTask::Fields f;
        f.id = item.left(at);
        f.url = QStringLiteral("http://127.0.0.1/") + f.id;
        f.title = QStringLiteral("فیلم ") + f.id;
        f.totalBytes = 100;
        switch (item.at(at).toLatin1()) {
            case 'q':
                f.status = DownloadTaskStatus::queued;
                break;
            case 'a':
                f.status = DownloadTaskStatus::active;
                break;
            case 'p':
                f.status = DownloadTaskStatus::paused;
                break;
            case 'c':
                f.status = DownloadTaskStatus::completed;
                break;
            case 'e':
                f.status = DownloadTaskStatus::error;
                break;
        }
        f.receivedBytes = item.mid(at + 1).toLongLong();
        tasks.append(DownloadTask(f));
    }
    return tasks;
}

inline QStringList idsOf(const QList<DownloadTask> &tasks)
{
    QStringList ids;
    for (const DownloadTask &task : tasks)
        ids << task.id();
    return ids;
}

inline QSet<QString> setOf(const QStringList &ids) { return QSet<QString>(ids.begin(), ids.end()); }

// The engine on a temporary queue file and download folder, files served by a plain
// local service, and the controller over both with a recording notifier.
struct Downloads
{
    QTemporaryDir dir;
    std::unique_ptr<FakeService> files = FakeService::plain();
    SharedPreferenceHelper preferences{std::make_shared<FakeSecretStore>(), dir.filePath(QStringLiteral("prefs.ini"))};
    FakeNotifierLog notices;
    DownloadCompletionNotifier notifier{std::make_unique<FakeNotifier>(&notices),
                                        std::make_unique<CountingSound>(&notices)};
    std::unique_ptr<DownloadRepository> engine;
    std::unique_ptr<DownloadManagerBloc> bloc;

    explicit Downloads(bool start = true, QString folder = {})
    {
        QCoro::waitFor(preferences.init());
        preferences.setDownloadDirectory(folder.isNull() ? folderPath() : folder);
        preferences.setMaxConcurrentDownloads(6);
        open(start);
    }
    ~Downloads()
    {
        bloc.reset();
        engine.reset();
    }

    // A new engine and controller over the same queue file: a restart of the program.
    void open(bool start = true, DownloadCompletionNotifier *otherNotifier = nullptr)
    {
        bloc.reset();
        engine = std::make_unique<DownloadRepository>(&preferences);
        engine->setQueueFilePath(dir.filePath(QStringLiteral("download_queue.json")));
        bloc = std::make_unique<DownloadManagerBloc>(DownloadManagerCalls::over(engine.get()), nullptr,
                                                     otherNotifier ? otherNotifier : &notifier);
        if (start)
            bloc->start();
    }

    QString folderPath() const { return dir.filePath(QStringLiteral("files")); }

    // The address of a small file, or of a request that is never answered.
    QString serve(const QString &name, int size = 2000)
    {
        files->on("GET", QLatin1Char('/') + name,
                  FakeAnswer::bytes(200, QByteArray(size, 'v'), "application/octet-stream"));
        return files->origin() + QLatin1Char('/') + name;
    }
    QString hanging(const QString &name)
    {
        files->on("GET", QLatin1Char('/') + name, FakeAnswer::noAnswer());
        return files->origin() + QLatin1Char('/') + name;
    }
    QString missing(const QString &name)
    {
        files->on("GET", QLatin1Char('/') + name, FakeAnswer::empty(404));
        return files->origin() + QLatin1Char('/') + name;
    }

    void enqueue(const QString &url)
    {
        bloc->enqueue(url, QStringLiteral("فیلم - فصل ۱ - قسمت ۲"), 7, QString(), QStringLiteral("1080p"),
                      QStringLiteral("2 KB"));
    }
    std::optional<DownloadTask> task(const QString &url) const
    {
        for (const DownloadTask &task : bloc->state().tasks)
            if (task.url() == url)
                return task;
        return std::nullopt;
    }
    bool hasStatus(const QString &url, DownloadTaskStatus status) const
    {
        const auto found = task(url);
        return found && found->status() == status;
    }
    // Enqueues and waits for the status.
    bool enqueueUntil(const QString &url, DownloadTaskStatus status)
    {
        const int tick = bloc->state().enqueueTick;
        enqueue(url);
        return QTest::qWaitFor([&] { return bloc->state().enqueueTick > tick && hasStatus(url, status); }, kWaitMs);
    }
    QStringList filesInFolder() const { return QDir(folderPath()).entryList(QDir::Files | QDir::Hidden); }
};
