/*
 * Data-driven Qt Test cases pin down how a DownloadTask derives its figures, is copied with
 * changes and passes to and from JSON. Tasks are built from one sample, whose Fields are copied,
 * edited and wrapped in a new task, so no case alters another's data. Each slot ending in _data
 * fills a table, and the slot of the same name without the ending runs once per row. The reading
 * cases split by outcome: some bad values fall back to a default, while others must throw
 * JsonTypeError with an exact text. Nothing here touches the disk or the network, but the clock
 * and the local time zone do take part.
 */
#include "data/local/model/download_task.h"

#include <QTest>
#include <chrono>
#include <optional>

using namespace std::chrono_literals;
using Status = DownloadTaskStatus;
using Fields = DownloadTask::Fields;

// QTest keeps table cells as meta types, so the enum and the Fields struct must be declared before
// addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(DownloadTaskStatus)
Q_DECLARE_METATYPE(DownloadTask::Fields)

namespace {
// No zone is given, so this is local time and its UTC form depends on the machine. The 123 ms are
// there to show whether fractions of a second survive.
const QDateTime kCreated(QDate(2024, 5, 1), QTime(13, 45, 30, 123));

// The shared starting point. Its non-zero speed makes it visible that speed is not stored, and its
// Persian title takes non-ASCII text through the JSON code.
DownloadTask sampleTask()
{
    // Designated initialisers must follow the order in which Fields declares its members, so
    // reordering the struct breaks this call at compile time.
    return DownloadTask(Fields{.id = QStringLiteral("1714567890123456"),
                               .url = QStringLiteral("https://dl.example/Film.mkv"),
                               .title = QStringLiteral("فیلم - فصل ۱ - قسمت ۲"),
                               .postId = 42,
                               .posterUrl = QStringLiteral("https://img.example/p.jpg"),
                               .quality = QStringLiteral("1080p - x265"),
                               .sizeLabel = QStringLiteral("1.2 GB"),
                               .filePath = QStringLiteral("/home/u/Documents/velmora/Film.mkv"),
                               .status = Status::active,
                               .receivedBytes = 1000,
                               .totalBytes = 2000,
                               .speedBytesPerSec = 512.5,
                               .createdAt = kCreated});
}

// Replaces the four values that the progress and time estimates are tested with; id, texts and
// creation time stay those of the sample.
DownloadTask withProgress(Status status, qint64 received, qint64 total, double speed)
{
    // The fields are copied, changed and wrapped again, so the sample task itself is never
    // modified.
    Fields fields = sampleTask().fields();
    fields.status = status;
    fields.receivedBytes = received;
    fields.totalBytes = total;
    fields.speedBytesPerSec = speed;
    return DownloadTask(fields);
}

// Every field in a readable line, so a failed comparison shows what differs.
QString describe(const Fields &f)
{
    // Speed and creation time are added by hand: toJson() leaves the speed out and writes the time
    // in UTC, so a difference in local time would be hard to read from the JSON alone.
    return QStringLiteral("%1 speed=%2 created=%3")
        .arg(QString::fromStdString(DownloadTask(f).toJson().dump()))
        .arg(f.speedBytesPerSec)
        .arg(f.createdAt.toString(Qt::ISODateWithMs));
}

// Walks the object in its own iteration order, which for OrderedJson is the order of insertion. A
// sorted JSON type here would hide a change in key order.
QStringList keysOf(const OrderedJson &json)
{
    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}
} // namespace

class TestDownloadTask : public QObject
{
    Q_OBJECT

private slots:
    void statusNames_data()
    {
        // The type given to addColumn must be the one QFETCH asks for later, or the fetch aborts
        // the test at run time.
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("queued") << Status::queued << 0 << "queued";
        QTest::newRow("active") << Status::active << 1 << "active";
        QTest::newRow("paused") << Status::paused << 2 << "paused";
        QTest::newRow("completed") << Status::completed << 3 << "completed";
        QTest::newRow("error") << Status::error << 4 << "error";
    }
    void statusNames()
    {
        QFETCH(Status, status);
        QFETCH(int, index);
        QFETCH(QString, name);
        // The numeric values are pinned as well as the names, so inserting or reordering
        // enumerators fails here.
        QCOMPARE(int(status), index);
        QCOMPARE(downloadTaskStatusName(status), name);
        // Going back from the name to the status proves that the two conversions agree for each of
        // the five values.
        QCOMPARE(downloadTaskStatusFromName(name), status);
    }

