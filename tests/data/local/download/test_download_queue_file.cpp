/*
 * Checks the queue file on real files in a temporary folder that is made anew for each test. Most
 * tests plant bytes with writeAll() or save(), then compare what load() returns, the error text
 * and the bytes left at the queue path and at the path of the kept bad copy. The last test runs a
 * separate writer process, kills it again and again, and checks that the file holds one whole
 * version each time.
 */
#include "data/local/download_queue_file.h"
#include "queue_versions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>
#include <thread>

using Status = DownloadTaskStatus;

namespace {
// Each round starts a new process and waits up to about 10 ms before the kill, so this number sets
// both the running time and the chance of landing inside a save.
constexpr int kKills = 200;

// A file that cannot be opened gives the same empty array as an empty file. Use QFile::exists() as
// well where the difference matters.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes around DownloadQueueFile, so a test can plant damaged content. The folder must exist
// already. The file is closed on return, before the caller loads it.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
} // namespace

class TestDownloadQueueFile : public QObject
{
    Q_OBJECT

private:
    // Assigning a new folder deletes the one before it with its contents, so no test sees files
    // left by another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Valid only after init() has made the folder.
    QString path() const { return m_dir->filePath(QStringLiteral("download_queue.json")); }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // Compares paths only. These objects point at the real application folder, not at the
    // temporary one, so load() and save() must not be called on them here.
    void defaultPathIsInTheApplicationSupportFolder()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(!folder.isEmpty());
        QCOMPARE(DownloadQueueFile::defaultPath(), folder + QStringLiteral("/download_queue.json"));
        QCOMPARE(DownloadQueueFile().path(), DownloadQueueFile::defaultPath());
        QCOMPARE(DownloadQueueFile().badPath(), folder + QStringLiteral("/download_queue.json.bad"));
    }

    // A queue that was never saved is not an error: no message is set, and loading creates neither
    // the queue file nor a bad copy.
    void missingFileIsAnEmptyQueue()
    {
        DownloadQueueFile file(path());
        QVERIFY(file.load().isEmpty());
        QCOMPARE(file.errorString(), QString());
        QVERIFY(!QFile::exists(file.badPath()));
        QVERIFY(!QFile::exists(path()));
    }

    void savedBytesAreCompactAndOrdered()
    {
        // The later task comes first in the list, so the test would fail if saving sorted by id or
        // date. The speed is set to show that it is not written.
        const DownloadTask newer({.id = QStringLiteral("2"),
                                  .url = QStringLiteral("https://dl.example/b.mkv"),
                                  .title = QStringLiteral("سریال"),
                                  .status = Status::paused,
                                  .receivedBytes = 10,
                                  .totalBytes = 20,
                                  .speedBytesPerSec = 99.0,
                                  .createdAt = QDateTime(QDate(2024, 5, 2), QTime(8, 0))});
        const DownloadTask older({.id = QStringLiteral("1"),
                                  .url = QStringLiteral("https://dl.example/a.mkv"),
                                  .postId = 5,
                                  .status = Status::completed,
                                  .createdAt = QDateTime(QDate(2024, 5, 1), QTime(7, 30, 0, 5))});
        DownloadQueueFile file(path());
        QVERIFY2(file.save({newer, older}), qPrintable(file.errorString()));
        QCOMPARE(file.errorString(), QString());
        // The tasks' dates are in local time and the file holds UTC, so the expected text is
        // computed here and does not depend on the machine's time zone.
        QCOMPARE(QString::fromUtf8(readAll(path())),
                 QStringLiteral(R"([{"id":"2","url":"https://dl.example/b.mkv","title":"سریال","postId":0,)"
                                R"("posterUrl":"","quality":"","sizeLabel":"","filePath":"","status":"paused",)"
                                R"("receivedBytes":10,"totalBytes":20,"createdAt":"%1"},)"
                                R"({"id":"1","url":"https://dl.example/a.mkv","title":"","postId":5,)"
                                R"("posterUrl":"","quality":"","sizeLabel":"","filePath":"","status":"completed",)"
                                R"("receivedBytes":0,"totalBytes":0,"createdAt":"%2"}])")
                     .arg(newer.createdAt().toUTC().toString(Qt::ISODateWithMs),
                          older.createdAt().toUTC().toString(Qt::ISODateWithMs)));

        // A new object has to get its list from the disk. The speed comes back as 0 because it was
        // left out of the file.
        const QList<DownloadTask> read = DownloadQueueFile(path()).load();
        QCOMPARE(read, QList<DownloadTask>({newer.copyWith({.speedBytesPerSec = 0.0}), older}));
    }

    // What one load reads, a save and a second load keep, field for field.
    void loadSaveLoad_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QDateTime>("createdAt");
        // In UTC this moment is 13:59:59 on 1 January 10000. It is expected back as the last
        // millisecond of 9999, which still has a four-digit year.
        QTest::newRow("date past year 9999 in local time")
            << QByteArray(R"([{"id":"1","createdAt":"9999-12-31T23:59:59-14:00","status":"paused"}])")
            << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
        // 02:30 at two hours ahead of UTC is 00:30 UTC, and the 250 milliseconds must survive.
        QTest::newRow("date with an offset")
            << QByteArray(R"([{"id":"1","createdAt":"2024-10-27T02:30:00.250+02:00","totalBytes":9}])")
            << QDateTime(QDate(2024, 10, 27), QTime(0, 30, 0, 250), Qt::UTC);
    }
    void loadSaveLoad()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QDateTime, createdAt);
        QVERIFY(writeAll(path(), bytes));
        DownloadQueueFile file(path());
        const QList<DownloadTask> first = file.load();
        // Checked before front(), which needs a non-empty list. QCOMPARE leaves the test when it
        // fails.
        QCOMPARE(first.size(), 1);
        // QDateTime compares moments in time, so the loaded date may be in another time zone and
        // still be equal.
        QCOMPARE(first.front().createdAt(), createdAt);
        QVERIFY2(file.save(first), qPrintable(file.errorString()));
        QCOMPARE(DownloadQueueFile(path()).load(), first);
    }

    void emptyQueue()
    {
        DownloadQueueFile file(path());
        QVERIFY(file.save({}));
        // An empty queue is two bytes, not an empty file: badFileIsKept() expects a file of no
        // bytes to be a parse error.
        QCOMPARE(readAll(path()), QByteArray("[]"));
        QVERIFY(file.load().isEmpty());
        QCOMPARE(file.errorString(), QString());
    }

    // The queue is owner-only when made, and an older file left readable by others is narrowed.
    void queueIsOwnerOnly()
    {
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // On Unix, permissions() reports the current user's rights in the User flags beside the
        // Owner ones. They are masked out below so that owner, group and others alone are
        // compared.
        const QFileDevice::Permissions mine = QFileDevice::ReadUser | QFileDevice::WriteUser;
        DownloadQueueFile file(path());
        QVERIFY(file.save({}));
        QCOMPARE(QFile::permissions(path()) & ~mine, ownerOnly);
        QVERIFY(QFile::setPermissions(path(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(file.save(queueVersion(1)));
        QCOMPARE(QFile::permissions(path()) & ~mine, ownerOnly);
    }

    void saveCreatesTheFolder()
    {
        // Neither a nor b exists yet, so the save has to make two levels of folders.
        const QString nested = m_dir->filePath(QStringLiteral("a/b/download_queue.json"));
        DownloadQueueFile file(nested);
        QVERIFY2(file.save(queueVersion(1)), qPrintable(file.errorString()));
        QCOMPARE(DownloadQueueFile(nested).load(), queueVersion(1));
    }

    void saveFailureIsReported()
    {
        // The folder would have to be made inside a plain file.
        QVERIFY(writeAll(m_dir->filePath(QStringLiteral("plain")), "x"));
        DownloadQueueFile file(m_dir->filePath(QStringLiteral("plain/download_queue.json")));
        QVERIFY(!file.save(queueVersion(1)));
        QVERIFY(!file.errorString().isEmpty());
    }

    void badFileIsKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // part of errorString()
        QTest::newRow("not JSON") << QByteArray("not json") << "parse error";
        QTest::newRow("cut short") << QByteArray("[{\"id\":\"1\",\"url\":\"https://dl.e") << "parse error";
        QTest::newRow("empty file") << QByteArray() << "parse error";
        QTest::newRow("invalid UTF-8") << QByteArray("[{\"title\":\"\xff\"}]") << "parse error";
        QTest::newRow("an object") << QByteArray(R"({"id":"1"})") << "queue: expected list, found object";
        QTest::newRow("a number in the list") << QByteArray("[1]") << "[0]: expected object, found int";
        // The first record is valid, yet the whole list is refused. The index in the message
        // counts from zero, so [1] is the second record.
        QTest::newRow("one wrong-typed record")
            << QByteArray(R"([{"id":"1","status":"completed"},{"id":"2","receivedBytes":"12"}])")
            << "[1].receivedBytes: expected int, found string";
    }
    void badFileIsKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(writeAll(path(), bytes));

        DownloadQueueFile file(path());
        QVERIFY(file.load().isEmpty());
        QVERIFY2(file.errorString().contains(reason), qPrintable(file.errorString()));
        // Loading moves the bad file instead of copying it: the queue path is free afterwards and
        // the bytes are found unchanged at badPath().
        QVERIFY(!QFile::exists(path()));
        QCOMPARE(readAll(file.badPath()), bytes);

        // The empty list takes its place; the kept copy stays as it is.
        QVERIFY(file.save({}));
        QCOMPARE(readAll(path()), QByteArray("[]"));
        QVERIFY(file.load().isEmpty());
        QCOMPARE(file.errorString(), QString());
        QCOMPARE(readAll(file.badPath()), bytes);
    }

    // There is room for one bad copy only, so the latest damaged file takes the place of an
    // earlier one.
    void newerBadFileReplacesTheKeptOne()
    {
        DownloadQueueFile file(path());
        QVERIFY(writeAll(file.badPath(), "older"));
        QVERIFY(writeAll(path(), "newer"));
        QVERIFY(file.load().isEmpty());
        QCOMPARE(readAll(file.badPath()), QByteArray("newer"));
        QVERIFY(!QFile::exists(path()));
    }

    void unreadableFileIsKept()
    {
        // A folder in the file's place cannot be read, even by root.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("download_queue.json/inside")));
        DownloadQueueFile file(path());
        QVERIFY(file.load().isEmpty());
        QVERIFY(!file.errorString().isEmpty());
        // The folder is moved as a whole, with what is inside it. That frees the path for the save
        // that follows.
        QVERIFY(QFileInfo(file.badPath() + QStringLiteral("/inside")).isDir());
        QVERIFY2(file.save(queueVersion(1)), qPrintable(file.errorString()));
        QCOMPARE(file.load(), queueVersion(1));
    }

    void badFileThatCannotBeKeptIsNotOverwritten()
    {
        DownloadQueueFile file(path());
        // A non-empty folder in the way of the kept copy: the move fails.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("download_queue.json.bad/inside")));
        QVERIFY(writeAll(path(), "damaged"));
        QVERIFY(file.load().isEmpty());
        QVERIFY2(file.errorString().contains(QStringLiteral("could not keep it")), qPrintable(file.errorString()));

        // load() gave an empty list, and saving that list now would destroy the only copy of the
        // damaged bytes. The save has to fail and leave them as they are.
        QVERIFY(!file.save({}));
        QVERIFY(!file.errorString().isEmpty());
        QCOMPARE(readAll(path()), QByteArray("damaged"));

        // Once the way is clear, the next save keeps the file first.
        QVERIFY(QDir(file.badPath()).removeRecursively());
        QVERIFY2(file.save(queueVersion(1)), qPrintable(file.errorString()));
        QCOMPARE(readAll(file.badPath()), QByteArray("damaged"));
        QCOMPARE(DownloadQueueFile(path()).load(), queueVersion(1));
    }

    // A writer killed at random moments: the file always parses and holds the version that
    // was written before the kill or the one being written at that moment.
    void survivesKill9()
    {
        DownloadQueueFile file(path());
        // The first writer may be killed before it has saved anything. Version 0 must then be
        // there to be found.
        QVERIFY(file.save(queueVersion(0)));
        // The version known to be in the file. The next writer starts one above it.
        qint64 current = 0;
        // The seed goes into the failure messages, so the same series of delays can be set up
        // again, though the moment a kill lands still depends on the machine.
        const quint32 seed = QRandomGenerator::system()->generate();
        QRandomGenerator random(seed);
        const QString where = QStringLiteral("seed %1, kill %2");

        for (int kill = 0; kill < kKills; ++kill) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(VELMORA_QUEUE_WRITER), {path(), QString::number(current + 1)});
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
            // The first announcement: the loop is running.
            QVERIFY2(writer.waitForReadyRead(10000), qPrintable(where.arg(seed).arg(kill)));
            // Waits from 0 to 9999 microseconds, so the kill can come before, during or between
            // saves.
            std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(10000)));
            // SIGKILL cannot be caught, so the writer gets no chance to finish or tidy up. The
            // leading :: is needed because the loop variable hides the function.
            QCOMPARE(::kill(pid_t(writer.processId()), SIGKILL), 0);
            QVERIFY(writer.waitForFinished(10000));
            // A writer that returns a code of its own, such as 2 for a failed save, ends with
            // NormalExit and must not count as killed.
            QVERIFY2(writer.exitStatus() == QProcess::CrashExit,
                     qPrintable(where.arg(seed).arg(kill)
                                + QStringLiteral(": the writer stopped by itself with %1").arg(writer.exitCode())));

            const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
            // The text after the last newline is empty: every announcement is one whole write.
            QVERIFY(lines.size() >= 2 && lines.last().isEmpty());
            // Output "7\n8\n" splits into "7", "8" and an empty text, so the last announcement is
            // the second from the end: 8.
            const qint64 announced = lines.at(lines.size() - 2).toLongLong();
            QVERIFY(announced > current);

            QList<DownloadTask> read;
            try {
                // Decodes the bytes directly because load() would move a bad file away and return
                // an empty list. Here the exception text ends up in the failure message.
                read = DownloadQueueFile::decode(readAll(path()));
            } catch (const JsonTypeError &e) {
                QFAIL(qPrintable(where.arg(seed).arg(kill) + QStringLiteral(": ") + e.text()));
            }
            // With 8 announced last, the file holds 8 if that save took effect and 7 if not. In
            // the second case the next writer announces 8 again.
            if (read == queueVersion(announced))
                current = announced;
            else if (read == queueVersion(announced - 1))
                current = announced - 1;
            else
                QFAIL(qPrintable(
                    where.arg(seed).arg(kill)
                    + QStringLiteral(": the file holds neither version %1 nor %2").arg(announced - 1).arg(announced)));
        }
        // In no round may a file have been set aside as damaged.
        QVERIFY(!QFile::exists(file.badPath()));
    }
};

// Runs the tests with a QCoreApplication and no display. The include after it brings in the code
// moc generates for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDownloadQueueFile)
#include "test_download_queue_file.moc"
