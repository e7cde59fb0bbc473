/*
 * Checks the functions that turn byte counts, speeds, remaining seconds and download tasks into
 * the Persian texts of the page. No engine takes part: task() builds a value with just the fields
 * that matter, and the tables feed the slot whose name they share. The expected texts write the
 * decimal sign as a slash, and texts that carry invisible direction marks go through bare() first
 * so they can be written plainly.
 */
#include "screen/download_manager/download_manager_rules.h"

#include <QTest>

namespace {

// U+2066 opens a left-to-right isolate and U+2069 closes it. They are invisible but count in a
// string comparison.
const QChar lri(0x2066);
const QChar pdi(0x2069);

// Takes a copy, because remove() changes the string in place.
QString bare(QString text) { return text.remove(lri).remove(pdi); }

DownloadTask task(DownloadTaskStatus status, qint64 received, qint64 total, double speed = 0,
                  const QString &sizeLabel = QString())
{
    DownloadTask::Fields f;
    f.status = status;
    f.receivedBytes = received;
    f.totalBytes = total;
    f.speedBytesPerSec = speed;
    f.sizeLabel = sizeLabel;
    return DownloadTask(f);
}

} // namespace

class TestDownloadManagerRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Zero is a special text without a decimal, unlike "1/0GB" for a whole gigabyte.
        QTest::newRow("zero") << qint64(0) << "0MB";
        QTest::newRow("half a kilobyte") << qint64(512) << "0/5KB";
        QTest::newRow("1.5 MB") << qint64(1572864) << "1/5MB";
        // 1310720 / 1048576 = 1.25, exactly half way. Rounding to even would give 1/2.
        QTest::newRow("1.25 MB rounds half away") << qint64(1310720) << "1/3MB";
        QTest::newRow("one gigabyte") << qint64(1073741824) << "1/0GB";
        QTest::newRow("three gigabytes") << qint64(3221225472) << "3/0GB";
        // 1048575 / 1024 is about 1023.999. The unit is chosen from the bytes before rounding, so
        // the text reads 1024/0KB and does not move up to 1/0MB.
        QTest::newRow("just under a megabyte") << qint64(1048575) << "1024/0KB";
    }
    void bytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(DownloadTexts::formatBytes(bytes), text);
    }

    void eta_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "چند ثانیه";
        QTest::newRow("59 s") << 59 << "59 ثانیه";
        // 90 / 60 = 1.5, which rounds up to 2 below an hour.
        QTest::newRow("90 s rounds up") << 90 << "2 دقیقه";
        // 3599 / 60 is about 59.98, but rounding it would show 60 minutes, so it is held at 59.
        QTest::newRow("3599 s stays 59 minutes") << 3599 << "59 دقیقه";
        QTest::newRow("3660 s") << 3660 << "1 ساعت و 1 دقیقه";
        QTest::newRow("7200 s") << 7200 << "2 ساعت";
        // 3719 = 3600 + 119, and 119 seconds count as 1 full minute here, where rounding would
        // give 2.
        QTest::newRow("minutes not rounded past an hour") << 3719 << "1 ساعت و 1 دقیقه";
    }
    void eta()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        const QString shown = DownloadTexts::formatEta(std::chrono::seconds(seconds));
        QCOMPARE(bare(shown), text);
        // bare() has removed the marks from the comparison above, so the opening one is checked on
        // the raw text. Zero seconds has no number to isolate and is left out.
        if (seconds >= 1)
            QVERIFY(shown.startsWith(lri));
    }

    void progress_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("sizeLabel");
        QTest::addColumn<QString>("text");
        QTest::newRow("half way") << int(DownloadTaskStatus::active) << qint64(1572864) << qint64(3145728) << ""
                                  << "50% (1/5MB از 3/0MB)";
        // Without a total there is nothing to divide by: the percentage stays 0 and the size label
        // stands in for the total.
        QTest::newRow("total unknown: the label")
            << int(DownloadTaskStatus::active) << qint64(512) << qint64(0) << "1.2 GB"
            << "0% (0/5KB از 1.2 GB)";
        QTest::newRow("nothing known") << int(DownloadTaskStatus::queued) << qint64(0) << qint64(0) << ""
                                       << "0% (0MB از ؟)";
        // 1 MB of 4 MB would be 25%, but the completed status decides and gives 100%.
        QTest::newRow("completed, sizes disagree")
            << int(DownloadTaskStatus::completed) << qint64(1048576) << qint64(4194304) << ""
            << "100% (1/0MB از 4/0MB)";
    }
    void progress()
    {
        QFETCH(int, status);
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QString, sizeLabel);
        QFETCH(QString, text);
        QCOMPARE(bare(DownloadTexts::progressText(task(DownloadTaskStatus(status), received, total, 0, sizeLabel))),
                 text);
    }

    void speedAndEtaOnlyWhileMoving()
    {
        // 2097152 bytes left at 1048576 bytes per second make 2 seconds.
        const DownloadTask moving = task(DownloadTaskStatus::active, 0, 2097152, 1048576);
        QCOMPARE(DownloadTexts::speedLabel(moving).value_or(QString()), QStringLiteral("1/0MB/s"));
        QCOMPARE(bare(DownloadTexts::etaLabel(moving).value_or(QString())), QStringLiteral("2 ثانیه مانده"));
        QVERIFY(!DownloadTexts::speedLabel(task(DownloadTaskStatus::active, 0, 100, 0)));
        QVERIFY(!DownloadTexts::etaLabel(task(DownloadTaskStatus::active, 0, 100, 0)));
        // The paused task still carries a speed of 500, so the status alone has to suppress both
        // labels.
        QVERIFY(!DownloadTexts::speedLabel(task(DownloadTaskStatus::paused, 0, 100, 500)));
        QVERIFY(!DownloadTexts::etaLabel(task(DownloadTaskStatus::paused, 0, 100, 500)));
        QCOMPARE(DownloadTexts::formatSpeed(512), QStringLiteral("0/5KB"));
        // A zero speed is written in KB, while zero bytes are written in MB.
        QCOMPARE(DownloadTexts::formatSpeed(0), QStringLiteral("0KB"));
    }

    void decimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.5") << 1.5 << "1/5";
        QTest::newRow("10") << 10.0 << "10/0";
        QTest::newRow("1.25") << 1.25 << "1/3";
        // The nearest double to 1.15 lies slightly below it, so printing it with one decimal would
        // give 1.1. The expected text follows the decimal value as written.
        QTest::newRow("1.15") << 1.15 << "1/2";
        QTest::newRow("0.04") << 0.04 << "0/0";
        // Rounding carries into the whole part: 9.96 becomes 10/0.
        QTest::newRow("9.96") << 9.96 << "10/0";
    }
    void decimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(DownloadTexts::faDecimal(value), text);
    }
};

QTEST_GUILESS_MAIN(TestDownloadManagerRules)
#include "test_download_manager_rules.moc"
