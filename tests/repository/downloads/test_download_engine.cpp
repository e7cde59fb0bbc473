// The download engine against a misbehaving local HTTP server, plus its pure rules:
// file names, speed sampling, the answer rules, enqueue reuse, init and delete.
#include "download_fixture.h"
#include "fault_server.h"
#include "repository/downloads/content_range.h"
#include "repository/downloads/download_file_names.h"
#include "repository/downloads/download_transfer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>

using S = DownloadTaskStatus;
using Samples = QList<QPair<qint64, qint64>>; // (ms, received)
// Makes the status usable as a QTest column and in QFETCH.
Q_DECLARE_METATYPE(DownloadTaskStatus)

namespace {
// The engine's log lines, where it gives the reason a run failed.
QStringList s_downloadLog;
// The handler that was installed before collectDownloadLog(), which passes messages on to it;
// cleanupTestCase() puts it back.
QtMessageHandler s_previousHandler = nullptr;

void collectDownloadLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category may be null, so it is tested before the comparison. The text is kept without
    // the category name, which is why loggedFailure() can match from the start of a line.
    if (context.category && QByteArrayView(context.category) == "velmora.downloads")
        s_downloadLog << message;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// The reason logged for the last failed run of a task; empty when none was.
QString loggedFailure(const QString &id)
{
    // The id is part of the prefix, so other tasks' failures do not match. The search runs from
    // the newest line back, which gives the last run's reason when a task has failed more than
    // once.
    const QString prefix = QStringLiteral("download ") + id + QStringLiteral(" failed: ");
    for (auto it = s_downloadLog.crbegin(); it != s_downloadLog.crend(); ++it)
        if (it->startsWith(prefix))
            return it->mid(prefix.size());
    return QString();
}
} // namespace

// Each test, and each row of a data-driven one, runs between init() and cleanup() with its own
// fixture and fault server. The tests compare three views of a download: the engine's task, the
// queue stored on disk and the bytes of the file.
class TestDownloadEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<DownloadFixture> f;
    std::unique_ptr<FaultServer> server;
    // 307,200 bytes, far more than the 1,000-byte pieces of /hold.bin and /part-range.bin, so a
    // partial file cannot pass for a whole one. Half of it is 153,600 bytes, the size the
    // /close-half.bin tests expect.
    QByteArray body = randomBytes(300 * 1024, 7);

