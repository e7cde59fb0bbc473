// The player page's opening sequence, quality switch and leaving, over a fake player.
#include "core/bloc.h"
#include "player_fakes.h"
#include "player_posts.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/bloc/player_next_episode.h"
#include "screen/player/player_screen_state.h"
#include "screen/player/player_rules.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Holds one player page over fakes. Members are destroyed in reverse order, so the state goes
// before the fakes, and a test can reset the state early and still read what the fakes recorded.
struct Page
{
    FakeCalls fake;
    // Watches without owning: the page's state takes the player, and this turns null once the
    // player is deleted. The tests on leaving rely on that.
    QPointer<FakePlayer> player;
    std::unique_ptr<PlayerScreenState> state;
    int prompts = 0;
    std::optional<bool> answer; // given to every prompt at once; none leaves it open

    // One value bounds both the wait after opening and the wait after a quality switch. The
    // default of 30 s is longer than the 5 s a QTRY macro waits, so a test that forgets to report
    // a duration fails instead of passing through the time limit.
    explicit Page(PlayerArgs args, std::chrono::milliseconds openWait = std::chrono::seconds(30),
                  std::optional<WatchData> stored = std::nullopt)
    {
        *fake.stored = stored;
        PlayerScreenParts parts;
        parts.calls = fake.calls();
        auto fakePlayer = std::make_unique<FakePlayer>();
        // Taken before the move below, which leaves fakePlayer empty.
        player = fakePlayer.get();
        parts.player = std::move(fakePlayer);
        parts.openWait = openWait;
        parts.switchWait = openWait;
        state = std::make_unique<PlayerScreenState>(std::move(args), std::make_unique<PlayerBloc>(fake.calls()),
                                                    std::move(parts));
        // The state is also the context object, so the connection ends with it. With an answer
        // set, answerResume runs inside the signal's emission, before the emitter goes on; the
        // page must cope with an answer that early.
        QObject::connect(state.get(), &PlayerScreenState::resumePromptRequested, state.get(), [this] {
            ++prompts;
            if (answer)
                state->answerResume(*answer);
        });
    }

    // Starts the page and lets the opening run up to its wait for the duration.
    void start()
    {
        state->start();
        // The opening goes on through the event loop, so it has to spin before a test looks at the
        // player.
        QTest::qWait(20);
    }

    // The log without the reads of settings, so that a test can compare the calls on watch data as
    // an exact list. Any call not filtered here shows up and fails such a comparison.
    QStringList storeCalls() const
    {
        QStringList out;
        for (const QString &call : std::as_const(*fake.log))
            if (!call.startsWith(QLatin1String("getSub")) && !call.startsWith(QLatin1String("getVideoSpeed"))
                && call != QLatin1String("getDefaultPlaybackQuality"))
                out << call;
        return out;
    }
};

// A stored row for the film with id 5; season and episode are -1, as in the film's lookup
// "getWatchData 5 -1 -1". updatedAt and isSavedRemotely are set to values that a reset has to
// change, so a reset can be seen.
WatchData record(qint64 time, qint64 duration, qint64 pk = 11)
{
    WatchData row;
    row.pk = pk;
    row.id = 5;
    row.time = time;
    row.duration = duration;
    row.season = -1;
    row.episode = -1;
    row.quality = QStringLiteral("720p x264");
    row.qualityCode = QStringLiteral("q2");
    row.updatedAt = 1234;
    row.isSavedRemotely = true;
    return row;
}

// With fileIndex -1 the page picks the file itself. The same argument carries the season for a
// series, where the next one is the episode; here that one stays -1.
PlayerArgs film(int fileIndex = -1, bool autoResume = false, const QStringList &links = {})
{
    return PlayerArgs(playerFilm(5, links), MovieType::subtitle, fileIndex, -1, std::nullopt, autoResume);
}

} // namespace

// The player's calls without the rate, which the stored speed sets once it is read.
static QStringList withoutRates(const QStringList &log)
{
    // The speed is read asynchronously, so where its line lands among seek and play is not fixed.
    // Dropping it keeps the exact comparisons stable.
    QStringList kept;
    for (const QString &line : log)
        if (!line.startsWith(QLatin1String("rate ")))
            kept << line;
    return kept;
}

