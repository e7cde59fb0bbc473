// Downloads one URL with the download engine into a folder and prints the wall time.
//   bench_downloads <url> <folder>
#include "repository/download_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: bench_downloads <url> <folder>\n";
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    DownloadRepository engine(nullptr);
    engine.setQueueFilePath(folder + QStringLiteral("/download_queue.json"));
    engine.setDocumentsDirectory(folder);

    QElapsedTimer clock;
    int rc = 1;
    QObject::connect(&engine, &DownloadRepository::tasksChanged, &app, [&](const QList<DownloadTask> &tasks) {
        for (const DownloadTask &task : tasks) {
            if (task.url() != url)
                continue;
            if (task.status() == DownloadTaskStatus::completed || task.status() == DownloadTaskStatus::error) {
                const double seconds = double(clock.nsecsElapsed()) / 1e9;
                QTextStream(stdout) << "engine-seconds " << seconds << "\nbytes " << task.receivedBytes() << "\nstatus "
                                    << downloadTaskStatusName(task.status()) << "\nfile " << task.filePath() << '\n';
                rc = task.status() == DownloadTaskStatus::completed ? 0 : 1;
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
            }
        }
    });
    QTimer::singleShot(0, &app, [&] {
        clock.start();
        engine.enqueue(url, QStringLiteral("bench"), 0, {}, {}, {});
    });
    app.exec();
    return rc;
}
