// The player page's layout and time rules, as tables.
#include "data/remote/model/videos/download_box.h"
#include "screen/player/player_rules.h"
#include "screen/player/player_posts.h"

#include <QTest>

using namespace PlayerView;

// Tables over the pure functions of the page: positions, widths and titles go in, plain values
// come out. No player and no window is involved, so a failing row points straight at one rule.
class TestPlayerRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The optional widths are listed in the order in which they are given up, the first going
    // first. The result is how many of them go. A width of 0 stands for an absent control, which
    // takes neither room nor a gap.
    void controlsToDrop_data()
    {
        QTest::addColumn<double>("room");
        QTest::addColumn<double>("fixed");
        QTest::addColumn<QList<double>>("optional");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("overflow");
        QTest::addColumn<int>("dropped");
        const QList<double> left{120, 48, 48, 48};
        // 48 + 264 + 4 gaps of 8 = 344.
        QTest::newRow("room to spare") << 536.0 << 48.0 << left << 8.0 << 0.0 << 0;
        QTest::newRow("exactly") << 344.0 << 48.0 << left << 8.0 << 0.0 << 0;
        QTest::newRow("a pixel short: the first goes") << 343.0 << 48.0 << left << 8.0 << 0.0 << 1;
        // The same controls with gaps of 2 need 48 + 264 + 8 = 320. With room for 100, dropping
        // three leaves 48 + 2 + 48 = 98, while dropping two would still need 148.
        QTest::newRow("tight gaps fit in less") << 320.0 << 48.0 << left << 2.0 << 0.0 << 0;
        QTest::newRow("three go") << 100.0 << 48.0 << left << 2.0 << 0.0 << 3;
        QTest::newRow("absent ones cost nothing") << 200.0 << 48.0 << QList<double>{0, 0, 48, 48} << 8.0 << 0.0 << 0;
        // Dropping the absent one frees nothing, so a second has to go: 48 + 8 + 48 = 104 fits in
        // 110. The answer is 2 and not 1, because it counts places in the list.
        QTest::newRow("an absent one counts as gone first")
            << 110.0 << 48.0 << QList<double>{0, 48, 48} << 8.0 << 0.0 << 2;
        QTest::newRow("no room at all: everything optional goes") << 10.0 << 48.0 << left << 2.0 << 0.0 << 4;
        // Folded into a menu control of 48: seven controls of 48, 2 apart, take 348.
        const QList<double> right(7, 48);
        // Once something is folded the menu control needs room too. At 347, folding one of the
        // seven swaps it for the menu and still takes 348. Folding two leaves five and the menu,
        // which is 6 × 48 + 5 × 2 = 298.
        QTest::newRow("folding: room for all") << 348.0 << 0.0 << right << 2.0 << 48.0 << 0;
        QTest::newRow("folding: a pixel short, the menu takes a place, two go")
            << 347.0 << 0.0 << right << 2.0 << 48.0 << 2;
        // Three controls and the menu take 4 × 48 + 3 × 2 = 198. With one more control it would be
        // 248, so four of the seven are folded.
        QTest::newRow("folding: three and the menu in 204") << 204.0 << 0.0 << right << 2.0 << 48.0 << 4;
        // The two controls present take 98 and just fit. The absent ones do not count as folded,
        // or the menu would be added for nothing and no longer fit.
        QTest::newRow("folding: absent ones fold nothing, no menu")
            << 98.0 << 0.0 << QList<double>{0, 0, 48, 48} << 2.0 << 48.0 << 0;
        QTest::newRow("folding: only the menu is left") << 60.0 << 0.0 << right << 2.0 << 48.0 << 7;
    }
    void controlsToDrop()
    {
        QFETCH(double, room);
        QFETCH(double, fixed);
        QFETCH(QList<double>, optional);
        QFETCH(double, gap);
        QFETCH(double, overflow);
        QFETCH(int, dropped);
        QCOMPARE(PlayerView::controlsToDrop(room, fixed, optional, gap, overflow), dropped);
    }

    // Hours appear only from one hour on and without a leading zero. Milliseconds are cut off and
    // not rounded, so 3,599,999 stays 59:59. A negative time is shown as zero.
    void durations_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << qint64(-1000) << "00:00";
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("125 s") << qint64(125'000) << "02:05";
        QTest::newRow("just below an hour") << qint64(3'599'999) << "59:59";
        QTest::newRow("an hour") << qint64(3'600'000) << "1:00:00";
        QTest::newRow("1 h 2 min 3 s") << qint64(3'723'000) << "1:02:03";
        QTest::newRow("ten hours") << qint64(36'000'000) << "10:00:00";
    }
    void durations()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatPlayerDuration(ms), text);
    }

    // Persian letters are removed and the rest is trimmed. The Arabic yeh is a different character
    // from the Persian one and survives alone, while digits of both scripts are kept.
    void clearTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Persian words fall away") << "  The Wire سیم  "
                                                 << "The Wire";
        QTest::newRow("Persian only") << "بازی تاج و تخت"
                                      << "";
        QTest::newRow("Arabic yeh is not in the class") << "علي"
                                                        << "ي";
        QTest::newRow("digits stay") << "۱۹۸۴ 1984"
                                     << "۱۹۸۴ 1984";
    }
    void clearTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(clearTitle(title), shown);
    }

    // The indexes are zero-based and the text counts from one. A season beyond the list falls back
    // to the last one, but an episode beyond it leaves the number empty, with the blank before it
    // still there.
    void seasonLine_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("line");
        QTest::newRow("first") << 0 << 1 << "فصل 1 - قسمت 2";
        QTest::newRow("season beyond the list names the last") << 5 << 0 << "فصل 2 - قسمت 1";
        QTest::newRow("episode beyond the list") << 0 << 9 << "فصل 1 - قسمت ";
    }
    void seasonLine()
    {
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, line);
        QCOMPARE(seasonEpisodeLine(*playerSeries().seriesDlbox, MovieType::subtitle, season, episode), line);
        // Without any season the line is empty for every row, whatever indexes are asked for.
        QCOMPARE(seasonEpisodeLine({}, MovieType::subtitle, season, episode), QString());
    }

    // Each name is read after a step, so the list starts with the mode after Contain and ends with
    // Contain's own name. Five steps bring the cycle back to where it began.
    void fitCycle()
    {
        const QStringList names{"برش", "کشیده", "ارتفاع تمام\u200cصفحه", "عرض تمام\u200cصفحه", "بهترین تناسب"};
        PlayerFit::Mode mode = PlayerFit::Contain;
        for (const QString &name : names) {
            mode = nextFitMode(mode);
            QCOMPARE(fitModeName(mode), name);
        }
        QCOMPARE(mode, PlayerFit::Contain);
    }

    void fitRects_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSizeF>("video");
        QTest::addColumn<QRectF>("rect");
        // Contain takes the smaller scale, 1280 / 1920 = 0.667, which gives a height of 533.3 and
        // bars of (720 - 533.3) / 2 = 93.3. Cover takes the larger, 720 / 800 = 0.9, which gives a
        // width of 1728 and a left edge of (1280 - 1728) / 2 = -224.
        const QSizeF wide(1920, 800); // 2.4 : 1 in a 1280 × 720 view
        QTest::newRow("contain") << int(PlayerFit::Contain) << wide << QRectF(0, 93.333333, 1280, 533.333333);
        QTest::newRow("cover") << int(PlayerFit::Cover) << wide << QRectF(-224, 0, 1728, 720);
        QTest::newRow("fill") << int(PlayerFit::Fill) << wide << QRectF(0, 0, 1280, 720);
        QTest::newRow("fit height") << int(PlayerFit::FitHeight) << wide << QRectF(-224, 0, 1728, 720);
        QTest::newRow("fit width") << int(PlayerFit::FitWidth) << wide << QRectF(0, 93.333333, 1280, 533.333333);
        // Fitting the width can push the picture out of the view: 1280 / 720 × 1280 gives a height
        // of 2275.6, centred by a top edge of -777.8.
        QTest::newRow("tall, fit width") << int(PlayerFit::FitWidth) << QSizeF(720, 1280)
                                         << QRectF(0, -777.777778, 1280, 2275.555556);
        QTest::newRow("no video size fills") << int(PlayerFit::Contain) << QSizeF() << QRectF(0, 0, 1280, 720);
    }
    void fitRects()
    {
        QFETCH(int, mode);
        QFETCH(QSizeF, video);
        QFETCH(QRectF, rect);
        const QRectF got = fitRect(PlayerFit::Mode(mode), video, QSizeF(1280, 720));
        // The expected numbers are rounded to six decimals, so the edges are compared within a
        // hundredth of a pixel.
        QVERIFY2(
            std::abs(got.x() - rect.x()) < 0.01 && std::abs(got.y() - rect.y()) < 0.01
                && std::abs(got.width() - rect.width()) < 0.01 && std::abs(got.height() - rect.height()) < 0.01,
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    }

    void seekTargets()
    {
        // A step is 10 seconds either way and stops at the ends of the file, so neither target can
        // be negative or past the duration.
        QCOMPARE(forwardTarget(95'000, 100'000), 100'000); // 5 s before the end: the end
        QCOMPARE(forwardTarget(50'000, 100'000), 60'000);
        QCOMPARE(replayTarget(4'000), 0); // 4 s in: the start
        QCOMPARE(replayTarget(30'000), 20'000);
        // Half of 125,999 is 62,999.5, and cutting to whole seconds gives 62,000. At the far right
        // the target is 125,000, a little before the real end. A ratio outside 0 to 1 is clamped.
        QCOMPARE(seekBarTarget(0.5, 125'999), 62'000); // whole seconds of the ratio
        QCOMPARE(seekBarTarget(1.0, 125'999), 125'000);
        QCOMPARE(seekBarTarget(1.5, 10'000), 10'000);
        QCOMPARE(seekBarTarget(-1, 10'000), 0);
        QCOMPARE(seekBarTarget(0.5, 0), 0);
    }

    void bars()
    {
        // The value is a share of the duration and is held between 0 and 1. A duration or width of
        // 0 gives 0, which keeps the division from producing an invalid number.
        QCOMPARE(progressValue(30'000, 120'000), 0.25);
        QCOMPARE(progressValue(130'000, 120'000), 1.0);
        QCOMPARE(progressValue(5'000, 0), 0.0); // no duration: empty, the dot at the left
        QCOMPARE(hoverRatio(50, 200), 0.25);
        QCOMPARE(hoverRatio(-5, 200), 0.0);
        QCOMPARE(hoverRatio(50, 0), 0.0);
        QCOMPARE(hoverTimeLabel(120'000, 0.5), QStringLiteral("01:00"));
        QCOMPARE(hoverTimeLabel(0, 0.5), QStringLiteral("00:00"));
    }

    void volumeSlider_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("value");
        // The knob runs from x 8 to x 112, so 60 is (60 - 8) / 104 = 0.5. Positions outside that
        // run count as its nearer end.
        QTest::newRow("x 8") << 8.0 << 0.0;
        QTest::newRow("x 112") << 112.0 << 1.0;
        QTest::newRow("x 60") << 60.0 << 0.5;
        QTest::newRow("x 0 clamps") << 0.0 << 0.0;
        QTest::newRow("x 120 clamps") << 120.0 << 1.0;
    }
    void volumeSlider()
    {
        QFETCH(double, x);
        QFETCH(double, value);
        QCOMPARE(volumeAt(x), value);
        // The opposite direction: 8 + 0.5 × 104 = 60. The toggle below works on a scale of 0 to
        // 100, and from silence it goes to full volume and not to an earlier one.
        QCOMPARE(volumeKnobX(0.5), 60.0);
        QCOMPARE(volumeToggled(40), 0.0);
        QCOMPARE(volumeToggled(0), 100.0);
    }

    void nextEpisodeButton_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<bool>("shown");
        // Must equal the duration that the test function passes, since the rows give positions
        // counted back from it. The button shows with 300 s left but not with 300.5 s, and no
        // longer when nothing is left.
        const qint64 duration = 1'000'000;
        QTest::newRow("300 s left") << false << true << duration - 300'000 << true << true;
        QTest::newRow("300.5 s left") << false << true << duration - 300'500 << true << false;
        QTest::newRow("paused inside") << false << false << duration - 100'000 << true << false;
        QTest::newRow("locked") << true << true << duration - 100'000 << true << false;
        QTest::newRow("at the end") << false << true << duration << true << false;
        QTest::newRow("nowhere to go") << false << true << duration - 100'000 << false << false;
    }
    void nextEpisodeButton()
    {
        QFETCH(bool, locked);
        QFETCH(bool, playing);
        QFETCH(qint64, position);
        QFETCH(bool, hasNext);
        QFETCH(bool, shown);
        QCOMPARE(nextEpisodeButtonShown(locked, playing, position, 1'000'000, hasNext), shown);
    }
};

QTEST_GUILESS_MAIN(TestPlayerRules)
#include "test_player_rules.moc"