// Qt Test runs each private slot as a test, and a slot ending in _data first fills the table of
// rows for the slot of the same name.
class TestPlayerOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resumePosition_data();
    void resumePosition();
    void formatsTimes_data();
    void formatsTimes();

    void opensPausedThenResumesByItself();
    void asksAndContinues();
    void startingAgainResetsTheRecord();
    void nothingStoredBeforeTheOpeningEnds();
    void noRecordNoPrompt();
    void localFileTouchesNoTable();
    void waitsForTheDurationAtMostTheLimit();
    void neverOpensEngineAddresses_data();
    void neverOpensEngineAddresses();
    void picksTheFilmFile_data();
    void picksTheFilmFile();
    void seriesPlaysTheEpisodeFile();
    void outOfRangeSeasonOpensNothing();
    void qualitySwitch();
    void leavingWaitsForTheLastSave();
    void goingAwayMidOpeningStopsIt();
    void goingAwayFlushesThenEndsThePlayer();
    void storedSpeedPlaysAndMenuSpeeds();
    void defaultTracksOncePerFile();
    void nextEpisode_data();
    void nextEpisode();
    void sameEpisodeInAnotherVersionChangesNothing();
    void nextEpisodeTargetStaysInTheVersion_data();
    void nextEpisodeTargetStaysInTheVersion();
};

// A stored time may be in seconds or milliseconds, and the duration decides: below duration / 1000
// it counts as seconds. For 7,200,000 ms the border is 7,200, so 120 becomes 120,000 while 120,000
// stays. The result is then held between 0 and one second before the end.
void TestPlayerOpening::resumePosition_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("seconds below duration/1000") << qint64(120) << qint64(7'200'000) << qint64(120'000);
    QTest::newRow("milliseconds") << qint64(120'000) << qint64(7'200'000) << qint64(120'000);
    // Without a duration there is neither a border nor an end to hold the time to, so 5 stays 5.
    QTest::newRow("no duration: milliseconds") << qint64(5) << qint64(0) << qint64(5);
    // The border itself is not below it: 7,200 stays 7.2 s and does not become two hours.
    QTest::newRow("at duration/1000: milliseconds") << qint64(7'200) << qint64(7'200'000) << qint64(7'200);
    QTest::newRow("zero") << qint64(0) << qint64(7'200'000) << qint64(0);
    QTest::newRow("negative") << qint64(-4) << qint64(7'200'000) << qint64(0);
    QTest::newRow("at the end: a second before") << qint64(7'200'000) << qint64(7'200'000) << qint64(7'199'000);
    QTest::newRow("past the end") << qint64(9'000'000) << qint64(7'200'000) << qint64(7'199'000);
    // 800 - 1000 would be -200, so the lower bound of 0 has to win over the one-second margin.
    QTest::newRow("tiny file past the end") << qint64(900) << qint64(800) << qint64(0);
}

void TestPlayerOpening::resumePosition()
{
    QFETCH(qint64, time);
    QFETCH(qint64, duration);
    QFETCH(qint64, expected);
    QCOMPARE(PlayerOpening::resumePositionFromWatchData(record(time, duration)), expected);
}

// Parts of a second are cut off, not rounded: 30,999 ms gives 00:30. Hours appear only from one
// hour on and without a leading zero. 36,125,000 ms is 36,125 s, that is 10 h, 2 min and 5 s.
void TestPlayerOpening::formatsTimes_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << qint64(-1) << "00:00";
    QTest::newRow("zero") << qint64(0) << "00:00";
    QTest::newRow("half a minute") << qint64(30'999) << "00:30";
    QTest::newRow("under an hour") << qint64(3'599'000) << "59:59";
    QTest::newRow("an hour") << qint64(3'600'000) << "1:00:00";
    QTest::newRow("long") << qint64(36'125'000) << "10:02:05";
}

void TestPlayerOpening::formatsTimes()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(PlayerView::formatPlayerDuration(ms), text);
}