    void progress_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("percent");
        QTest::newRow("nothing of nothing") << qint64(0) << qint64(0) << 0.0 << 0;
        // With a total of 0 there is nothing to divide by, so progress is 0 however many bytes
        // have arrived. The next row expects the same for a negative total.
        QTest::newRow("bytes without a total") << qint64(5) << qint64(0) << 0.0 << 0;
        QTest::newRow("negative total") << qint64(5) << qint64(-1) << 0.0 << 0;
        // 5 / 3 would be about 1.67; the fraction is capped at 1.0 and the percentage at 100.
        QTest::newRow("more than the total") << qint64(5) << qint64(3) << 1.0 << 100;
        QTest::newRow("150 of 100") << qint64(150) << qint64(100) << 1.0 << 100;
        // The lower end is clamped too: -5 of 100 gives 0, not -5 percent.
        QTest::newRow("negative received") << qint64(-5) << qint64(100) << 0.0 << 0;
        // 33.33 percent goes down to 33, while progress() keeps the unrounded third.
        QTest::newRow("1 of 3") << qint64(1) << qint64(3) << 1.0 / 3.0 << 33;
        QTest::newRow("1 of 2") << qint64(1) << qint64(2) << 0.5 << 50;
        // 199 / 200 is 99.5 percent, shown as 100 although one byte is still to come. A percentage
        // of 100 therefore does not prove that the download is complete; the byte counts do.
        QTest::newRow("199 of 200 rounds up") << qint64(199) << qint64(200) << 0.995 << 100;
        // 14.5 exactly: the half goes away from zero, whatever 0.145 * 100 gives in doubles.
        QTest::newRow("29 of 200 is a half") << qint64(29) << qint64(200) << 0.145 << 15;
        // 1 / 200 is 0.5 percent and rounds up to 1. Rounding halves to the even number would give
        // 0.
        QTest::newRow("1 of 200 is a half") << qint64(1) << qint64(200) << 0.005 << 1;
        // 8 GiB is 8589934592 bytes, more than 32 bits hold. Starting the product with qint64(8)
        // makes the whole multiplication 64-bit.
        QTest::newRow("all of 8 GiB") << qint64(8) * 1024 * 1024 * 1024 << qint64(8) * 1024 * 1024 * 1024 << 1.0 << 100;
    }
    void progress()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(double, progress);
        QFETCH(int, percent);
        // Each row uses a paused task at speed 0, so a progress that depended on a running
        // transfer would fail.
        const DownloadTask task = withProgress(Status::paused, received, total, 0.0);
        // QCOMPARE allows doubles a small relative difference, which 1.0 / 3.0 may need. The
        // percentage below is an int and must match exactly.
        QCOMPARE(task.progress(), progress);
        QCOMPARE(task.progressPercent(), percent);
    }

    void estimatedTimeRemaining_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("speed");
        QTest::addColumn<qint64>("seconds"); // -1: none
        // 1000 bytes at 300 per second take 3.33 s, which is rounded up to 4, so the estimate does
        // not promise too little.
        QTest::newRow("1000 left at 300/s") << Status::active << qint64(1000) << qint64(2000) << 300.0 << qint64(4);
        // 900 / 300 is exactly 3 and must stay 3. Rounding up by always adding one second would
        // give 4.
        QTest::newRow("exact division") << Status::active << qint64(1100) << qint64(2000) << 300.0 << qint64(3);
        // One byte at a million per second takes a microsecond, yet counts as a full second; 0 is
        // kept for when nothing is left.
        QTest::newRow("one byte left") << Status::active << qint64(1999) << qint64(2000) << 1e6 << qint64(1);
        QTest::newRow("nothing left") << Status::active << qint64(2000) << qint64(2000) << 300.0 << qint64(0);
        // 500 bytes too many would give a negative time; the remainder is held at 0, and an
        // estimate still exists.
        QTest::newRow("more than the total") << Status::active << qint64(2500) << qint64(2000) << 300.0 << qint64(0);
        // Same counts and speed as the first row, but no estimate: the status must be active. The
        // queued and completed rows check the same rule.
        QTest::newRow("paused") << Status::paused << qint64(1000) << qint64(2000) << 300.0 << qint64(-1);
        QTest::newRow("queued") << Status::queued << qint64(1000) << qint64(2000) << 300.0 << qint64(-1);
        QTest::newRow("completed") << Status::completed << qint64(2000) << qint64(2000) << 300.0 << qint64(-1);
        // A speed of 0 would mean dividing by zero, so there is no estimate rather than an
        // infinite one.
        QTest::newRow("speed 0") << Status::active << qint64(1000) << qint64(2000) << 0.0 << qint64(-1);
        QTest::newRow("total 0") << Status::active << qint64(1000) << qint64(0) << 300.0 << qint64(-1);
        // 2000 / 1e-300 is about 2e303 seconds, far outside any integer type. The result must be
        // capped at 2147483647 before the conversion, because casting such a double to an integer
        // is undefined.
        QTest::newRow("vanishing speed") << Status::active << qint64(0) << qint64(2000) << 1e-300
                                         << qint64(std::numeric_limits<qint32>::max());
    }
    void estimatedTimeRemaining()
    {
        QFETCH(Status, status);
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(double, speed);
        QFETCH(qint64, seconds);
        const auto eta = withProgress(status, received, total, speed).estimatedTimeRemaining();
        // The -1 rows are checked here alone: they expect an empty optional, and the value
        // comparison below is then skipped.
        QCOMPARE(eta.has_value(), seconds >= 0);
        if (eta)
            QCOMPARE(qint64(eta->count()), seconds);
    }

    void copyWith()
    {
        const DownloadTask task = sampleTask();
        // An empty set of changes must give an equal task, so a member that is not named has to
        // count as "keep" and not as "reset".
        QCOMPARE(task.copyWith({}), task);

        // The null posterUrl and the speed of 0.0 are real changes here. They show that a value
        // which is itself empty or zero still replaces the old one, instead of being taken for
        // "not given".
        const DownloadTask next = task.copyWith({.filePath = QStringLiteral("/tmp/x.mkv"),
                                                 .postId = 7,
                                                 .posterUrl = QString(),
                                                 .receivedBytes = 5,
                                                 .speedBytesPerSec = 0.0,
                                                 .status = Status::paused,
                                                 .totalBytes = 9});
        // The expected task is built by plain assignments on a copy of the fields, so it does not
        // rely on copyWith itself.
        Fields expected = task.fields();
        expected.filePath = QStringLiteral("/tmp/x.mkv");
        expected.postId = 7;
        expected.posterUrl = QString();
        expected.receivedBytes = 5;
        expected.speedBytesPerSec = 0.0;
        expected.status = Status::paused;
        expected.totalBytes = 9;
        // The text comparison comes first because its failure message shows which field differs;
        // the comparison of the tasks after it also covers operator==.
        QCOMPARE(describe(next.fields()), describe(expected));
        QCOMPARE(next, DownloadTask(expected));

        // One field given: only it changes.
        expected = task.fields();
        expected.status = Status::error;
        QCOMPARE(task.copyWith({.status = Status::error}), DownloadTask(expected));
    }

    void toJsonKeysAndFormat()
    {
        const OrderedJson json = sampleTask().toJson();
        // The order is part of the check, and speedBytesPerSec must be absent: it belongs to a
        // running transfer, not to the stored record.
        QCOMPARE(keysOf(json), QStringList({"id", "url", "title", "postId", "posterUrl", "quality", "sizeLabel",
                                            "filePath", "status", "receivedBytes", "totalBytes", "createdAt"}));
        // The text is compared whole, so spacing, escaping and number format count too. Only the
        // time is filled in, since the UTC form of kCreated differs from one time zone to another.
        QCOMPARE(QString::fromStdString(json.dump()),
                 QStringLiteral(R"({"id":"1714567890123456","url":"https://dl.example/Film.mkv",)"
                                R"("title":"فیلم - فصل ۱ - قسمت ۲","postId":42,)"
                                R"("posterUrl":"https://img.example/p.jpg","quality":"1080p - x265",)"
                                R"("sizeLabel":"1.2 GB","filePath":"/home/u/Documents/velmora/Film.mkv",)"
                                R"("status":"active","receivedBytes":1000,"totalBytes":2000,)"
                                R"("createdAt":"%1"})")
                     .arg(kCreated.toUTC().toString(Qt::ISODateWithMs)));
    }

    void roundTrip_data()
    {
        QTest::addColumn<Fields>("fields");
        // The sample is active, which is why the loop over the statuses below leaves that one out.
        const Fields sample = sampleTask().fields();
        QTest::newRow("sample") << sample;
        for (Status status : {Status::queued, Status::paused, Status::completed, Status::error}) {
            Fields f = sample;
            f.status = status;
            QTest::newRow(qPrintable(downloadTaskStatusName(status))) << f;
        }
        Fields empty = sample;
        empty.posterUrl = empty.quality = empty.sizeLabel = empty.filePath = QString();
        empty.postId = 0;
        empty.receivedBytes = empty.totalBytes = 0;
        QTest::newRow("empty texts, zero counts") << empty;
        Fields big = sample;
        // Above 2^53: a double would lose the last digit.
        big.receivedBytes = 9007199254740993;
        // The largest signed 64-bit value, 9223372036854775807, checks the upper edge of what a
        // byte count can hold.
        big.totalBytes = std::numeric_limits<qint64>::max();
        big.postId = -3;
        QTest::newRow("counts above 2^53") << big;
        Fields whole = sample;
        // With no milliseconds set, this covers a time whose fraction is zero.
        whole.createdAt = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59));
        QTest::newRow("whole second") << whole;
        Fields last = sample;
        // Built in UTC and then converted. East of UTC the local year is already 10000, so the
        // record can be written only if the UTC form is used.
        last.createdAt = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toLocalTime();
        QTest::newRow("last moment the file holds") << last;
    }
    void roundTrip()
    {
        QFETCH(Fields, fields);
        const DownloadTask task(fields);
        // The trip goes through text, not straight from one JSON object to the other, so dump and
        // parse are tested as well, including digits and non-ASCII letters.
        const DownloadTask read = DownloadTask::fromJson(Json::parse(task.toJson().dump()));
        Fields expected = fields;
        // Speed is not written, so a task that was running at 512.5 comes back at 0.
        expected.speedBytesPerSec = 0.0;
        QCOMPARE(describe(read.fields()), describe(expected));
        QCOMPARE(read, DownloadTask(expected));
    }

    void readDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Fields>("expected"); // createdAt invalid: the moment of reading
        // Default fields have an invalid creation time, which readDefaults() takes as "expect the
        // moment of reading".
        const Fields none;
        Fields stored = sampleTask().fields();
        stored.speedBytesPerSec = 0.0;
        const QByteArray storedJson = QByteArray::fromStdString(sampleTask().toJson().dump());
        // Works on a copy of the base, so a row can change one field without affecting the rows
        // after it.
        const auto with = [](const Fields &base, auto change) {
            Fields f = base;
            change(f);
            return f;
        };

        QTest::newRow("empty object") << QByteArray("{}") << none;
        // A key holding null must act exactly like a missing key, for the strict byte counts and
        // texts as well.
        QTest::newRow("all null") << QByteArray(R"({"id":null,"url":null,"title":null,"postId":null,)"
                                                R"("posterUrl":null,"quality":null,"sizeLabel":null,)"
                                                R"("filePath":null,"status":null,"receivedBytes":null,)"
                                                R"("totalBytes":null,"createdAt":null})")
                                  << none;
        // postId is read leniently: digits inside a text are accepted. The same in receivedBytes
        // is an error, as readFailures_data() shows.
        QTest::newRow("postId text") << QByteArray(R"({"postId":"42"})")
                                     << with(none, [](Fields &f) { f.postId = 42; });
        QTest::newRow("postId real") << QByteArray(R"({"postId":42.9})")
                                     << with(none, [](Fields &f) { f.postId = 42; });
        // The fraction is cut towards zero: -42.9 becomes -42, where rounding down would give -43.
        QTest::newRow("postId negative real")
            << QByteArray(R"({"postId":-42.9})") << with(none, [](Fields &f) { f.postId = -42; });
        // A postId that cannot be understood falls back to the default without an error, whether
        // it is text, bool or list.
        QTest::newRow("postId not a number") << QByteArray(R"({"postId":"abc"})") << none;
        QTest::newRow("postId bool") << QByteArray(R"({"postId":true})") << none;
        QTest::newRow("postId list") << QByteArray(R"({"postId":[1]})") << none;
        // Status names must match exactly, including case, and an index is not accepted. Anything
        // else leaves the default status, so one odd value does not make the record unreadable.
        QTest::newRow("status of another name") << QByteArray(R"({"status":"downloading"})") << none;
        QTest::newRow("status in capitals") << QByteArray(R"({"status":"Paused"})") << none;
        QTest::newRow("status as its index") << QByteArray(R"({"status":2})") << none;
        QTest::newRow("status completed")
            << QByteArray(R"({"status":"completed"})") << with(none, [](Fields &f) { f.status = Status::completed; });
        QTest::newRow("stored speed ignored") << QByteArray(R"({"speedBytesPerSec":500.0})") << none;
        // Extra keys are skipped whatever their type, so a record with added keys can still be
        // read.
        QTest::newRow("unknown keys ignored") << QByteArray(R"({"extra":{"a":1},"id":"7","future":[true]})")
                                              << with(none, [](Fields &f) { f.id = QStringLiteral("7"); });
        QTest::newRow("a stored record") << storedJson << stored;
        // A record of another writer: keys in another order, six fraction digits.
        QTest::newRow("another writer") << QByteArray(
            R"({"createdAt":"2024-05-01T13:45:30.123456","totalBytes":2000,"receivedBytes":1000,)"
            R"("status":"active","filePath":"/home/u/Documents/velmora/Film.mkv",)"
            R"("sizeLabel":"1.2 GB","quality":"1080p - x265",)"
            R"("posterUrl":"https://img.example/p.jpg","postId":42,)"
            R"("title":"فیلم - فصل ۱ - قسمت ۲","url":"https://dl.example/Film.mkv",)"
            R"("id":"1714567890123456"})")
                                        << stored;
    }
    void readDefaults()
    {
        QFETCH(QByteArray, json);
        QFETCH(Fields, expected);
        // Taken on both sides of the call, since a missing createdAt becomes the current time,
        // which the test can only pin to this interval.
        const QDateTime before = QDateTime::currentDateTime();
        const DownloadTask read = DownloadTask::fromJson(Json::parse(json.toStdString()));
        const QDateTime after = QDateTime::currentDateTime();
        if (!expected.createdAt.isValid()) {
            QVERIFY2(read.createdAt() >= before && read.createdAt() <= after,
                     qPrintable(read.createdAt().toString(Qt::ISODateWithMs)));
            // Once the time has passed the interval check it is copied into the expectation, so
            // that the comparisons below can cover the remaining fields.
            expected.createdAt = read.createdAt();
        }
        QCOMPARE(describe(read.fields()), describe(expected));
        QCOMPARE(read, DownloadTask(expected));
    }

    void createdAt_data()
    {
        QTest::addColumn<QByteArray>("value"); // the JSON value of "createdAt"
        QTest::addColumn<QDateTime>("expected"); // invalid: the moment of reading
        QTest::newRow("milliseconds") << QByteArray(R"("2024-05-01T13:45:30.123")") << kCreated;
        // Six digits come down to the 123 ms that QDateTime can hold; they are neither refused nor
        // read as 123456 ms.
        QTest::newRow("microseconds") << QByteArray(R"("2024-05-01T13:45:30.123456")") << kCreated;
        // The digit is a decimal fraction: .1 means 100 ms, not 1 ms.
        QTest::newRow("one digit") << QByteArray(R"("2024-05-01T13:45:30.1")")
                                   << QDateTime(QDate(2024, 5, 1), QTime(13, 45, 30, 100));
        QTest::newRow("no fraction") << QByteArray(R"("2024-05-01T13:45:30")")
                                     << QDateTime(QDate(2024, 5, 1), QTime(13, 45, 30));
        // The Z marks UTC, so the hour shifts by the local offset. The rows above have no zone and
        // are taken as local time.
        QTest::newRow("UTC") << QByteArray(R"("2024-05-01T10:00:00.000Z")")
                             << QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toLocalTime();
        // Past the years the file holds in some zone: clamped, never written as "" (and read as now).
        QTest::newRow("year 10000 in local time")
            << QByteArray(R"("9999-12-31T23:59:59-14:00")")
            << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toLocalTime();
        // Midnight at +14:00 is 10:00 UTC on the day before year 1 begins, so it is moved up to
        // the first moment of year 1 in UTC.
        QTest::newRow("before year 1 in UTC") << QByteArray(R"("0001-01-01T00:00:00+14:00")")
                                              << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toLocalTime();
        // From here on the value is no usable date. Each row falls back to the time of reading
        // without an error, and the bare number is not taken for a timestamp.
        QTest::newRow("empty") << QByteArray(R"("")") << QDateTime();
        QTest::newRow("not a date") << QByteArray(R"("x")") << QDateTime();
        QTest::newRow("month 13") << QByteArray(R"("2024-13-01T00:00:00")") << QDateTime();
        QTest::newRow("a number") << QByteArray("1714567890") << QDateTime();
    }
    void createdAt()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDateTime, expected);
        const QDateTime before = QDateTime::currentDateTime();
        // The cell already holds a complete JSON value with its own quotes, so it is put into the
        // object as it stands.
        const DownloadTask read = DownloadTask::fromJson(Json::parse("{\"createdAt\":" + value.toStdString() + "}"));
        const QDateTime after = QDateTime::currentDateTime();
        if (expected.isValid()) {
            QCOMPARE(read.createdAt(), expected);
            // QDateTime compares moments, so a UTC value would pass the line above. This one makes
            // sure that the task holds local time.
            QCOMPARE(read.createdAt().timeSpec(), Qt::LocalTime);
        } else {
            QVERIFY2(read.createdAt() >= before && read.createdAt() <= after,
                     qPrintable(read.createdAt().toString(Qt::ISODateWithMs)));
        }
    }

    // The text fields and byte counts are strict: a wrong JSON type is an error that names the
    // key, the expected type and the type found.
    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("byte count as text")
            << QByteArray(R"({"receivedBytes":"12"})") << "receivedBytes: expected int, found string";
        QTest::newRow("byte count as real")
            << QByteArray(R"({"totalBytes":1.5})") << "totalBytes: expected int, found real";
        QTest::newRow("byte count as bool")
            << QByteArray(R"({"totalBytes":false})") << "totalBytes: expected int, found bool";
        // 18446744073709551615 is 2^64 - 1: a valid JSON integer, but too big for a signed 64-bit
        // count. It gets its own message, because "expected int, found int" would explain nothing.
        QTest::newRow("byte count beyond 64 bits") << QByteArray(R"({"receivedBytes":18446744073709551615})")
                                                   << "receivedBytes: expected 64-bit int, found int";
        // Although an id consists of digits, it must be quoted; a bare number is not converted.
        QTest::newRow("id as number") << QByteArray(R"({"id":1714567890123456})") << "id: expected string, found int";
        QTest::newRow("url as number") << QByteArray(R"({"url":5})") << "url: expected string, found int";
        QTest::newRow("title as list") << QByteArray(R"({"title":["a"]})") << "title: expected string, found list";
        QTest::newRow("poster as object")
            << QByteArray(R"({"posterUrl":{}})") << "posterUrl: expected string, found object";
        QTest::newRow("quality as real") << QByteArray(R"({"quality":1.0})") << "quality: expected string, found real";
        QTest::newRow("size as bool") << QByteArray(R"({"sizeLabel":true})")
                                      << "sizeLabel: expected string, found bool";
        QTest::newRow("path as number") << QByteArray(R"({"filePath":0})") << "filePath: expected string, found int";
    }
    void readFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        try {
            DownloadTask::fromJson(Json::parse(json.toStdString()));
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and fails the test too.
            QFAIL("read without an error");
        } catch (const JsonTypeError &e) {
            QCOMPARE(e.text(), error);
        }
    }

    void newIdsIncrease()
    {
        const auto micros = [] {
            return std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
        const qint64 before = micros();
        qint64 previous = 0;
        // Enough calls in a tight loop that several can fall into the same microsecond, where a
        // plain clock reading would repeat.
        constexpr int count = 5000;
        for (int i = 0; i < count; ++i) {
            const QString id = DownloadTask::newId();
            bool ok = false;
            const qint64 value = id.toLongLong(&ok);
            // Converting the number back must give the same text, which rules out leading zeros,
            // signs and spaces.
            QVERIFY2(ok && id == QString::number(value), qPrintable(id));
            // Strictly greater than the one before, which also proves that no id in the run occurs
            // twice.
            QVERIFY2(value > previous, qPrintable(QStringLiteral("%1 after %2").arg(value).arg(previous)));
            previous = value;
        }
        // Microseconds of the clock, moved on only as far as needed to stay unique.
        QVERIFY(previous >= before);
        // If the clock stood still, each call would move the id on by one, so the last may be
        // ahead of the clock by at most the number of calls.
        QVERIFY(previous <= micros() + count);
    }
};

// Runs with a QCoreApplication only, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestDownloadTask)
#include "test_download_task.moc"