private slots:
    void initTestCase()
    {
        // Messages filtered out by the category rules do not reach a message handler, so the info
        // level is switched on explicitly.
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.downloads.info=true"));
        s_previousHandler = qInstallMessageHandler(collectDownloadLog);
    }
    void cleanupTestCase() { qInstallMessageHandler(s_previousHandler); }

    void init()
    {
        // The log is a static that outlives a test, so lines of the previous one are dropped here.
        s_downloadLog.clear();
        f = std::make_unique<DownloadFixture>();
        server = std::make_unique<FaultServer>(body);
        QVERIFY(server->start());
    }
    void cleanup()
    {
        // The fixture goes before the server, so that a transfer still running at the end of a
        // test does not meet a server being destroyed.
        f.reset();
        server.reset();
    }

    // The name is the last non-empty segment of the path, decoded, with unwanted characters turned
    // into underscores and the length held to 255 bytes. When nothing usable is left, it is
    // "download".
    void fileNames_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        const QString longLatin(300, QLatin1Char('a'));
        const QString longPersian(200, QChar(0x0641));
        // The query and the fragment are not part of the path, so both go, and %20 becomes a
        // space.
        QTest::newRow("percent-encoded, query") << "http://h/v/Film%20Name.mkv?x=1#top"
                                                << "Film Name.mkv";
        QTest::newRow("only /") << "http://h/"
                                << "download";
        QTest::newRow("no path") << "http://h"
                                 << "download";
        QTest::newRow("folder/") << "http://h/a/folder/"
                                 << "folder";
        // Decoding %2F would put a separator into the name and turn one file into a folder and a
        // file, so such a segment keeps its encoding.
        QTest::newRow("encoded slash stays") << "http://h/a/a%2Fb.mkv"
                                             << "a%2Fb.mkv";
        QTest::newRow("traversal stays one name") << "http://h/%2F..%2Fetc%2Fpasswd"
                                                  << "%2F..%2Fetc%2Fpasswd";
        // A dot segment names a folder rather than a file. The result is the fallback, not "..",
        // and not the "a" before it either.
        QTest::newRow("..") << "http://h/a/.."
                            << "download";
        QTest::newRow("../") << "http://h/a/../"
                             << "download";
        QTest::newRow(".") << "http://h/a/."
                           << "download";
        // %2E%2E is ".." once decoded, so the dot check has to see the decoded name.
        QTest::newRow("encoded ..") << "http://h/a/%2E%2E"
                                    << "download";
        QTest::newRow("NUL") << "http://h/x%00y.mkv"
                             << "x_y.mkv";
        // The line feed, the unit separator and the delete character each become one underscore:
        // two before "name" and one after it.
        QTest::newRow("control") << "http://h/%0A%1Fname%7F.txt"
                                 << "__name_.txt";
        // After a right-to-left override, "vkm.exe" is displayed as "exe.mkv", so a program would
        // look like a video. The underscore keeps the shown name equal to the real one.
        QTest::newRow("right-to-left override") << "http://h/%E2%80%AEvkm.exe"
                                                << "_vkm.exe";
        // The eight encoded characters are U+202A to U+202D and U+2066 to U+2069; the row above
        // has U+202E. Each is replaced by its own underscore, so eight of them remain between and
        // after the letters.
        QTest::newRow("every bidirectional control")
            << "http://h/a%E2%80%AAb%E2%80%ABc%E2%80%ACd%E2%80%ADe%E2%81%A6f%E2%81%A7g%E2%81%A8h%E2%81%A9.mkv"
            << "a_b_c_d_e_f_g_h_.mkv";
        // U+200E, U+200F and U+061C are invisible and affect the direction of the text around
        // them.
        QTest::newRow("marks of direction") << "http://h/a%E2%80%8Eb%E2%80%8Fc%D8%9Cd.mkv"
                                            << "a_b_c_d.mkv";
        QTest::newRow("hidden mark before the extension") << "http://h/clip%E2%80%8F.mp4"
                                                          << "clip_.mp4";
        // On Unix a leading dot would hide the downloaded file from ordinary listings.
        QTest::newRow("leading dot") << "http://h/.bashrc"
                                     << "_bashrc";
        QTest::newRow("leading colon") << "http://h/a/:clip.mp4"
                                       << "_clip.mp4";
        // F0 opens a four-byte UTF-8 sequence and nothing follows it, so there is no character to
        // decode. The name keeps the text "%F0" instead of a replacement character.
        QTest::newRow("cut sequence alone stays encoded") << "http://h/a/%F0"
                                                          << "%F0";
        // D9 opens a two-byte sequence whose second byte is missing, here after a readable start.
        QTest::newRow("cut sequence at the end stays encoded") << "http://h/a/movie.mkv%D9"
                                                               << "movie.mkv%D9";
        QTest::newRow("byte-order mark alone") << "http://h/a/%EF%BB%BF"
                                               << "download";
        QTest::newRow("dot inside stays") << "http://h/a.b.mkv"
                                          << "a.b.mkv";
        // The byte FF does not occur in valid UTF-8.
        QTest::newRow("not UTF-8 stays encoded") << "http://h/%FF.bin"
                                                 << "%FF.bin";
        QTest::newRow("Persian") << "http://h/%D9%81%DB%8C%D9%84%D9%85.mkv" << QString::fromUtf8("فیلم.mkv");
        // The stem is cut and the extension kept: 251 letters and the 4 bytes of ".mkv" make
        // exactly 255.
        QTest::newRow("300 bytes latin") << "http://h/" + longLatin + ".mkv" << QString(251, QLatin1Char('a')) + ".mkv";
        // U+0641 takes two bytes in UTF-8. 125 letters and ".mkv" make 254 bytes, and one more
        // letter would make 256, so the cut falls between characters and one byte is left unused.
        QTest::newRow("400 bytes Persian")
            << "http://h/" + QString::fromLatin1(longPersian.toUtf8().toPercentEncoding()) + ".mkv"
            << QString(125, QChar(0x0641)) + ".mkv";
        // With no extension to keep, the stem may use all 255 bytes.
        QTest::newRow("long, no extension") << "http://h/" + longLatin << QString(255, QLatin1Char('a'));
    }
    void fileNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        const QString got = DownloadFileNames::fromUrl(url);
        QCOMPARE(got, name);
        // The size is taken in UTF-8 bytes, since Linux file systems commonly limit a name by
        // bytes and not by characters.
        QVERIFY(got.toUtf8().size() <= 255);
    }

    // Names must be free both among the engine's tasks and among files it did not create.
    // Colliding names get a number before the extension.
    void uniqueNames()
    {
        auto &e = f->started();
        Q_UNUSED(e);
        // No task owns this file, so the disk itself must be looked at when a name is chosen.
        QVERIFY(writeBytes(f->inFolder(QStringLiteral("Own.mkv")), "the user's own file"));
        // The paths are read from the tasks that enqueue returns, so these addresses need no
        // server that answers.
        const QString dead = QStringLiteral("http://127.0.0.1:1/");
        const DownloadTask first = f->enqueue(dead + "a/Film.mkv");
        const DownloadTask second = f->enqueue(dead + "b/Film.mkv");
        const DownloadTask third = f->enqueue(dead + "c/Film.mkv?x");
        const DownloadTask own = f->enqueue(dead + "Own.mkv");
        // A leading ":" would be a resource path to QDir, a name that decodes to nothing " (1)".
        const DownloadTask colon = f->enqueue(dead + "a/:clip.mp4");
        const DownloadTask mark = f->enqueue(dead + "a/%EF%BB%BF");
        QCOMPARE(first.filePath(), f->inFolder("Film.mkv"));
        QCOMPARE(colon.filePath(), f->inFolder("_clip.mp4"));
        QCOMPARE(mark.filePath(), f->inFolder("download"));
        // Three different addresses end in Film.mkv, the third after its query is dropped, so the
        // number rises to 1 and then 2.
        QCOMPARE(second.filePath(), f->inFolder("Film (1).mkv"));
        QCOMPARE(third.filePath(), f->inFolder("Film (2).mkv"));
        QCOMPARE(own.filePath(), f->inFolder("Own (1).mkv"));
        // The user's file is compared after the run has settled, so the check also covers what the
        // run does to the disk.
        QVERIFY(f->waitSettled(own.id()));
        QCOMPARE(fileBytes(f->inFolder("Own.mkv")), QByteArray("the user's own file"));
    }

    // A record stored without a path gets a free one when its run starts.
    void pathChosenAtRunStart()
    {
        const QByteArray own = "someone else's file";
        QVERIFY(writeBytes(f->inFolder("file.bin"), own));
        // The empty path stands for a record whose place was not chosen yet. As file.bin is taken,
        // the run has to choose "file (1).bin" and store it in the task.
        const DownloadTask seeded = storedTask(server->url("/file.bin").toString(), QString(), S::paused);
        f->seed({seeded});
        auto &e = f->started();
        await(e.resume(seeded.id()));
        // The awaited resume says that the request was accepted; the download itself finishes
        // later.
        QVERIFY(f->waitSettled(seeded.id()));
        QCOMPARE(f->status(seeded.id()), S::completed);
        QCOMPARE(f->task(seeded.id()).filePath(), f->inFolder("file (1).bin"));
        QCOMPARE(fileBytes(f->inFolder("file (1).bin")), body);
        QCOMPARE(fileBytes(f->inFolder("file.bin")), own);
    }

    // Each row is a series of updateSpeed() calls, and the expected speed is what the last call
    // returns.
    void speed_data()
    {
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<double>("speed");
        using L = Samples;
        // One sample has no interval to measure. The 5,000 bytes, such as those already on disk at
        // a resume, must not count as speed.
        QTest::newRow("first sample") << L{{0, 5000}} << 0.0;
        // 400,000 bytes in 0.4 s are 1,000,000 bytes per second, taken whole because there is no
        // earlier speed to smooth with.
        QTest::newRow("400 ms, 400000 bytes") << L{{0, 0}, {400, 400000}} << 1e6;
        // The second interval brings 200,000 bytes in 0.4 s, or 500,000 per second. Weighted 0.65
        // for the old speed and 0.35 for the new one, the result is 825,000.
        QTest::newRow("smoothed next") << L{{0, 0}, {400, 400000}, {800, 600000}} << 0.65 * 1e6 + 0.35 * 500000;
        // The last sample comes 100 ms after the one before, too soon to measure, so the earlier
        // speed is returned although 500,000 bytes arrived.
        QTest::newRow("under 400 ms keeps") << L{{0, 0}, {400, 400000}, {500, 900000}} << 1e6;
        QTest::newRow("under 400 ms from start") << L{{0, 0}, {399, 400000}} << 0.0;
        // An old speed of 0 is not smoothed: the result is the full 1,000,000 of the second
        // interval, where weighting would give 350,000.
        QTest::newRow("zero old takes instant") << L{{0, 0}, {400, 0}, {800, 400000}} << 1e6;
        // The count falls from 1,000 to 0, as when a file is started over; the plain quotient
        // would be -2,500 per second.
        QTest::newRow("negative is 0") << L{{0, 1000}, {400, 0}} << 0.0;
    }
    void speed()
    {
        QFETCH(Samples, samples);
        QFETCH(double, speed);
        // updateSpeed() keeps its state in this optional, which starts empty and is handed from
        // call to call.
        std::optional<SpeedSample> sample;
        // A value no row expects, so a series without samples could not pass.
        double got = -1;
        for (const auto &[ms, received] : samples)
            got = updateSpeed(sample, received, ms);
        QCOMPARE(got, speed);
    }

    // The answer rules alone: status, Content-Range and length against the request.
    void rangeVerdicts_data()
    {
        // In the rows, a length of -1 means no Content-Length, a stored total of 0 means the size
        // is unknown, and restarted says that this run has already begun anew once.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("storedTotal");
        QTest::addColumn<bool>("restarted");
        // The kind travels as an int, so the verdict's enum needs no registration as a meta type.
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("writeFrom");
        QTest::addColumn<qint64>("total");
        using V = RangeVerdict;
        QTest::newRow("whole file") << 200 << QByteArray() << qint64(500) << qint64(0) << qint64(0) << false
                                    << int(V::Write) << qint64(0) << qint64(500);
        // A 200 carries the file from its first byte, so the 100 bytes held are overwritten from 0
        // and not appended to.
        QTest::newRow("range ignored: written anew") << 200 << QByteArray() << qint64(500) << qint64(100) << qint64(500)
                                                     << false << int(V::Write) << qint64(0) << qint64(500);
        // Both ends of a Content-Range count: 100 to 499 are 400 bytes, which fits the length, and
        // the first is the asked offset.
        QTest::newRow("resumed") << 206 << QByteArray("bytes 100-499/500") << qint64(400) << qint64(100) << qint64(500)
                                 << false << int(V::Write) << qint64(100) << qint64(500);
        // Neither the "*" nor the missing length tells a size, so the 500 known from before stays.
        QTest::newRow("no length keeps the stored size")
            << 206 << QByteArray("bytes 100-499/*") << qint64(-1) << qint64(100) << qint64(500) << false
            << int(V::Write) << qint64(100) << qint64(500);
        // Bytes from 0 written at offset 100 would corrupt the file, so an answer that starts
        // elsewhere fails the run.
        QTest::newRow("starts elsewhere") << 206 << QByteArray("bytes 0-499/500") << qint64(500) << qint64(100)
                                          << qint64(500) << false << int(V::Fail) << qint64(0) << qint64(0);
        QTest::newRow("unreadable range") << 206 << QByteArray("bytes x-y/500") << qint64(400) << qint64(100)
                                          << qint64(500) << false << int(V::Fail) << qint64(0) << qint64(0);
        // The size went from 500 to 600, so the 100 bytes held belong to another file and the
        // download begins anew.
        QTest::newRow("changed file") << 206 << QByteArray("bytes 100-599/600") << qint64(500) << qint64(100)
                                      << qint64(500) << false << int(V::Restart) << qint64(0) << qint64(0);
        // The same answer after a restart is accepted with the new total. Restarting again could
        // go on without end for a file whose size keeps changing.
        QTest::newRow("changed again after a restart")
            << 206 << QByteArray("bytes 100-599/600") << qint64(500) << qint64(100) << qint64(500) << true
            << int(V::Write) << qint64(100) << qint64(600);
        // A 416 for a range that starts at byte 500 of a 500-byte file means that nothing is left
        // to fetch.
        QTest::newRow("already complete") << 416 << QByteArray("bytes */500") << qint64(0) << qint64(500) << qint64(500)
                                          << false << int(V::AlreadyWhole) << qint64(0) << qint64(0);
        // The server's file has 900 bytes and 500 are held, so the refusal does not show that the
        // file is whole.
        QTest::newRow("416 of another size") << 416 << QByteArray("bytes */900") << qint64(0) << qint64(500)
                                             << qint64(500) << false << int(V::Fail) << qint64(0) << qint64(0);
        // The length of 100 covers just this part; the total of 1,000 comes from the
        // Content-Range.
        QTest::newRow("part of the file: the total stays the whole")
            << 206 << QByteArray("bytes 0-99/1000") << qint64(100) << qint64(0) << qint64(0) << false << int(V::Write)
            << qint64(0) << qint64(1000);
        // Adding the offset of 100 to this length would overflow a qint64, so the total has to
        // come from the Content-Range.
        QTest::newRow("huge length on a resume")
            << 206 << QByteArray("bytes 100-499/500") << std::numeric_limits<qint64>::max() << qint64(100)
            << qint64(500) << false << int(V::Write) << qint64(100) << qint64(500);
        // The last byte of a 500-byte file is number 499, so an end of 500 contradicts the total.
        QTest::newRow("range past its total") << 206 << QByteArray("bytes 100-500/500") << qint64(401) << qint64(100)
                                              << qint64(500) << false << int(V::Fail) << qint64(0) << qint64(0);
        // The end is 2^63 - 1, the largest qint64, and the position after it, end + 1, could not
        // be represented.
        QTest::newRow("end leaves no room for the next byte")
            << 206 << QByteArray("bytes 0-9223372036854775807/*") << qint64(-1) << qint64(0) << qint64(0) << false
            << int(V::Fail) << qint64(0) << qint64(0);
        QTest::newRow("server error") << 500 << QByteArray() << qint64(10) << qint64(0) << qint64(0) << false
                                      << int(V::Fail) << qint64(0) << qint64(0);
    }
    void rangeVerdicts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(qint64, length);
        QFETCH(qint64, offset);
        QFETCH(qint64, storedTotal);
        QFETCH(bool, restarted);
        QFETCH(int, kind);
        QFETCH(qint64, writeFrom);
        QFETCH(qint64, total);
        // The header goes through parseContentRange() first, so the rows cover the parser and the
        // rules together.
        const RangeVerdict verdict =
            judgeRangeAnswer(status, parseContentRange(contentRange), length, offset, storedTotal, restarted);
        QCOMPARE(int(verdict.kind), kind);
        // A failure text is present exactly when the verdict is Fail.
        QCOMPARE(verdict.failure.isEmpty(), kind != int(RangeVerdict::Fail));
        // The offset and the total are compared for Write verdicts alone; the zeros in the other
        // rows are fillers.
        if (kind == int(RangeVerdict::Write)) {
            QCOMPARE(verdict.offset, writeFrom);
            QCOMPARE(verdict.total, total);
        }
    }

    // Enqueuing a known address reuses its task. A stored post id wins over a new one, and the
    // poster is replaced only when the call fills in the post id and brings a poster.
    void enqueueReuse_data()
    {
        QTest::addColumn<DownloadTaskStatus>("stored");
        QTest::addColumn<qint64>("storedPostId");
        QTest::addColumn<qint64>("postId");
        QTest::addColumn<QString>("poster");
        QTest::addColumn<DownloadTaskStatus>("returned");
        QTest::addColumn<qint64>("wantPostId");
        QTest::addColumn<QString>("wantPoster");
        QTest::newRow("paused requeued, post filled, poster kept")
            << S::paused << qint64(0) << qint64(7) << QString() << S::queued << qint64(7) << "old.jpg";
        QTest::newRow("error requeued, poster replaced")
            << S::error << qint64(0) << qint64(7) << "new.jpg" << S::queued << qint64(7) << "new.jpg";
        // Completed tasks are not queued again, but their missing post is still filled in.
        QTest::newRow("completed unchanged, post filled")
            << S::completed << qint64(0) << qint64(7) << "new.jpg" << S::completed << qint64(7) << "new.jpg";
        // Post 3 is already set, so 9 is ignored, and the poster given along with it is ignored
        // too.
        QTest::newRow("existing post kept")
            << S::completed << qint64(3) << qint64(9) << "new.jpg" << S::completed << qint64(3) << "old.jpg";
        // Without a post id the new poster is not taken.
        QTest::newRow("no post given") << S::paused << qint64(0) << qint64(0) << "new.jpg" << S::queued << qint64(0)
                                       << "old.jpg";
    }
    void enqueueReuse()
    {
        QFETCH(DownloadTaskStatus, stored);
        QFETCH(qint64, storedPostId);
        QFETCH(qint64, postId);
        QFETCH(QString, poster);
        QFETCH(DownloadTaskStatus, returned);
        QFETCH(qint64, wantPostId);
        QFETCH(QString, wantPoster);
        const QString path = f->inFolder("file.bin");
        QVERIFY(writeBytes(path, body));
        // The record says that the whole body was received and the file agrees. A requeued run
        // therefore asks for the range from the end, gets a 416 with the matching size and
        // completes without changing the file.
        DownloadTask seeded = storedTask(server->url("/file.bin").toString(), path, stored, body.size(), body.size());
        seeded = seeded.copyWith({.postId = storedPostId, .posterUrl = QStringLiteral("old.jpg")});
        f->seed({seeded});
        f->started();
        const DownloadTask got = f->enqueue(seeded.url(), postId, poster);
        // The same id and a list of one show that the task was reused and not doubled.
        QCOMPARE(got.id(), seeded.id());
        QCOMPARE(got.status(), returned);
        QCOMPARE(got.postId(), wantPostId);
        QCOMPARE(got.posterUrl(), wantPoster);
        QCOMPARE(f->engine->tasks().size(), 1);
        // The change must already be in the stored queue when enqueue returns, not just in memory.
        QCOMPARE(f->stored().value(0).postId(), wantPostId);
        if (returned == S::queued)
            QVERIFY(f->waitFor(seeded.id(), S::completed));
        QCOMPARE(fileBytes(path), body);
    }

    // Active and queued tasks are returned as they are; pausing a queued one sends nothing.
    void enqueueWhileRunning()
    {
        auto &e = f->started();
        // With a single slot, the second download has to stay queued while the first is held.
        await(e.setMaxConcurrentDownloads(1));
        const DownloadTask running = f->enqueue(server->url("/hold.bin").toString());
        // Once the server holds the connection, the first task stays active until release(), so
        // the checks below do not race with its completion.
        QVERIFY(QTest::qWaitFor([&] { return server->heldCount() == 1; }));
        const DownloadTask waiting = f->enqueue(server->url("/file.bin").toString());
        QCOMPARE(waiting.status(), S::queued);
        QCOMPARE(f->enqueue(running.url()).status(), S::active);
        QCOMPARE(f->enqueue(waiting.url()).id(), waiting.id());
        QCOMPARE(e.tasks().size(), 2);
        await(e.pause(waiting.id()));
        QCOMPARE(f->status(waiting.id()), S::paused);
        server->release();
        QVERIFY(f->waitFor(running.id(), S::completed));
        // The free slot must not go to the paused task. The wait gives a wrongly started run time
        // to reach the server, where it would show as a second request.
        QTest::qWait(200);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(f->status(waiting.id()), S::paused);
    }

    // A stop that comes before the run's thread is up still ends the run: a resume then
    // fetches the file, and a delete leaves no file behind.
    void stopRightAfterEnqueue_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("pause") << false;
        QTest::newRow("delete") << true;
    }
    void stopRightAfterEnqueue()
    {
        QFETCH(bool, remove);
        auto &e = f->started();
        const DownloadTask task = f->enqueue(server->url("/file.bin").toString());
        // The task is already active when enqueue returns, though its transfer may not have begun;
        // this is the moment the stop has to handle.
        QCOMPARE(f->status(task.id()), S::active);
        if (remove) {
            await(e.deleteTask(task.id()));
            // Leaves time for a late run to create the file again if the stop did not reach it.
            QTest::qWait(300);
            QVERIFY(e.tasks().isEmpty());
            QVERIFY(!QFileInfo::exists(task.filePath()));
            return;
        }
        await(e.pause(task.id()));
        QCOMPARE(f->status(task.id()), S::paused);
        await(e.resume(task.id()));
        QVERIFY(f->waitFor(task.id(), S::completed));
        QCOMPARE(fileBytes(task.filePath()), body);
    }

    // What an enqueue fills in while the file is running survives its completion.
    void completionKeepsLaterFields()
    {
        f->started();
        const DownloadTask task = f->enqueue(server->url("/hold.bin").toString());
        QVERIFY(QTest::qWaitFor([&] { return server->heldCount() == 1; }));
        // The second enqueue fills the post and the poster into the task that is being held. A
        // completion that stored a copy taken at the start of the run would lose both.
        QCOMPARE(f->enqueue(task.url(), 7, QStringLiteral("poster.jpg")).postId(), 7);
        server->release();
        QVERIFY(f->waitFor(task.id(), S::completed));
        QCOMPARE(f->task(task.id()).postId(), 7);
        QCOMPARE(f->task(task.id()).posterUrl(), QStringLiteral("poster.jpg"));
        QCOMPARE(f->stored().value(0).postId(), 7);
    }

    // The file manager gets the folder as its one argument; a program that cannot start
    // is an error.
    void revealInFileManager()
    {
        // The test puts a fake xdg-open on the PATH and reads back the arguments it was given.
        auto &e = f->started();
        const QString bin = f->dir.filePath("bin");
        const QString log = f->dir.filePath("opened.txt");
        // The script writes the number of its arguments and then each of them, all followed by a
        // bar, so one argument gives "1|<folder>|". A folder split in two or an extra option would
        // change the count.
        QVERIFY(writeBytes(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + log.toUtf8() + "'\n"));
        QVERIFY(QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // The space and the apostrophe would matter if the command went through a shell.
        const QString file = f->inFolder("a b's.mkv");
        QVERIFY(writeBytes(file, "x"));

        // The fake is now the sole program on the PATH. It still runs, because its first line
        // names the shell by a full path and printf is built into the shell.
        qputenv("PATH", QFile::encodeName(bin));
        // A missing file and an empty path both count as success and start no program, which the
        // absent log shows after the wait.
        QVERIFY(await(e.revealInFileManager(f->inFolder("missing.mkv"))).isSuccess());
        QVERIFY(await(e.revealInFileManager(QString())).isSuccess());
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(log));
        QVERIFY(await(e.revealInFileManager(file)).isSuccess());
        QVERIFY(QTest::qWaitFor([&] { return !fileBytes(log).isEmpty(); }));
        QCOMPARE(QString::fromUtf8(fileBytes(log)), "1|" + f->folder() + "|");

        // This folder holds no xdg-open, so the start itself fails.
        qputenv("PATH", QFile::encodeName(f->dir.filePath("nothing-here")));
        const auto failed = await(e.revealInFileManager(file));
        // The PATH is restored before the check, because a failing QVERIFY returns from the test
        // at once.
        qputenv("PATH", path);
        QVERIFY(failed.isError());
    }

    // Downloads need an http or https address with a host. These rows have another scheme, no host
    // or no scheme at all.
    void refusesOtherSchemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("data") << "data:,hello";
        QTest::newRow("qrc") << "qrc:/qt/qml/Velmora/main.qml";
        QTest::newRow("ftp") << "ftp://127.0.0.1/file.bin";
        QTest::newRow("no host") << "http:///file.bin";
        QTest::newRow("not a URL") << "Film.mkv";
    }
    void refusesOtherSchemes()
    {
        QFETCH(QString, url);
        auto &e = f->started();
        // The engine is called directly because the error result itself is examined here.
        const auto result = await(e.enqueue(url, "t", 0, {}, {}, {}));
        QVERIFY(result.isError());
        QCOMPARE(result.message(), QString::fromUtf8("لینک دانلود معتبر نیست"));
        QVERIFY(e.tasks().isEmpty());
    }

    // Nothing resumes by itself after a start; the stored file reflects that at once.
    void initPausesAndRewrites()
    {
        const QString url = server->url("/file.bin").toString();
        // One task of each kind. The different queries make four addresses, and the active task
        // carries a received count that must survive the pause.
        const QList<DownloadTask> seeded{storedTask(url + "?a", f->inFolder("a"), S::active, 10, 100),
                                         storedTask(url + "?q", f->inFolder("q"), S::queued),
                                         storedTask(url + "?c", f->inFolder("c"), S::completed, 5, 5),
                                         storedTask(url + "?e", f->inFolder("e"), S::error)};
        f->seed(seeded);
        // make() leaves init() to the test, so the spy is connected before the first snapshot is
        // sent.
        auto &e = f->make();
        QSignalSpy snapshots(&e, &DownloadRepository::tasksChanged);
        QVERIFY(await(e.init()).isSuccess());
        const QList<S> want{S::paused, S::paused, S::completed, S::error};
        // The same expectations hold for the list in memory and the one on disk, in the order they
        // were stored.
        for (const QList<DownloadTask> &list : {e.tasks(), f->stored()}) {
            QCOMPARE(list.size(), 4);
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(list.at(i).id(), seeded.at(i).id());
                QCOMPARE(list.at(i).status(), want.at(i));
            }
        }
        // Two tasks change their status, yet listeners get one snapshot with both changes.
        QCOMPARE(list(snapshots).size(), 1);
        QCOMPARE(e.tasks().at(0).receivedBytes(), 10);

        // A second init does nothing: no snapshot, no rewrite.
        QVERIFY(writeBytes(f->queuePath(), "[]"));
        QVERIFY(await(e.init()).isSuccess());
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(fileBytes(f->queuePath()), QByteArray("[]"));
        // The four tasks are still there although the stored queue now says "[]", so the second
        // init did not read it either.
        QCOMPARE(e.tasks().size(), 4);
        // Gives a download that resumed by itself the time to send a request.
        QTest::qWait(100);
        QVERIFY(server->requests().isEmpty());
    }

    // A queue that needs no change is left as stored, only made owner-only.
    void initLeavesASettledQueue()
    {
        const QString url = server->url("/file.bin").toString();
        f->seed({storedTask(url + "?c", f->inFolder("c"), S::completed, 5, 5),
                 storedTask(url + "?p", f->inFolder("p"), S::paused, 1, 9)});
        // The file is made readable to the group and to others on purpose, so that init() has
        // something to narrow.
        QVERIFY(QFile::setPermissions(f->queuePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QByteArray before = fileBytes(f->queuePath());
        const QDateTime written = QFileInfo(f->queuePath()).lastModified();
        // The gap makes a rewrite show up as a later modification time, even when the content
        // would be the same.
        QTest::qWait(20);
        auto &e = f->make();
        QVERIFY(await(e.init()).isSuccess());
        QCOMPARE(e.tasks().size(), 2);
        QCOMPARE(fileBytes(f->queuePath()), before);
        QCOMPARE(QFileInfo(f->queuePath()).lastModified(), written);
        // On Unix QFile::permissions() also reports the rights of the current user as separate
        // bits. They are masked out, which leaves the owner's rights to compare.
        QCOMPARE(QFile::permissions(f->queuePath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void failedInitIsRetried()
    {
        // A regular file in the place of a parent folder makes creating the download folder fail,
        // whatever rights the test runs with.
        QVERIFY(writeBytes(f->dir.filePath("blocker"), "a file where a folder should be"));
        f->prefs->setDownloadDirectory(f->dir.filePath("blocker/downloads"));
        f->seed({storedTask(server->url("/file.bin").toString(), f->inFolder("x"), S::completed)});
        const QByteArray before = fileBytes(f->queuePath());
        auto &e = f->make();
        const auto failed = await(e.init());
        QVERIFY(failed.isError());
        QCOMPARE(failed.message(), QString::fromUtf8("مسیر ذخیره‌سازی معتبر نیست"));
        QVERIFY(!e.isInitialized());
        QVERIFY(await(e.enqueue(server->url("/file.bin").toString() + "?2", "t", 0, {}, {}, {})).isError());
        QVERIFY(await(e.getDownloadsDirectoryPath()).isError());
        // Deleting from an engine that has not loaded its queue must not store its empty list over
        // the real one; the comparison with the earlier bytes shows that.
        await(e.deleteTask(QStringLiteral("nothing")));
        QVERIFY(e.tasks().isEmpty());
        QCOMPARE(fileBytes(f->queuePath()), before);

        // A bad choice of folder is refused and not stored; a good one makes init work.
        QVERIFY(await(e.setDownloadsDirectory(f->dir.filePath("blocker/other"))).isError());
        // The spaces around the path are trimmed before it is used and stored.
        QVERIFY(await(e.setDownloadsDirectory("  " + f->folder() + "  ")).isSuccess());
        QCOMPARE(f->prefs->getDownloadDirectory(), f->folder());
        // A failed init leaves the engine able to try again, and this time the seeded task is
        // loaded.
        QVERIFY(await(e.init()).isSuccess());
        QCOMPARE(e.tasks().size(), 1);
        QCOMPARE(await(e.getDownloadsDirectoryPath()).data().value_or(QString()), f->folder());
    }

    void defaultFolderAndChange()
    {
        // With no folder in the preferences, the engine falls back to a velmora folder in
        // Documents and creates it.
        f->prefs->setDownloadDirectory(QString());
        auto &e = f->started();
        const QString documents = f->dir.filePath("Documents/velmora");
        QCOMPARE(await(e.getDownloadsDirectoryPath()).data().value_or(QString()), documents);
        QVERIFY(QFileInfo(documents).isDir());
        const DownloadTask before = f->enqueue(server->url("/file.bin").toString());
        QCOMPARE(QFileInfo(before.filePath()).absolutePath(), documents);
        const QString other = f->dir.filePath("elsewhere/deep");
        QVERIFY(await(e.setDownloadsDirectory(other)).isSuccess());
        QVERIFY(QFileInfo(other).isDir());
        // The query makes this a new address; without it the enqueue would return the first task
        // with its old path.
        const DownloadTask after = f->enqueue(server->url("/file.bin").toString() + "?2");
        QCOMPARE(QFileInfo(after.filePath()).absolutePath(), other);
        QVERIFY(f->waitFor(before.id(), S::completed));
        // A change of folder applies to tasks added later. One already added keeps its path while
        // it runs and after it completes.
        QCOMPARE(f->task(before.id()).filePath(), before.filePath());
        QVERIFY(f->waitFor(after.id(), S::completed));
    }

    // The limit is held between 1 and 20, and a value outside takes the nearer end.
    void limitIsClampedAndStored_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("limit");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("99") << 99 << 20;
    }
    void limitIsClampedAndStored()
    {
        QFETCH(int, asked);
        QFETCH(int, limit);
        auto &e = f->started();
        QCOMPARE(e.maxConcurrentDownloads(), 2);
        QVERIFY(await(e.setMaxConcurrentDownloads(asked)).isSuccess());
        QCOMPARE(e.maxConcurrentDownloads(), limit);
        QCOMPARE(f->prefs->getMaxConcurrentDownloads(), limit);
        // A newly made engine reports the default of 2 until init() loads the stored limit.
        QCOMPARE(f->make().maxConcurrentDownloads(), 2);
        QVERIFY(await(f->engine->init()).isSuccess());
        QCOMPARE(f->engine->maxConcurrentDownloads(), limit);
    }

    // The run of a deleted task ends without bringing the task or its file back.
    void deleteActive()
    {
        auto &e = f->started();
        const DownloadTask task = f->enqueue(server->url("/hold.bin").toString());
        // The server sends 1,000 bytes before it holds, so at this point the run is in the middle
        // of the body and its file exists.
        QVERIFY(QTest::qWaitFor([&] { return f->task(task.id()).receivedBytes() >= 1000; }));
        QVERIFY(QFileInfo::exists(task.filePath()));
        await(e.deleteTask(task.id()));
        QVERIFY(e.tasks().isEmpty());
        QVERIFY(!QFileInfo::exists(task.filePath()));
        // The rest of the body is let go after the delete, and the wait gives the ended run its
        // chance to write the file or the task back.
        server->release();
        QTest::qWait(300);
        QVERIFY(e.tasks().isEmpty());
        QVERIFY(f->stored().isEmpty());
        QVERIFY(!QFileInfo::exists(task.filePath()));
    }

    void deleteManyRemovesFiles()
    {
        auto &e = f->started();
        const DownloadTask a = f->enqueue(server->url("/file.bin").toString());
        // The query makes a second task out of the same file, with a path of its own.
        const DownloadTask b = f->enqueue(server->url("/file.bin").toString() + "?b");
        QVERIFY(f->waitFor(a.id(), S::completed));
        QVERIFY(f->waitFor(b.id(), S::completed));
        QVERIFY(writeBytes(f->inFolder("unrelated.bin"), "keep"));
        // An unknown id among the others is passed over and does not keep them from being deleted.
        await(e.deleteMany({a.id(), b.id(), QStringLiteral("unknown")}));
        QVERIFY(e.tasks().isEmpty());
        QVERIFY(!QFileInfo::exists(a.filePath()));
        QVERIFY(!QFileInfo::exists(b.filePath()));
        QVERIFY(QFileInfo::exists(f->inFolder("unrelated.bin")));
    }

    // Each row names an address on the fault server, what is on disk beforehand and how the run
    // must end: its status, its file, the last Range header sent and the logged reason.
    void faults_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("partial"); // bytes of the file already on disk; -1: a fresh enqueue
        // 0 stands for a size that is not known yet.
        QTest::addColumn<qint64>("storedTotal");
        QTest::addColumn<DownloadTaskStatus>("outcome");
        // "partial" is the earlier part left as it was, "prefix" a non-empty start shorter than
        // the body, "start" at least the earlier part, and "none" an empty or absent file.
        QTest::addColumn<QString>("content"); // whole, changed, partial, prefix, start, none
        QTest::addColumn<QByteArray>("lastRange");
        // Compared exactly when given. An empty text on a failed row still asks for some logged
        // reason.
        QTest::addColumn<QString>("failure");
        const qint64 n = body.size();
        QTest::newRow("fresh") << "/file.bin" << -1 << qint64(0) << S::completed << "whole" << QByteArray() << "";
        QTest::newRow("resume") << "/file.bin" << 1000 << n << S::completed << "whole" << QByteArray("bytes=1000-")
                                << "";
        QTest::newRow("cut mid-body") << "/cut.bin" << -1 << qint64(0) << S::error << "prefix" << QByteArray() << "";
        // What the reply still held when the connection closed may be lost; what is in the
        // file is a start of the body, and the resume asks for the rest.
        QTest::newRow("body shorter than its length")
            << "/short.bin" << -1 << qint64(0) << S::error << "prefix" << QByteArray() << "";
        // The server answers with the whole file, so it must replace the 1,000 bytes on disk and
        // not follow them.
        QTest::newRow("200 to a range") << "/ignore-range.bin" << 1000 << n << S::completed << "whole"
                                        << QByteArray("bytes=1000-") << "";
        QTest::newRow("206 starting elsewhere")
            << "/wrong-start.bin" << 1000 << n << S::error << "partial" << QByteArray("bytes=1000-") << "";
        // The run asks for "bytes=307200-" and gets a 416 whose size equals the bytes held, which
        // completes the task.
        QTest::newRow("416 on a whole file") << "/file.bin" << int(n) << n << S::completed << "whole"
                                             << QByteArray("bytes=" + QByteArray::number(n) + '-') << "";
        // The size in the 416 is compared with the bytes on disk, so the task completes without a
        // stored total.
        QTest::newRow("416 on a whole file, total unknown")
            << "/file.bin" << int(n) << qint64(0) << S::completed << "whole"
            << QByteArray("bytes=" + QByteArray::number(n) + '-') << "";
        // The HTML page of the 404 must not end up in the file, whose 1,000 bytes stay good for a
        // later resume.
        QTest::newRow("404 with a page") << "/missing.bin" << 1000 << n << S::error << "partial"
                                         << QByteArray("bytes=1000-") << "Unexpected status 404";
        QTest::newRow("404 fresh") << "/missing.bin" << -1 << qint64(0) << S::error << "none" << QByteArray()
                                   << "Unexpected status 404";
        QTest::newRow("204") << "/empty.bin" << -1 << qint64(0) << S::error << "none" << QByteArray()
                             << "Unexpected status 204";
        // The first answer shows another size, so the run begins anew. The last request therefore
        // carries no Range, and the other file replaces the part.
        QTest::newRow("changed on the server")
            << "/changed.bin" << 1000 << n << S::completed << "changed" << QByteArray() << "";
        QTest::newRow("redirect keeps the range")
            << "/redirect/file.bin" << 1000 << n << S::completed << "whole" << QByteArray("bytes=1000-") << "";
        // Not a path on the server: faults() swaps in the address of a closed port, so no request
        // arrives and the range is not compared.
        QTest::newRow("refused connection") << "refused" << 1000 << n << S::error << "partial" << QByteArray() << "";
        // A range answer is complete only when it reaches the end of the whole file.
        QTest::newRow("fresh, 206 for part") << "/part-range.bin" << -1 << qint64(0) << S::error << "prefix"
                                             << QByteArray() << "the body ended at byte 1000 of " + QString::number(n);
        // 1,000 bytes on disk and 1,000 more from the server end at byte 2,000, short of the whole
        // size in the Content-Range.
        QTest::newRow("resume, 206 for part")
            << "/part-range.bin" << 1000 << n << S::error << "prefix" << QByteArray("bytes=1000-")
            << "the body ended at byte 2000 of " + QString::number(n);
        // The answer does not say where its bytes begin, so none of them are written, although the
        // body is in fact whole.
        QTest::newRow("206 */total") << "/star-range.bin" << -1 << qint64(0) << S::error << "none" << QByteArray()
                                     << "";
        QTest::newRow("416 without a range") << "/bare-416.bin" << 1000 << n << S::error << "partial"
                                             << QByteArray("bytes=1000-") << "Unexpected status 416";
        // The body ends before its bogus length: a failed run whose file is the part it had
        // and a start of the rest (what the reply still held may be lost).
        QTest::newRow("huge length on a resume")
            << "/huge-length.bin" << 1000 << n << S::error << "start" << QByteArray("bytes=1000-") << "";
        // The run completes at the announced length. The bytes after it are left out, so the file
        // is shorter than the body.
        QTest::newRow("body past its length")
            << "/long.bin" << -1 << qint64(0) << S::completed << "prefix" << QByteArray() << "";
        QTest::newRow("chunked") << "/chunked.bin" << -1 << qint64(0) << S::completed << "whole" << QByteArray() << "";
        // A body that ends only with the connection's close is whole once a range from its
        // end is refused for a file of that size.
        const QByteArray fromEnd = "bytes=" + QByteArray::number(n) + '-';
        const QByteArray fromHalf = "bytes=" + QByteArray::number(n / 2) + '-';
        QTest::newRow("no length, whole")
            << "/close-end.bin" << -1 << qint64(0) << S::completed << "whole" << fromEnd << "";
        // The range from byte 153,600 is answered with a 206, which shows that the file goes on
        // past what was received.
        QTest::newRow("no length, closed at half") << "/close-half.bin" << -1 << qint64(0) << S::error << "prefix"
                                                   << fromHalf << "the end of the body is not confirmed (status 206)";
        // The range is refused, but for a file of 307,200 bytes while 153,600 are held, so the
        // body was cut.
        QTest::newRow("no length, 416 for a larger file")
            << "/close-416-whole.bin" << -1 << qint64(0) << S::error << "prefix" << fromHalf
            << "the end of the body is not confirmed (status 416)";
        // All the bytes arrived, but a server that ignores ranges cannot confirm the end. The task
        // ends in error with the whole file on disk.
        QTest::newRow("no length, ranges ignored") << "/close-no-ranges.bin" << -1 << qint64(0) << S::error << "whole"
                                                   << fromEnd << "the end of the body is not confirmed (status 200)";
    }
    void faults()
    {
        QFETCH(QString, path);
        QFETCH(int, partial);
        QFETCH(qint64, storedTotal);
        QFETCH(DownloadTaskStatus, outcome);
        QFETCH(QString, content);
        QFETCH(QByteArray, lastRange);
        QFETCH(QString, failure);

        QString url = server->url(path).toString();
        if (path == "refused") {
            // Listening yields a port number, and the end of this block closes it again, so that
            // the connection is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            url = QStringLiteral("http://127.0.0.1:%1/file.bin").arg(closed.serverPort());
        }
        QString id;
        QString file;
        // Fresh rows go through enqueue. The others put a part on disk and a paused task into the
        // queue, then resume it.
        if (partial < 0) {
            f->started();
            const DownloadTask task = f->enqueue(url);
            id = task.id();
            file = task.filePath();
        } else {
            file = f->inFolder("partial.bin");
            QVERIFY(writeBytes(file, body.left(partial)));
            const DownloadTask seeded = storedTask(url, file, S::paused, partial, storedTotal);
            // The queue is seeded before started() brings up the engine, which reads it at init.
            f->seed({seeded});
            await(f->started().resume(seeded.id()));
            id = seeded.id();
        }
        QVERIFY(f->waitSettled(id));
        const DownloadTask done = f->task(id);
        // Statuses are compared by name, so a failure message says which status it was.
        QCOMPARE(statusName(done.status()), statusName(outcome));
        QCOMPARE(done.speedBytesPerSec(), 0.0);
        const QByteArray onDisk = fileBytes(file);
        if (content == "whole")
            QCOMPARE(onDisk, body);
        else if (content == "changed")
            QCOMPARE(onDisk, server->changedBody());
        else if (content == "partial")
            QCOMPARE(onDisk, body.left(partial));
        else if (content == "prefix")
            QVERIFY(!onDisk.isEmpty() && onDisk.size() < body.size() && body.startsWith(onDisk));
        else if (content == "start")
            QVERIFY(onDisk.size() >= partial && body.startsWith(onDisk));
        else
            QVERIFY(onDisk.isEmpty());
        // The received count must equal the size of the file also after a failure, because the
        // next resume asks for a range from that count.
        QCOMPARE(done.receivedBytes(), onDisk.size());
        // A completed task takes the size of its file as the total, also when the total was
        // unknown or the file changed. Failed runs are checked where the whole size was known or
        // announced.
        if (outcome == S::completed)
            QCOMPARE(done.totalBytes(), onDisk.size());
        else if (storedTotal > 0 || path == QLatin1String("/part-range.bin"))
            QCOMPARE(done.totalBytes(), body.size()); // never rewritten from one answer's length
        if (!failure.isEmpty())
            QCOMPARE(loggedFailure(id), failure);
        if (outcome == S::error)
            QVERIFY(!loggedFailure(id).isEmpty());
        // The refused row reaches no server. For the others, "identity" asks for the bytes
        // uncompressed; with a compressed body, offsets and lengths would not be those of the
        // file.
        if (!server->requests().isEmpty()) {
            QCOMPARE(server->requests().last().range, lastRange);
            for (const auto &request : server->requests())
                QCOMPARE(request.acceptEncoding, QByteArray("identity"));
        }
        // The outcome must be in the stored queue as well, since that is what the next start
        // reads.
        QCOMPARE(statusName(f->stored().value(0).status()), statusName(outcome));
    }

    // A cut of a body many times the reply's buffer leaves a start of the file on disk.
    void cutOfALargeBodyLeavesAPrefix()
    {
        // 24 MiB, of which /cut.bin sends at most 12 before the reset. How much reaches the disk
        // depends on timing, so the test checks a bound and a common start and not an exact size.
        const QByteArray large = randomBytes(24 * 1024 * 1024, 9);
        FaultServer cutting(large);
        QVERIFY(cutting.start());
        f->started();
        const DownloadTask task = f->enqueue(cutting.url("/cut.bin").toString());
        QVERIFY(f->waitSettled(task.id(), 30000));
        QCOMPARE(statusName(f->status(task.id())), statusName(S::error));
        const QByteArray onDisk = fileBytes(task.filePath());
        QVERIFY(onDisk.size() <= large.size() / 2);
        QVERIFY(large.startsWith(onDisk));
        // The count must match the disk wherever the cut fell, or a resume would leave a gap or
        // repeat bytes.
        QCOMPARE(f->task(task.id()).receivedBytes(), onDisk.size());
    }

    // A body cut by a clean close and left unconfirmed resumes from what is on disk, and the
    // confirmation is one request.
    void unconfirmedEndResumes()
    {
        auto &e = f->started();
        const DownloadTask task = f->enqueue(server->url("/close-half.bin").toString());
        QVERIFY(f->waitSettled(task.id()));
        QCOMPARE(statusName(f->status(task.id())), statusName(S::error));
        QCOMPARE(f->task(task.id()).receivedBytes(), body.size() / 2);
        // Without a Content-Length and without a confirmed end, the size stays unknown.
        QCOMPARE(f->task(task.id()).totalBytes(), qint64(0));
        // One request for the body and one for the range from its end.
        QCOMPARE(server->requests().size(), 2);
        await(e.resume(task.id()));
        QVERIFY(f->waitFor(task.id(), S::completed));
        QCOMPARE(fileBytes(task.filePath()), body);
        QCOMPARE(f->task(task.id()).totalBytes(), body.size());
        // The resume adds a single request. Its range answer states the whole size and reaches it,
        // so no further confirmation is needed.
        QCOMPARE(server->requests().size(), 3);
        QCOMPARE(server->requests().last().range, "bytes=" + QByteArray::number(body.size() / 2) + '-');
    }

    // A failed run's reason is logged without the address's query, which may hold a token.
    void failuresLogNoQueries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("404") << "/missing.bin";
        QTest::newRow("cut mid-body") << "/cut.bin";
        QTest::newRow("redirect to a 404") << "/redirect/missing.bin";
        QTest::newRow("refused connection") << "refused";
    }
    void failuresLogNoQueries()
    {
        QFETCH(QString, path);
        // The query holds a recognisable mark that the log is searched for below.
        QString url = server->url(path).toString() + QStringLiteral("?token=SECRET-DL-TOKEN");
        QTcpServer closed;
        if (path == "refused") {
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            url = QStringLiteral("http://127.0.0.1:%1/f.mkv?token=SECRET-DL-TOKEN").arg(closed.serverPort());
            // The port is closed after its number went into the address, so the connection is
            // refused.
            closed.close();
        }
        s_downloadLog.clear();
        f->started();
        const QString id = f->enqueue(url).id();
        QVERIFY(f->waitSettled(id));
        QCOMPARE(statusName(f->status(id)), statusName(S::error));
        // A reason has to be logged, or the search below would pass on an empty log.
        QVERIFY(!loggedFailure(id).isEmpty());
        // All the lines are searched, not just the failure, since a start or a redirect could
        // print the address too.
        for (const QString &line : std::as_const(s_downloadLog))
            QVERIFY2(!line.contains(QLatin1String("token=")) && !line.contains(QLatin1String("SECRET")),
                     qPrintable(line));
    }

    // Requests waiting for one of the manager's six connections to a host are not timed out.
    void waitingForAConnectionIsNoError()
    {
        auto &e = f->started();
        // Far shorter than the wait below, so a timeout that also counted the time spent waiting
        // for a connection would fail the last two tasks.
        e.setConnectTimeout(std::chrono::milliseconds(300));
        // Eight running tasks against six connections leave two requests waiting inside the
        // network manager.
        await(e.setMaxConcurrentDownloads(8));
        QStringList ids;
        // The number in the query gives eight addresses; equal ones would share one task.
        for (int i = 0; i < 8; ++i)
            ids << f->enqueue(server->url(QStringLiteral("/hold.bin?%1").arg(i)).toString()).id();
        // Six held connections show that the manager's limit is reached; the other two requests
        // have not arrived at the server.
        QVERIFY(QTest::qWaitFor([&] { return server->heldCount() == 6; }));
        // More than three times the connect timeout, after which all eight tasks must still be
        // active.
        QTest::qWait(1000);
        for (const QString &id : ids)
            QCOMPARE(statusName(f->status(id)), statusName(S::active));
        // The held answers finish and free their connections for the two waiting requests, which
        // are not held any more.
        server->release();
        for (const QString &id : ids) {
            QVERIFY(f->waitFor(id, S::completed));
            QCOMPARE(fileBytes(f->task(id).filePath()), body);
        }
    }

private:
    // Unpacks the spy: one entry for each tasksChanged signal, holding the task list it was sent
    // with.
    static QList<QList<DownloadTask>> list(const QSignalSpy &spy)
    {
        QList<QList<DownloadTask>> out;
        for (const auto &args : spy)
            out << args.at(0).value<QList<DownloadTask>>();
        return out;
    }
};

// The tests need an event loop for the network and the timers but no windows, so they run with a
// QCoreApplication.
QTEST_GUILESS_MAIN(TestDownloadEngine)
#include "test_download_engine.moc"
