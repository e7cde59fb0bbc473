/*
 * Checks the profile page's lookup and formatting rules as plain functions, with no window and no
 * event loop work. The option rules turn a stored index or number into the label of a chip and a
 * label back into a number, using lists matched by position. The card rules turn a percentage and
 * a number of seconds into the texts of the subscription card. Where a method has a partner ending
 * in _data, QTest runs it once per row of that partner, and QFETCH reads the row's columns by
 * name.
 */
#include "screen/profile/profile_rules.h"

#include <QTest>
#include <limits>

class TestProfileRules : public QObject
{
    Q_OBJECT

    const QStringList speeds{"0.75x", "1.0x", "1.25x", "1.5x", "2.0x"};
    // Matched by position with the value lists below: label 0 belongs to 16, label 1 to 22 and
    // label 2 to 28.
    const QStringList sizes{QStringLiteral("کوچک"), QStringLiteral("متوسط"), QStringLiteral("بزرگ")};

private Q_SLOTS:
    void labelFromIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::newRow("first") << 0 << "0.75x";
        QTest::newRow("default") << 1 << "1.0x";
        QTest::newRow("last") << 4 << "2.0x";
        // An index outside the list gives the first entry, not the default "1.0x".
        QTest::newRow("past the end") << 7 << "0.75x";
        QTest::newRow("negative") << -1 << "0.75x";
    }
    void labelFromIndex()
    {
        QFETCH(int, index);
        QFETCH(QString, label);
        QCOMPARE(PlaybackPrefs::labelFromIndex(speeds, index), label);
    }

    void labelFromValue_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("chip");
        const QList<int> size{16, 22, 28}, margin{8, 16, 32};
        // 19 is 3 away from both 16 and 22. The earlier entry must win, so the chip is 0.
        QTest::newRow("size 19: a tie, the earlier") << size << 19 << 0;
        QTest::newRow("size 25: a tie, the earlier") << size << 25 << 1;
        QTest::newRow("size 26") << size << 26 << 2;
        QTest::newRow("size 30, the default") << size << 30 << 2;
        QTest::newRow("margin 12: a tie") << margin << 12 << 0;
        QTest::newRow("margin 24: a tie") << margin << 24 << 1;
        // Values beyond the list take the nearest end: 69 is 37 away from 32, which is closer than
        // 16 or 8.
        QTest::newRow("margin 69, the default") << margin << 69 << 2;
        QTest::newRow("exact") << margin << 16 << 1;
    }
    void labelFromValue()
    {
        QFETCH(QList<int>, values);
        QFETCH(int, value);
        QFETCH(int, chip);
        QCOMPARE(PlaybackPrefs::labelFromValue(sizes, values, value), sizes.at(chip));
    }

    void valueFromLabel()
    {
        const QStringList distances{QStringLiteral("کم"), QStringLiteral("متوسط"), QStringLiteral("زیاد")};
        const QList<int> margin{8, 16, 32};
        QCOMPARE(PlaybackPrefs::valueFromLabel(distances, margin, QStringLiteral("متوسط")), 16);
        QCOMPARE(PlaybackPrefs::valueFromLabel(sizes, {16, 22, 28}, QStringLiteral("متوسط")), 22);
        QCOMPARE(PlaybackPrefs::valueFromLabel(distances, margin, QStringLiteral("کم")), 8);
        // "?" matches no label; the expected answer is then the middle entry, 16, and not the
        // first.
        QCOMPARE(PlaybackPrefs::valueFromLabel(distances, margin, QStringLiteral("?")), 16);
    }

    void ring_data()
    {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<double>("ring");
        QTest::addColumn<QString>("label");
        // The ring shows what is left, 100 minus the percentage, held within 0 to 100: 100 - 130 =
        // -30 becomes 0.
        QTest::newRow("over 100: empty") << 130.0 << 0.0 << QStringLiteral("٪0");
        QTest::newRow("negative: full") << -20.0 << 100.0 << QStringLiteral("٪100");
        QTest::newRow("fraction") << 37.5 << 62.5 << QStringLiteral("٪63");
        // Just the label is rounded. The ring itself keeps 99.5.
        QTest::newRow("a half rounds up") << 0.5 << 99.5 << QStringLiteral("٪100");
        QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << 100.0 << QStringLiteral("٪100");
    }
    void ring()
    {
        QFETCH(double, percentage);
        QFETCH(double, ring);
        QFETCH(QString, label);
        QCOMPARE(VipCardFormat::ringValue(percentage), ring);
        QCOMPARE(VipCardFormat::ringLabel(percentage), label);
    }

    void countdown_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QStringList>("parts"); // minutes, hours, days
        QTest::newRow("1 d 2 h 3 min 4 s") << qint64(93784) << QStringList{"03", "02", "01"};
        QTest::newRow("negative") << qint64(-5) << QStringList{"00", "00", "00"};
        // 115 days take 9936000 s, 17 hours 61200 s and 46 minutes 2760 s; the last 40 s are
        // dropped. Two digits are a minimum, so the days may grow to three.
        QTest::newRow("ten million") << qint64(10000000) << QStringList{"46", "17", "115"};
        QTest::newRow("none") << qint64(0) << QStringList{"00", "00", "00"};
    }
    void countdown()
    {
        QFETCH(qint64, seconds);
        QFETCH(QStringList, parts);
        QCOMPARE(VipCardFormat::countdown(seconds), parts);
    }

    // Paths with the characters an address would read as its own parts.
    void localFiles()
    {
        ProfileRules view;
        // Unescaped, "#" would start a URL's fragment and "?" its query, and the path would be cut
        // short.
        const QString path = QStringLiteral("/tmp/عکس #1?.png");
        const QUrl url = view.localFileUrl(path);
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), path);
        QCOMPARE(view.localPath(url), path);
        QVERIFY(view.localFileUrl(QString()).isEmpty());
        QCOMPARE(view.localPath(QUrl(QStringLiteral("https://x/y.png"))), QString());
    }
};

// Needs no display, since the rules under test create no GUI object.
QTEST_GUILESS_MAIN(TestProfileRules)
#include "test_profile_rules.moc"