// With autoResume on, the stored position is taken without a prompt. The file is opened paused and
// without a start position; the seek comes first and play second, so nothing is heard from the
// beginning of the film.
void TestPlayerOpening::opensPausedThenResumesByItself()
{
    Page page(film(-1, true), std::chrono::seconds(30), record(30'000, 7'200'000));
    page.start();
    QCOMPARE(page.player->opens.size(), 1);
    QVERIFY(!page.player->opens[0].play);
    QVERIFY(!page.player->opens[0].startMs);
    QVERIFY(withoutRates(page.player->log).isEmpty()); // waits for the duration

    // This report releases the opening from its wait.
    page.player->reportDuration(7'200'000);
    QTRY_COMPARE(withoutRates(page.player->log), (QStringList{QStringLiteral("seek 30000"), QStringLiteral("play")}));
    QCOMPARE(page.prompts, 0);
    QCOMPARE(page.state->timeToast(), QStringLiteral("00:30"));
    // An exact list: the row is read, the film is marked as watched, and resuming by itself writes
    // no progress.
    QCOMPARE(page.storeCalls(),
             (QStringList{QStringLiteral("getWatchData 5 -1 -1"), QStringLiteral("saveWatchedMovie 5")}));
}

// The stored 120 is below 7,200 and so means seconds: the seek goes to 120,000 ms and the toast
// shows 02:00.
void TestPlayerOpening::asksAndContinues()
{
    Page page(film(), std::chrono::seconds(30), record(120, 7'200'000));
    // Must be set before the duration is reported, as the prompt is answered the moment it is
    // raised.
    page.answer = true;
    page.start();
    page.player->reportDuration(7'200'000);
    QTRY_COMPARE(withoutRates(page.player->log), (QStringList{QStringLiteral("seek 120000"), QStringLiteral("play")}));
    QCOMPARE(page.prompts, 1);
    QCOMPARE(page.state->timeToast(), QStringLiteral("02:00"));
}

// Declining to resume plays from the start without a seek and writes the stored row back with time
// 0. The same pk keeps it one row, and the quality and duration survive.
void TestPlayerOpening::startingAgainResetsTheRecord()
{
    Page page(film(), std::chrono::seconds(30), record(120'000, 7'200'000, 11));
    page.answer = false; // the prompt's dismissal answers false as well
    page.start();
    page.player->reportDuration(7'200'000);
    QTRY_COMPARE(withoutRates(page.player->log), QStringList{QStringLiteral("play")});
    QVERIFY(page.fake.log->contains(QStringLiteral("saveWatchData time=0 pk=11")));
    // The first star reaches the stored optional, the second its row. The log check above comes
    // first, since reading an empty optional is undefined.
    const WatchData written = **page.fake.stored;
    // A cleared time and a cleared remote flag mark the row as changed since it was last uploaded.
    QCOMPARE(written.updatedAt, 0);
    QCOMPARE(written.isSavedRemotely, false);
    QCOMPARE(written.qualityCode, QStringLiteral("q2"));
    QCOMPARE(written.duration, 7'200'000);
    // The page drops its own copy too, so later code does not find the old position there.
    QVERIFY(!page.state->progress()->watchData());
}

// Progress may be written only once the opening is over. Before that the player reports its first
// frame, here 21 ms, and saving it would overwrite the stored 63,221 that the prompt is still
// offering.
void TestPlayerOpening::nothingStoredBeforeTheOpeningEnds()
{
    Page page(film(), std::chrono::seconds(30), record(63'221, 7'200'000, 11));
    page.start();
    page.player->reportDuration(7'200'000);
    page.player->reportPosition(21); // the paused first frame
    QTRY_COMPARE(page.prompts, 1);
    // waitFor spins the event loop until the tick has finished, so a save it started would already
    // be in the log.
    QCoro::waitFor(page.state->progress()->tickWatchProgress());
    QCoro::waitFor(page.state->progress()->tickWatchProgress());
    QCOMPARE(page.fake.log->filter(QStringLiteral("saveWatchData")), QStringList());

    // Continued, but the engine still reads the first frame: not done until the seek lands.
    page.player->seekReportsPosition = false;
    page.state->answerResume(true);
    QTRY_VERIFY(page.player->log.contains(QStringLiteral("play")));
    QCoro::waitFor(page.state->progress()->tickWatchProgress());
    // Play alone does not end the opening; the position must have reached the place that was
    // sought.
    QVERIFY(!page.state->progress()->isOpeningDone());
    page.player->reportPosition(63'221);
    QTRY_VERIFY(page.state->progress()->isOpeningDone());
    // 63,700 is only 479 ms past the resumed 63,221, too little for a tick to write.
    page.player->reportPosition(63'700); // hardly moved
    QCoro::waitFor(page.state->progress()->tickWatchProgress());
    QCOMPARE(page.fake.log->filter(QStringLiteral("saveWatchData")), QStringList());

    // 9,779 ms past the resumed position is enough, and the save goes to the existing row, pk 11.
    page.player->reportPosition(73'000);
    QCoro::waitFor(page.state->progress()->tickWatchProgress());
    QCOMPARE(page.fake.log->filter(QStringLiteral("saveWatchData")),
             QStringList{QStringLiteral("saveWatchData time=73000 pk=11")});
    // Below duration / 1000 a time would read back as seconds: kept out.
    page.player->reportPosition(5'000);
    // The border is 7,200 here, so 5,000 saved as milliseconds would be read back as 5,000
    // seconds. Neither the tick nor leaving may write it, and the count stays at the one earlier
    // save.
    QCoro::waitFor(page.state->progress()->tickWatchProgress());
    QCoro::waitFor(page.state->leavePlayer());
    QCOMPARE(page.fake.log->filter(QStringLiteral("saveWatchData")).size(), 1);
}

// A row exists, but its position is 0. That leaves nothing to resume, so the page neither asks nor
// seeks.
void TestPlayerOpening::noRecordNoPrompt()
{
    Page page(film(), std::chrono::seconds(30), record(0, 7'200'000));
    page.start();
    page.player->reportDuration(7'200'000);
    QTRY_COMPARE(withoutRates(page.player->log), QStringList{QStringLiteral("play")});
    QCOMPARE(page.prompts, 0);
}

// The stored row is there on purpose: a page that looked it up would prompt or seek, and the
// lookup would show in storeCalls.
void TestPlayerOpening::localFileTouchesNoTable()
{
    const QString path = QStringLiteral("/home/sara/دانلودها/film.mkv");
    Page page(PlayerArgs::localFile(path, QString(), QStringLiteral("فیلم")), std::chrono::seconds(30),
              record(50'000, 7'200'000));
    page.start();
    QCOMPARE(page.player->opens.size(), 1);
    // The path has to arrive unchanged, including its letters outside ASCII.
    QCOMPARE(page.player->opens[0].address, path);
    page.player->reportDuration(7'200'000);
    QTRY_COMPARE(withoutRates(page.player->log), QStringList{QStringLiteral("play")});
    QCOMPARE(page.prompts, 0);

    // Ticks, the end and leaving: still nothing stored.
    page.player->reportPosition(7'000'000);
    QCoro::waitFor(page.state->progress()->tickWatchProgress());
    page.player->reportCompleted();
    QCoro::waitFor(page.state->leavePlayer());
    QCOMPARE(page.storeCalls(), QStringList());
}

// The limit is 300 ms. After about 170 ms nothing may have happened yet; later the seek and play
// must come although no duration was ever reported.
void TestPlayerOpening::waitsForTheDurationAtMostTheLimit()
{
    Page page(film(-1, true), std::chrono::milliseconds(300), record(30'000, 7'200'000));
    page.start();
    QTest::qWait(150);
    QVERIFY(withoutRates(page.player->log).isEmpty());
    // No duration ever: the resume decision and play still come after the limit.
    QTRY_COMPARE(withoutRates(page.player->log), (QStringList{QStringLiteral("seek 30000"), QStringLiteral("play")}));
}

// Links that come with a film are not opened when they use these schemes, are plain paths or are
// empty. A plain path is accepted only through PlayerArgs::localFile, as the local file test
// shows.
void TestPlayerOpening::neverOpensEngineAddresses_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("lavfi") << "av://lavfi:testsrc";
    QTest::newRow("downloader") << "ytdl://files.example/a";
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("a local path from the service") << "/etc/passwd";
    QTest::newRow("empty") << "";
}

void TestPlayerOpening::neverOpensEngineAddresses()
{
    QFETCH(QString, link);
    // Index 0 selects the given link directly, so the choice by quality plays no part.
    Page page(film(0, false, {link}));
    page.start();
    // Extra time, so that an open that came late would still be caught.
    QTest::qWait(50);
    QVERIFY(page.player->opens.isEmpty());
    QVERIFY(withoutRates(page.player->log).isEmpty());
}

// Preference 3 stands for none in these rows and 1 for 1080. An explicit index 2 and the automatic
// choice under either preference end at the same file, so the preference for 1080 does not outrank
// the x264 file.
void TestPlayerOpening::picksTheFilmFile_data()
{
    QTest::addColumn<int>("fileIndex");
    QTest::addColumn<int>("preference");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("code");
    QTest::newRow("third file") << 2 << 3 << "https://files.example/film-2.mkv"
                                << "q2";
    QTest::newRow("default, 1080 preferred: x264 still first") << -1 << 1 << "https://files.example/film-2.mkv"
                                                               << "q2";
    QTest::newRow("default, no preference: 720 x264") << -1 << 3 << "https://files.example/film-2.mkv"
                                                      << "q2";
}

void TestPlayerOpening::picksTheFilmFile()
{
    QFETCH(int, fileIndex);
    QFETCH(int, preference);
    QFETCH(QString, address);
    QFETCH(QString, code);
    Page page(film(fileIndex));
    *page.fake.defaultQuality = preference;
    // The page already exists when the preference is set above; it takes effect because the
    // opening reads it only after this call.
    page.start();
    QCOMPARE(page.player->opens.size(), 1);
    QCOMPARE(page.player->opens[0].address, address);
    QCOMPARE(page.state->qualityCode(), code);
}

// Season and episode count from 0: 1 and 2 lead to s1e2 and to the lookup key 1 2 under the series
// id 7.
void TestPlayerOpening::seriesPlaysTheEpisodeFile()
{
    Page page(PlayerArgs(playerSeries(), MovieType::subtitle, 1, 2));
    page.start();
    QCOMPARE(page.player->opens.size(), 1);
    QCOMPARE(page.player->opens[0].address, QStringLiteral("https://files.example/s1e2.mkv"));
    QVERIFY(page.fake.log->contains(QStringLiteral("getWatchData 7 1 2")));
    QVERIFY(page.fake.log->contains(QStringLiteral("getWatchedEpisodes 7")));
}

// Two ways to have no file: a season index past the list, and a version the series has no episode
// for. In both the page opens nothing at all.
void TestPlayerOpening::outOfRangeSeasonOpensNothing()
{
    Page page(PlayerArgs(playerSeries(), MovieType::subtitle, 9, 0));
    page.start();
    QTest::qWait(30);
    QVERIFY(page.player->opens.isEmpty());
    Page dubbed(PlayerArgs(playerSeries(), MovieType::dubbed, 0, 0));
    dubbed.start();
    QTest::qWait(30);
    QVERIFY(dubbed.player->opens.isEmpty());
}

// Choosing a quality takes the file's index and whether the player was running before. Three cases
// follow: the same file, another file from the very start, and another file from further in.
void TestPlayerOpening::qualitySwitch()
{
    Page page(film(2));
    page.start();
    page.player->reportDuration(7'200'000);
    QTRY_COMPARE(withoutRates(page.player->log), QStringList{QStringLiteral("play")});

    // The file already playing only resumes, and only when it was playing.
    page.player->log.clear();
    // Of these two calls only the one with true may give a play, so a single "play" in the log
    // covers both, and no second open may appear.
    QCoro::waitFor(page.state->opening()->onQualityChosen(2, false));
    QCoro::waitFor(page.state->opening()->onQualityChosen(2, true));
    QCOMPARE(withoutRates(page.player->log), QStringList{QStringLiteral("play")});
    QCOMPARE(page.player->opens.size(), 1);

    // At position 0: no start position and no wait.
    page.player->log.clear();
    page.player->reportPosition(0);
    // No duration is reported for the new file before this call, so a switch that waited would
    // hang here for up to 30 s. With false as the second argument the log holds the rate but no
    // play.
    QCoro::waitFor(page.state->opening()->onQualityChosen(1, false));
    QCOMPARE(page.player->opens.size(), 2);
    QCOMPARE(page.player->opens[1].address, QStringLiteral("https://files.example/film-1.mkv"));
    QVERIFY(!page.player->opens[1].startMs);
    QCOMPARE(page.player->log, QStringList{QStringLiteral("rate 1")});
    QCOMPARE(page.state->qualityCode(), QStringLiteral("q1"));

    // Further in: reopened there, then seeked once the duration came, rate kept, playing again.
    page.player->reportDuration(7'200'000);
    page.player->reportPosition(50'000);
    page.player->log.clear();
    bool done = false;
    // Run detached, because the switch has to be suspended while the test reports the duration;
    // waitFor would not return before that. The lambda captures nothing and takes its pointers as
    // parameters: captures would die with the temporary lambda, while parameters live in the
    // coroutine.
    fireAndForget([](PlayerScreenState *state, bool *finished) -> QCoro::Task<> {
        co_await state->opening()->onQualityChosen(0, true);
        *finished = true;
    }(page.state.get(), &done));
    // The open happens before the first suspension, so it can be checked without spinning the
    // event loop.
    QCOMPARE(page.player->opens.size(), 3);
    QCOMPARE(page.player->opens[2].startMs, std::optional<qint64>(50'000));
    QTest::qWait(30);
    // Opened, but held until the new file's duration arrives.
    QVERIFY(!done);
    page.player->reportDuration(7'100'000);
    QTRY_VERIFY(done);
    // The order matters: seek and rate are settled before play, so the new file does not run at
    // the wrong place or speed.
    QCOMPARE(page.player->log,
             (QStringList{QStringLiteral("seek 50000"), QStringLiteral("rate 1"), QStringLiteral("play")}));
    QCOMPARE(page.state->timeToast(), QStringLiteral("00:50"));
}

// The upload takes 600 ms and the page reports leaving only afterwards. Both requests share one
// save and one upload, yet each gets its own leaveFinished.
void TestPlayerOpening::leavingWaitsForTheLastSave()
{
    Page page(film());
    *page.fake.catchUpMs = 600; // the upload of unsent records hangs a while
    page.start();
    page.player->reportDuration(7'200'000);
    // Without this wait the position below could arrive during the opening, when nothing is saved.
    QTRY_VERIFY(page.state->progress()->isOpeningDone());
    page.player->reportPosition(40'000);
    QSignalSpy left(page.state.get(), &PlayerScreenState::leaveFinished);

    page.state->requestLeave();
    QTest::qWait(100);
    page.state->requestLeave(); // a second back press waits for the same save
    QTest::qWait(300);
    // About 400 ms have passed since the first request, still short of the 600 ms upload.
    QCOMPARE(left.count(), 0);
    QTRY_COMPARE(left.count(), 2);
    QCOMPARE(page.fake.log->count(QStringLiteral("saveUnsavedRemotelyData")), 1);
    // pk=-1 is a record that is not stored yet, as this page started without a row.
    QCOMPARE(page.fake.log->count(QStringLiteral("saveWatchData time=40000 pk=-1")), 1);
}

// The page is destroyed while its opening is suspended at the unanswered prompt. The opening must
// not go on with the destroyed page, and the player must not be left behind.
void TestPlayerOpening::goingAwayMidOpeningStopsIt()
{
    Page page(film(), std::chrono::seconds(30), record(120'000, 7'200'000));
    page.start();
    page.player->reportDuration(7'200'000);
    QTRY_COMPARE(page.prompts, 1); // the prompt waits for an answer
    QPointer<FakePlayer> player = page.player;
    page.state.reset();
    QTest::qWait(50);
    // Nothing played after the page went, and the player ended after the last save.
    QVERIFY(!player);
}

// Destroying the page pauses the player at once but keeps it alive until the last save and the
// upload are through. The player therefore outlives the page's state for a while, here about 200
// ms.
void TestPlayerOpening::goingAwayFlushesThenEndsThePlayer()
{
    Page page(film());
    *page.fake.catchUpMs = 200;
    page.start();
    page.player->reportDuration(7'200'000);
    QTRY_VERIFY(page.state->progress()->isOpeningDone());
    page.player->reportPosition(65'000);
    QPointer<FakePlayer> player = page.player;
    page.state.reset();
    // Checked with no event loop in between: the player must survive the destructor itself.
    QVERIFY(player);
    QCOMPARE(player->log.last(), QStringLiteral("pause"));
    QTest::qWait(100);
    QVERIFY(player); // still held while the upload runs
    QTRY_VERIFY(!player);
    // The position reported just before is saved although no tick or leave request came.
    QVERIFY(page.fake.log->contains(QStringLiteral("saveWatchData time=65000 pk=-1")));
    QCOMPARE(page.fake.log->count(QStringLiteral("saveUnsavedRemotelyData")), 1);
}

// Stored speeds and menu speeds are numbered differently: 1.5x is 3 in the store and 4 in the
// menu. Passing one for the other would play or save the wrong speed.
void TestPlayerOpening::storedSpeedPlaysAndMenuSpeeds()
{
    Page page(film(2));
    *page.fake.videoSpeed = 3;
    page.start();
    QTRY_VERIFY(page.player->log.contains(QStringLiteral("rate 1.5")));
    QCOMPARE(page.state->rate(), 1.5);

    page.state->chooseSpeed(6); // 3.0x plays but is not stored
    QCOMPARE(page.player->log.last(), QStringLiteral("rate 3"));
    // speedIndex keeps the stored index, so it stays 3 while 3x is playing.
    QCOMPARE(page.state->speedIndex(), 3);
    page.state->chooseSpeed(4); // 1.5x is the stored index 3
    QTRY_VERIFY(page.fake.log->contains(QStringLiteral("setVideoSpeed 3")));
    QCOMPARE(page.fake.log->filter(QStringLiteral("setSub")).size(), 0);
    QCOMPARE(page.fake.log->count(QStringLiteral("setVideoSpeed 3")), 1);
}

// The first report of tracks selects the "per" audio and subtitle, although "eng" stands first in
// both lists. That happens once per file; repeating it on later reports would undo what the user
// picked.
void TestPlayerOpening::defaultTracksOncePerFile()
{
    Page page(film(2));
    page.start();
    page.player->audio << PlayerTrack{QStringLiteral("1"), {}, QStringLiteral("eng"), false}
                       << PlayerTrack{QStringLiteral("2"), {}, QStringLiteral("per"), false};
    page.player->subs << PlayerTrack{QStringLiteral("3"), {}, QStringLiteral("eng"), false}
                      << PlayerTrack{QStringLiteral("4"), {}, QStringLiteral("per"), true};
    page.player->reportTracks();
    QVERIFY(page.player->log.contains(QStringLiteral("sid 4")));
    QVERIFY(page.player->log.contains(QStringLiteral("aid 2")));

    // The user's own choice (a subtitle file, say) survives the next report.
    page.player->setSubtitleTrack(QStringLiteral("5"));
    // Setting the track may log a line itself, so the log is cleared after it; whatever appears
    // next comes from the report.
    page.player->log.clear();
    page.player->reportTracks();
    QVERIFY(page.player->log.isEmpty());
    QCOMPARE(page.player->sid, QStringLiteral("5"));
}

// Indexes count from 0 while the row names count from 1: each season's last episode is index 2,
// and "season 2" is index 1.
void TestPlayerOpening::nextEpisode_data()
{
    QTest::addColumn<int>("season");
    QTest::addColumn<int>("episode");
    QTest::addColumn<bool>("has");
    QTest::addColumn<QString>("address");
    QTest::newRow("next in the season") << 0 << 1 << true << "https://files.example/s0e2.mkv";
    QTest::newRow("last of season 1: first of season 2") << 0 << 2 << true << "https://files.example/s1e0.mkv";
    QTest::newRow("last of the last season") << 1 << 2 << false << "";
}

void TestPlayerOpening::nextEpisode()
{
    QFETCH(int, season);
    QFETCH(int, episode);
    QFETCH(bool, has);
    QFETCH(QString, address);
    Page page(PlayerArgs(playerSeries(), MovieType::subtitle, season, episode));
    page.start();
    QCOMPARE(page.state->hasNextEpisode(), has);
    page.state->skipToNextEpisode();
    // Without a next episode, skipping does nothing, and the only open is the page's first one.
    if (!has) {
        QCOMPARE(page.player->opens.size(), 1);
        return;
    }
    QCOMPARE(page.player->opens.size(), 2);
    QCOMPARE(page.player->opens[1].address, address);
    // Unlike the first opening, a skipped-to episode is opened playing and without a start
    // position.
    QVERIFY(page.player->opens[1].play);
    QVERIFY(!page.player->opens[1].startMs);
    QVERIFY(page.state->progress()->isProgressTimerActive());
}

// The indexes are those already playing and only the version differs. The selection is ignored: no
// second open and no stop, so playback is not interrupted.
void TestPlayerOpening::sameEpisodeInAnotherVersionChangesNothing()
{
    Page page(PlayerArgs(playerSeries(), MovieType::subtitle, 0, 1));
    page.start();
    page.state->onEpisodeSelected(0, 1, MovieType::dubbed);
    QCOMPARE(page.player->opens.size(), 1);
    QVERIFY(!page.player->log.contains(QStringLiteral("stop")));
}

namespace {
// A season whose version type has count episodes.
Season seasonWith(std::initializer_list<std::pair<MovieType, int>> counts)
{
    Season season;
    // Each pair adds one 720p quality to its version's list. Addresses count from 0 and the
    // episode label from 1, so with a count of 8 the last one is 7.mkv, labelled 8.
    for (const auto &[type, count] : counts) {
        QualityInfo quality;
        quality.quality = QStringLiteral("720p");
        for (int e = 0; e < count; ++e)
            quality.episodes.append(playerFile(QStringLiteral("https://files.example/%1.mkv").arg(e), quality.quality,
                                               QStringLiteral("q"), QString::number(e + 1)));
        season.items.list(type).append(quality);
    }
    return season;
}
} // namespace

// The next episode is sought only in the version being played. With 8 dubbed and 10 subtitled
// episodes, index 7 is the end for dubbed but leads to 8 for subtitle. A nextSeason of -1 means no
// target, and nextEpisode is then not compared.
void TestPlayerOpening::nextEpisodeTargetStaysInTheVersion_data()
{
    QTest::addColumn<QList<Season>>("seasons");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("season");
    QTest::addColumn<int>("episode");
    QTest::addColumn<int>("nextSeason"); // -1: none
    QTest::addColumn<int>("nextEpisode");
    const Season dubbed8subtitle10 = seasonWith({{MovieType::dubbed, 8}, {MovieType::subtitle, 10}});
    const Season subtitleOnly = seasonWith({{MovieType::subtitle, 4}});
    const Season dubbedOnly = seasonWith({{MovieType::dubbed, 4}});
    QTest::newRow("dubbed's last, subtitle goes on")
        << QList<Season>{dubbed8subtitle10} << int(MovieType::dubbed) << 0 << 7 << -1 << 0;
    QTest::newRow("subtitle goes on") << QList<Season>{dubbed8subtitle10} << int(MovieType::subtitle) << 0 << 7 << 0
                                      << 8;
    QTest::newRow("next season in the version")
        << QList<Season>{dubbed8subtitle10, dubbedOnly} << int(MovieType::dubbed) << 0 << 7 << 1 << 0;
    // A following season without the version ends the search; it does not switch to the version
    // that season has.
    QTest::newRow("next season lacks the version")
        << QList<Season>{dubbed8subtitle10, subtitleOnly} << int(MovieType::dubbed) << 0 << 7 << -1 << 0;
    QTest::newRow("season out of range") << QList<Season>{subtitleOnly} << int(MovieType::subtitle) << 3 << 0 << -1
                                         << 0;
    QTest::newRow("no seasons") << QList<Season>{} << int(MovieType::subtitle) << 0 << 0 << -1 << 0;
}

void TestPlayerOpening::nextEpisodeTargetStaysInTheVersion()
{
    QFETCH(QList<Season>, seasons);
    QFETCH(int, type);
    QFETCH(int, season);
    QFETCH(int, episode);
    QFETCH(int, nextSeason);
    QFETCH(int, nextEpisode);
    // Worked out from the lists alone, so no page or player is needed here.
    const auto target = PlayerNextEpisode::target(seasons, MovieType(type), season, episode);
    QCOMPARE(target.has_value(), nextSeason >= 0);
    if (target)
        QCOMPARE(*target, std::make_pair(nextSeason, nextEpisode));
}

// Runs on a QCoreApplication, which gives the waits their event loop without needing a display.
// The moc include below is required because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPlayerOpening)
#include "test_player_opening.moc"
