// The download engine against a real HTTP server (nginx on 127.0.0.1): whole files, byte
// range resumes, a quick pause and resume, stops in the middle of a fast transfer, the
// order of progress and completion, and the concurrency limit.
#include "download_fixture.h"
#include "nginx_server.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <cstring>

using S = DownloadTaskStatus;

namespace {
// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 residentKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
// The peak resident size starts again from the current one.
void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    QVERIFY(refs.open(QIODevice::WriteOnly));
    QCOMPARE(refs.write("5"), qint64(1));
}
} // namespace

class TestDownloadNginx : public QObject
{
    Q_OBJECT

    QTemporaryDir m_site;
    std::unique_ptr<NginxServer> m_nginx;
    std::unique_ptr<DownloadFixture> f;
    const qsizetype bigSize = 3 * 1024 * 1024 + 123;
    QByteArray m_bigSha;
    // Large enough that a stop lands in the middle of it at full loopback speed.
    const qsizetype fastSize = 128 * 1024 * 1024;
    QByteArray m_fastSha;

    QString site(const QString &name) const { return m_site.filePath(name); }
    QString url(const QString &path) const { return m_nginx->url(path).toString(); }

    // Active ids of one snapshot.
    static QStringList activeIn(const QList<DownloadTask> &tasks)
    {
        QStringList ids;
        for (const DownloadTask &task : tasks)
            if (task.status() == S::active)
                ids << task.id();
        return ids;
    }
    static QList<QList<DownloadTask>> snapshots(const QSignalSpy &spy)
    {
        QList<QList<DownloadTask>> out;
        for (const auto &args : spy)
            out << args.at(0).value<QList<DownloadTask>>();
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(writeBytes(site("big.bin"), randomBytes(bigSize, 11)));
        m_bigSha = sha256Of(site("big.bin"));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(writeBytes(site(QStringLiteral("f%1.bin").arg(i)), randomBytes(300 * 1024, 20 + i)));
        {
            // One random MiB over and over, each copy stamped with its number, so a block
            // written twice or out of place changes the hash.
            QByteArray block = randomBytes(1024 * 1024, 5);
            QFile fast(site("fast.bin"));
            QVERIFY(fast.open(QIODevice::WriteOnly));
            for (qint64 i = 0; i < fastSize / block.size(); ++i) {
                std::memcpy(block.data(), &i, sizeof i);
                QCOMPARE(fast.write(block), block.size());
            }
        }
        m_fastSha = sha256Of(site("fast.bin"));
        m_nginx = std::make_unique<NginxServer>(m_site.path());
        QString error;
        QVERIFY2(m_nginx->start(&error), qPrintable(error));
    }
    void cleanupTestCase() { m_nginx.reset(); }
    void init() { f = std::make_unique<DownloadFixture>(); }
    void cleanup() { f.reset(); }

    void freshDownload()
    {
        f->started();
        const DownloadTask task = f->enqueue(url("/big.bin"));
        QVERIFY(f->waitFor(task.id(), S::completed));
        QCOMPARE(sha256Of(task.filePath()), m_bigSha);
        const DownloadTask done = f->task(task.id());
        QCOMPARE(done.receivedBytes(), bigSize);
        QCOMPARE(done.totalBytes(), bigSize);
        QVERIFY(m_nginx->accessLog().last().startsWith("/big.bin 200 - "));
    }

    void resumeWithRange()
    {
        const qsizetype partial = 1536 * 1024;
        const QString path = f->inFolder("big.bin");
        QVERIFY(writeBytes(path, fileBytes(site("big.bin")).left(partial)));
        const DownloadTask seeded = storedTask(url("/big.bin"), path, S::paused, partial, bigSize);
        f->seed({seeded});
        await(f->started().resume(seeded.id()));
        QVERIFY(f->waitFor(seeded.id(), S::completed));
        QCOMPARE(sha256Of(path), m_bigSha);
        QCOMPARE(m_nginx->accessLog().last(),
                 QStringLiteral("/big.bin 206 bytes=%1- %2").arg(partial).arg(bigSize - partial));
    }

