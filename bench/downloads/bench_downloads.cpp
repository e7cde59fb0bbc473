// Downloads URLs with the download engine into a folder, all at once, and prints the wall
// time from the enqueue until the last one is done, the resident memory of the engine at
// rest just before the enqueue and the peak resident memory of the whole run.
//   bench_downloads <folder> <url>...
#include "hooks/memory_snapshot.h"
#include "repository/downloads/download_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTextStream>
#include <QTimer>

namespace {
// Every task may run at once; then all are enqueued together.
QCoro::Task<> startAll(DownloadRepository *engine, QStringList urls, QElapsedTimer *clock)
{
    QCoro::Task<DataState<NoData>> limit = engine->setMaxConcurrentDownloads(int(urls.size()));
    co_await std::move(limit);
    QTextStream(stdout) << "idle-rss-kib " << BenchMemory::residentKiB() << '\n';
    clock->start();
    for (const QString &url : urls)
        engine->enqueue(url, QStringLiteral("bench"), 0, {}, {}, {});
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        QTextStream(stderr) << "usage: bench_downloads <folder> <url>...\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QStringList urls;
    for (int i = 2; i < argc; ++i)
        urls << QString::fromLocal8Bit(argv[i]);
    DownloadRepository engine(nullptr);
    engine.setQueueFilePath(folder + QStringLiteral("/download_queue.json"));
    engine.setDocumentsDirectory(folder);

    QElapsedTimer clock;
    int rc = 0;
    QSet<QString> done;
    QObject::connect(&engine, &DownloadRepository::tasksChanged, &app, [&](const QList<DownloadTask> &tasks) {
        for (const DownloadTask &task : tasks) {
            if (!urls.contains(task.url()) || done.contains(task.url()))
                continue;
            if (task.status() != DownloadTaskStatus::completed && task.status() != DownloadTaskStatus::error)
                continue;
            done.insert(task.url());
            QTextStream(stdout) << "url " << task.url() << "\nbytes " << task.receivedBytes() << "\nstatus "
                                << downloadTaskStatusName(task.status()) << "\nfile " << task.filePath() << '\n';
            if (task.status() != DownloadTaskStatus::completed)
                rc = 1;
        }
        if (done.size() == urls.size()) {
            QTextStream(stdout) << "engine-seconds " << double(clock.nsecsElapsed()) / 1e9 << '\n'
                                << "peak-rss-kib " << BenchMemory::peakResidentKiB() << '\n';
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        }
    });
    QTimer::singleShot(0, &app, [&] { startAll(&engine, urls, &clock); });
    app.exec();
    return rc;
}
