/*
 * Checks, without a window, what playing a downloaded task leads to and how the tray orders, words
 * and measures tasks. Tasks are built in memory, and Played takes the place of the page, the disk,
 * the navigation and the messages. A test sets its answers, passes calls() to playDownloadedTask
 * and then reads what was recorded.
 */
#include "screen/download_manager/download_center.h"

#include <QTest>

namespace {

DownloadTask task(const QString &id, DownloadTaskStatus status, qint64 received, qint64 total,
                  const QString &path = QString(), int minute = 0)
{
    DownloadTask::Fields f;
    f.id = id;
    f.title = QStringLiteral("فیلم ") + id;
    f.status = status;
    f.receivedBytes = received;
    f.totalBytes = total;
    f.filePath = path;
    f.posterUrl = QStringLiteral("https://img/p.jpg");
    // Only the minute varies, so it alone decides which task is newer. It must stay within 0 to 59
    // for the time to be valid.
    f.createdAt = QDateTime(QDate(2026, 1, 1), QTime(10, minute), Qt::UTC);
    return DownloadTask(f);
}

// shown and present are the answers given to the code under test; pushed and snackbars collect
// what it does.
struct Played
{
    bool shown = true;
    bool present = true;
    QList<PlayerArgs> pushed;
    QStringList snackbars;
    // The callbacks hold a pointer to this object, so it must stay in place while they are in use.
    // They read shown and present when called, not when calls() runs.
    LocalPlayCalls calls()
    {
        return {[this] { return shown; }, [this](const QString &) { return present; },
                [this](const PlayerArgs &args) { pushed.append(args); },
                [this](const QString &message) { snackbars.append(message); }};
    }
};

} // namespace

class TestDownloadCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void play_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("outcome");
        QTest::newRow("finished file") << int(DownloadTaskStatus::completed) << "/tmp/a.mkv" << true << true
                                       << int(LocalPlayOutcome::played);
        QTest::newRow("file gone") << int(DownloadTaskStatus::completed) << "/tmp/a.mkv" << false << true
                                   << int(LocalPlayOutcome::missing);
        // Differs from the row above only in shown: the file is missing here too, but a page that
        // was left gets no message.
        QTest::newRow("page left during the check")
            << int(DownloadTaskStatus::completed) << "/tmp/a.mkv" << false << false << int(LocalPlayOutcome::ignored);
        // The file check would say yes, so it is the empty path alone that stops the playback.
        QTest::newRow("no path") << int(DownloadTaskStatus::completed) << "" << true << true
                                 << int(LocalPlayOutcome::ignored);
        QTest::newRow("paused") << int(DownloadTaskStatus::paused) << "/tmp/a.mkv" << true << true
                                << int(LocalPlayOutcome::ignored);
        QTest::newRow("active") << int(DownloadTaskStatus::active) << "/tmp/a.mkv" << true << true
                                << int(LocalPlayOutcome::ignored);
    }
    void play()
    {
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(bool, present);
        QFETCH(bool, shown);
        QFETCH(int, outcome);
        Played p;
        p.present = present;
        p.shown = shown;
        const DownloadTask t = task("1", DownloadTaskStatus(status), 10, 10, path);
        QCOMPARE(int(playDownloadedTask(p.calls(), t)), outcome);
        // One push when played and none otherwise; likewise the message appears for a missing file
        // only.
        QCOMPARE(p.pushed.size(), outcome == int(LocalPlayOutcome::played) ? 1 : 0);
        QCOMPARE(p.snackbars, outcome == int(LocalPlayOutcome::missing)
                                  ? QStringList{QStringLiteral("فایل دانلود شده پیدا نشد")}
                                  : QStringList{});
        if (!p.pushed.isEmpty()) {
            QVERIFY(p.pushed.first().isLocalPlayback());
            QCOMPARE(p.pushed.first().filePathText(), path);
            QCOMPARE(p.pushed.first().post().displayTitle(), t.title());
        }
    }

    // A relative stored path still reaches the player as an absolute path.
    void pathIsAbsolute()
    {
        Played p;
        // No such file is needed, since present answers true for any path.
        playDownloadedTask(p.calls(), task("1", DownloadTaskStatus::completed, 1, 1, QStringLiteral("a.mkv")));
        QCOMPARE(p.pushed.size(), 1);
        QVERIFY(QFileInfo(p.pushed.first().filePathText()).isAbsolute());
    }

    void newestFour()
    {
        // Ids equal the minutes and come in mixed order, so the rows must be sorted by time: 6, 5,
        // 4, 3 stay, while 2 and 1 fall outside the four.
        QList<DownloadTask> tasks;
        for (int n : {3, 1, 6, 2, 5, 4})
            tasks.append(task(QString::number(n), DownloadTaskStatus::queued, 0, 0, QString(), n));
        QStringList ids;
        for (const DownloadTask &t : DownloadTray::rows(tasks))
            ids.append(t.id());
        QCOMPARE(ids, (QStringList{"6", "5", "4", "3"}));
        QVERIFY(DownloadTray::rows({}).isEmpty());
    }

    void statusAndBar_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("bar");
        // A total of 0 must not be divided by: both the text and the bar stay at zero.
        QTest::newRow("total not known") << int(DownloadTaskStatus::active) << qint64(500) << qint64(0) << "0%" << 0.0;
        // 996 of 1000 is 99.6 percent: the text rounds to 100% while the bar keeps the exact
        // 0.996.
        QTest::newRow("99.6 rounds up") << int(DownloadTaskStatus::active) << qint64(996) << qint64(1000) << "100%"
                                        << 0.996;
        // 5 of 1000 is 0.5 percent, which becomes 1%; rounding half to even would give 0%.
        QTest::newRow("half away from zero")
            << int(DownloadTaskStatus::queued) << qint64(5) << qint64(1000) << "1%" << 0.005;
        // A word replaces the percentage, but the bar still shows 1 / 4.
        QTest::newRow("paused") << int(DownloadTaskStatus::paused) << qint64(1) << qint64(4) << "توقف" << 0.25;
        // The status wins over the bytes: 1 of 4 would be 0.25, yet the bar is full. A failed task
        // has a full bar too, even with a total of 0.
        QTest::newRow("completed, sizes disagree")
            << int(DownloadTaskStatus::completed) << qint64(1) << qint64(4) << "تکمیل" << 1.0;
        QTest::newRow("error") << int(DownloadTaskStatus::error) << qint64(0) << qint64(0) << "خطا" << 1.0;
    }
    void statusAndBar()
    {
        QFETCH(int, status);
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QFETCH(double, bar);
        const DownloadTask t = task("1", DownloadTaskStatus(status), received, total);
        QCOMPARE(DownloadTray::statusText(t), text);
        // QCOMPARE allows doubles a small relative difference, so the quotient need not match to
        // the last bit.
        QCOMPARE(DownloadTray::barValue(t), bar);
    }
};

QTEST_GUILESS_MAIN(TestDownloadCenter)
#include "test_download_center.moc"