    // The second run starts only after the first closed the file: one writer, whole file.
    void pauseThenResumeAtOnce()
    {
        auto &e = f->started();
        const DownloadTask task = f->enqueue(url("/slow/big.bin"));
        QVERIFY(QTest::qWaitFor([&] { return f->task(task.id()).receivedBytes() > 256 * 1024; }));
        await(e.pause(task.id()));
        QCOMPARE(f->status(task.id()), S::paused);
        QCOMPARE(f->task(task.id()).speedBytesPerSec(), 0.0);
        await(e.resume(task.id()));
        QVERIFY(f->waitFor(task.id(), S::completed, 20000));
        QCOMPARE(QFileInfo(task.filePath()).size(), bigSize);
        QCOMPARE(sha256Of(task.filePath()), m_bigSha);
        QVERIFY(m_nginx->accessLog().last().startsWith("/slow/big.bin 206 bytes="));
    }

    // Once pause or delete returns, or the engine is gone, the file is not written again,
    // and no late report of the stopped run shows the task moving or brings it back.
    void stopDuringFastTransfer_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::newRow("pause") << "pause";
        QTest::newRow("delete") << "delete";
        QTest::newRow("engine gone") << "engine";
    }
    void stopDuringFastTransfer()
    {
        QFETCH(QString, stop);
        auto &e = f->started();
        const DownloadTask task = f->enqueue(url("/fast.bin"));
        const QString path = task.filePath();
        // Stopped from the first report of bytes on disk, in an event of its own; an event
        // loop (not a polling wait) keeps that prompt.
        bool reported = false;
        bool stopped = false;
        QEventLoop loop;
        QObject::connect(&e, &DownloadRepository::tasksChanged, &e, [&](const QList<DownloadTask> &tasks) {
            for (const DownloadTask &t : tasks)
                if (t.id() == task.id() && t.receivedBytes() > 0 && !reported) {
                    reported = true;
                    QTimer::singleShot(0, [&] {
                        if (stop == QLatin1String("pause"))
                            await(f->engine->pause(task.id()));
                        else if (stop == QLatin1String("delete"))
                            await(f->engine->deleteTask(task.id()));
                        else
                            f->engine.reset();
                        stopped = true;
                        loop.quit();
                    });
                }
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(stopped);
        const qint64 onDisk = QFileInfo(path).size();
        if (stop == QLatin1String("delete")) {
            QVERIFY(!QFileInfo::exists(path));
        } else {
            QVERIFY2(onDisk > 0 && onDisk < fastSize, qPrintable(QString::number(onDisk)));
        }
        std::unique_ptr<QSignalSpy> later;
        if (f->engine)
            later = std::make_unique<QSignalSpy>(f->engine.get(), &DownloadRepository::tasksChanged);
        QTest::qWait(500);
        if (stop == QLatin1String("delete")) {
            QVERIFY(!QFileInfo::exists(path));
            QVERIFY(f->engine->tasks().isEmpty());
            QVERIFY(f->stored().isEmpty());
            for (const auto &list : snapshots(*later))
                QVERIFY(list.isEmpty());
            return;
        }
        QCOMPARE(QFileInfo(path).size(), onDisk);
        if (stop == QLatin1String("engine"))
            return;
        const DownloadTask paused = f->task(task.id());
        QCOMPARE(paused.status(), S::paused);
        QCOMPARE(paused.receivedBytes(), onDisk);
        QCOMPARE(paused.speedBytesPerSec(), 0.0);
        for (const auto &list : snapshots(*later))
            for (const DownloadTask &t : list)
                QVERIFY(t.status() == S::paused && t.receivedBytes() == onDisk && t.speedBytesPerSec() == 0.0);
        await(f->engine->resume(task.id()));
        QVERIFY(f->waitFor(task.id(), S::completed, 30000));
        QCOMPARE(sha256Of(path), m_fastSha);
    }

    // The reports of a fast run come before its completion and in order: the bytes never go
    // back, and nothing after the completed snapshot changes the task.
    void progressThenCompletion()
    {
        auto &e = f->started();
        QSignalSpy spy(&e, &DownloadRepository::tasksChanged);
        const DownloadTask task = f->enqueue(url("/fast.bin"));
        QVERIFY(f->waitFor(task.id(), S::completed, 30000));
        QTest::qWait(300);
        qint64 received = 0;
        bool completed = false;
        for (const auto &list : snapshots(spy)) {
            for (const DownloadTask &t : list) {
                if (t.id() != task.id())
                    continue;
                QVERIFY(t.receivedBytes() >= received);
                received = t.receivedBytes();
                if (completed) {
                    QCOMPARE(t.status(), S::completed);
                    QCOMPARE(t.receivedBytes(), fastSize);
                }
                completed = completed || t.status() == S::completed;
            }
        }
        QVERIFY(completed);
        const DownloadTask done = f->task(task.id());
        QCOMPARE(done.receivedBytes(), fastSize);
        QCOMPARE(done.totalBytes(), fastSize);
        QCOMPARE(done.speedBytesPerSec(), 0.0);
        QCOMPARE(f->stored().value(0).status(), S::completed);
        QCOMPARE(sha256Of(task.filePath()), m_fastSha);
    }

    // What the engine holds while files stream in stays bounded however far the disk falls
    // behind the network: the peak resident memory of this process, one file and four at
    // once, stays within 64 MiB of what it was before.
    void memoryStaysFlat_data()
    {
        QTest::addColumn<int>("files");
        QTest::newRow("one") << 1;
        QTest::newRow("four at once") << 4;
    }
    void memoryStaysFlat()
    {
        QFETCH(int, files);
        auto &e = f->started();
        QVERIFY(await(e.setMaxConcurrentDownloads(files)).isSuccess());
        const qint64 before = residentKiB("VmRSS");
        resetPeakResident();
        QStringList ids;
        for (int i = 0; i < files; ++i)
            ids << f->enqueue(url(QStringLiteral("/fast.bin?%1").arg(i))).id();
        for (const QString &id : std::as_const(ids))
            QVERIFY(f->waitFor(id, S::completed, 60000));
        const qint64 peak = residentKiB("VmHWM");
        qInfo("resident before %lld KiB, peak %lld KiB", before, peak);
        QCOMPARE_LE(peak - before, qint64(64) * 1024);
        for (const QString &id : std::as_const(ids))
            QCOMPARE(sha256Of(f->task(id).filePath()), m_fastSha);
    }

    void limitTwoOverFive()
    {
        auto &e = f->started();
        QVERIFY(await(e.setMaxConcurrentDownloads(2)).isSuccess());
        QSignalSpy spy(&e, &DownloadRepository::tasksChanged);
        QStringList ids;
        for (int i = 1; i <= 5; ++i)
            ids << f->enqueue(url(QStringLiteral("/slow/f%1.bin").arg(i))).id();
        for (const QString &id : ids)
            QVERIFY(f->waitFor(id, S::completed, 20000));

        QStringList startOrder;
        for (const auto &list : snapshots(spy)) {
            const QStringList active = activeIn(list);
            QVERIFY2(active.size() <= 2, qPrintable(active.join(' ')));
            for (const QString &id : active)
                if (!startOrder.contains(id))
                    startOrder << id;
        }
        // The first two take the free slots; after that the newest queued task goes first.
        QCOMPARE(startOrder, (QStringList{ids[0], ids[1], ids[4], ids[3], ids[2]}));
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(sha256Of(f->task(ids[i - 1]).filePath()), sha256Of(site(QStringLiteral("f%1.bin").arg(i))));
    }

    void loweringTheLimitStopsNothing()
    {
        auto &e = f->started();
        QVERIFY(await(e.setMaxConcurrentDownloads(3)).isSuccess());
        QStringList running;
        for (int i = 1; i <= 3; ++i)
            running << f->enqueue(url(QStringLiteral("/slow/f%1.bin").arg(i))).id();
        QCOMPARE(activeIn(e.tasks()).size(), 3);
        QSignalSpy spy(&e, &DownloadRepository::tasksChanged);
        QVERIFY(await(e.setMaxConcurrentDownloads(1)).isSuccess());
        const QString waiting = f->enqueue(url("/slow/f4.bin")).id();
        QCOMPARE(f->status(waiting), S::queued);
        QCOMPARE(activeIn(e.tasks()).size(), 3);
        QVERIFY(f->waitFor(waiting, S::completed, 20000));
        for (const QString &id : running)
            QCOMPARE(f->status(id), S::completed);
        for (const auto &list : snapshots(spy)) {
            const QStringList active = activeIn(list);
            QVERIFY(!active.contains(waiting) || active.size() == 1);
            for (const DownloadTask &task : list)
                QVERIFY(task.status() != S::paused && task.status() != S::error);
        }
    }
};

QTEST_GUILESS_MAIN(TestDownloadNginx)
#include "test_download_nginx.moc"
