// Watch progress: the real repositories and watch database, the play status against the
// fake HTTPS service, and a fake player whose position the test sets.
#include "core/bloc.h"
#include "player_fakes.h"
#include "player_posts.h"
#include "repository/repository_fixture.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/bloc/player_tracks.h"
#include "screen/player/player_screen_state.h"

#include <QPointer>
#include <QTest>

namespace {

// Renders the parts as name=value pairs joined by commas, in the order parts() yields them. A
// comparison with the result therefore checks field names, values and order at once, and an extra
// or missing field fails it too.
QString playStatusOf(const FakeRequest &request)
{
    QStringList values;
    for (const FakePart &part : request.parts())
        values.append(QStringLiteral("%1=%2").arg(QString::fromUtf8(part.name), QString::fromUtf8(part.data)));
    return values.join(QLatin1Char(','));
}

} // namespace

// Each case runs on its own RepositoryFixture. init builds it, open puts a PlayerScreenState on
// its repositories, and cleanup tears both down. The cases drive progress by setting the fake
// player's position and calling tickWatchProgress themselves, then read the result back from the
// database and from the requests the fake service received.
class TestPlayerProgress : public QObject
{
    Q_OBJECT
    std::unique_ptr<RepositoryFixture> f;
    // The screen state owns the fake, so this is a watching pointer that turns null once the state
    // has destroyed it. It is set by open and must not be used before that.
    QPointer<FakePlayer> player;
    std::unique_ptr<PlayerScreenState> state;

    // The page over the real repositories, opened and reporting a duration.
    void open(PlayerArgs args, qint64 duration)
    {
        PlayerScreenParts parts;
        parts.calls = PlayerCalls::over(f->app.get(), f->video.get());
        auto fake = std::make_unique<FakePlayer>();
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards
        // and the test still needs to reach the fake.
        player = fake.get();
        parts.player = std::move(fake);
        // The bloc and the page's parts each get their own PlayerCalls, but both are built over
        // the same two repositories. What one writes the other can read.
        state = std::make_unique<PlayerScreenState>(
            std::move(args), std::make_unique<PlayerBloc>(PlayerCalls::over(f->app.get(), f->video.get())),
            std::move(parts));
        state->start();
        // The opening runs asynchronously, so the duration is reported only once the fake has seen
        // its one open call. The logged "play" then tells that the opening got as far as playback,
        // and a case can start from there.
        QTRY_COMPARE(player->opens.size(), 1);
        player->reportDuration(duration);
        QTRY_VERIFY(player->log.contains(QStringLiteral("play")));
    }

    // Asks the fake service anew on each call, so the size counts the posts made since init and a
    // stored copy would go stale.
    QList<FakeRequest> playStatusPosts() const { return f->api->requestsTo(QStringLiteral("/save-play-status-data")); }

    std::optional<WatchData> stored(qint64 id, int season, int episode)
    {
        // Blocks until the repository answers. An empty optional means there is no record under
        // that key, which is how the cases below check that a record was deleted or never written.
        return await(f->video->getWatchData(id, season, episode)).data();
    }

    // Season and episode are zero-based indexes here, while the service gets them one-based:
    // series(1, 2) is posted as season_id=2 and episode_id=3. The series has the id 7.
    static PlayerArgs series(int season, int episode)
    {
        return PlayerArgs(playerSeries(), MovieType::subtitle, season, episode);
    }
    // The film has the id 5, and its record is stored under season -1 and episode -1, not under
    // the 2 passed here. The 2 shows up again in the saved qualityCode, "q2".
    static PlayerArgs film() { return PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<RepositoryFixture>();
        // Registered before any case runs, so that a play status sent at the threshold finds an
        // answer. A case expecting no post has to count requests, as a post would succeed.
        f->api->on("POST", QStringLiteral("/save-play-status-data"), FakeAnswer::result("null"));
    }
    void cleanup()
    {
        // The state goes first because its calls reach into the fixture's repositories. The short
        // wait lets work that is still queued in the event loop finish while those repositories
        // exist.
        state.reset();
        QTest::qWait(50);
        f.reset();
    }

    void threshold_data();
    void threshold();
    void roundedSeconds_data();
    void roundedSeconds();
    void trackIndexes_data();
    void trackIndexes();
    void mergesWatchedMarks();

    void ticksSaveTheResumeRecord();
    void tickAtPositionZeroWritesNothing();
    void signedInThresholdSendsThePlayStatus();
    void signedOutThresholdSendsNothing();
    void filmSendsZeroes();
    void completedBeforeTheThresholdRunsTheStepsOnce();
    void episodeLeftAfterFiveSeconds();
    void leavingAfterTheThresholdStillCatchesUp();
};

// The threshold is 80 % of the duration, rounded to the nearest millisecond, and a position equal
// to it counts as reached. For 3 ms that is 2.4, so 2 is enough; for 6 ms it is 4.8, so 4 is not.
// Without a duration no position reaches it, or every title would count as watched while still
// loading.
void TestPlayerProgress::threshold_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<bool>("reached");
    QTest::newRow("80 % of an hour") << qint64(3'600'000) << qint64(2'880'000) << true;
    QTest::newRow("a millisecond short") << qint64(3'600'000) << qint64(2'879'999) << false;
    QTest::newRow("1 ms file") << qint64(1) << qint64(1) << true;
    QTest::newRow("1 ms file at 0") << qint64(1) << qint64(0) << false;
    QTest::newRow("2.4 rounds to 2") << qint64(3) << qint64(2) << true;
    QTest::newRow("4.8 rounds to 5") << qint64(6) << qint64(4) << false;
    QTest::newRow("no duration") << qint64(0) << qint64(5'000) << false;
    // Both numbers exceed a 32-bit integer, so narrowing anywhere in the calculation would show.
    // 80 % of 9,000,000,001 is 7,200,000,000.8, which rounds up to the position given.
    QTest::newRow("long film") << qint64(9'000'000'001) << qint64(7'200'000'001) << true;
}

void TestPlayerProgress::threshold()
{
    QFETCH(qint64, duration);
    QFETCH(qint64, position);
    QFETCH(bool, reached);
    QCOMPARE(PlayerWatchProgress::isAtWatchThreshold(duration, position), reached);
}

// Half a second rounds up: 95,500 ms gives 96, and 95,499 gives 95. This is the rounding of the
// play status sent live; the catch-up of stored records cuts off instead, as the last case of this
// class shows.
void TestPlayerProgress::roundedSeconds_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("down") << qint64(95'499) << qint64(95);
    QTest::newRow("half up") << qint64(95'500) << qint64(96);
    QTest::newRow("zero") << qint64(0) << qint64(0);
    QTest::newRow("below half") << qint64(499) << qint64(0);
}

void TestPlayerProgress::roundedSeconds()
{
    QFETCH(qint64, ms);
    QFETCH(qint64, seconds);
    QCOMPARE(PlayerWatchProgress::roundedSeconds(ms), seconds);
}

void TestPlayerProgress::trackIndexes_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("index");
    QTest::newRow("by id") << "12" << 1;
    QTest::newRow("auto: first default") << "auto" << 1;
    QTest::newRow("off") << "no" << -1;
    QTest::newRow("unknown id") << "99" << -1;
}

void TestPlayerProgress::trackIndexes()
{
    QFETCH(QString, current);
    QFETCH(int, index);
    // The index counts the file's own tracks and passes over the automatic and none entries, so id
    // 12 has index 1. Tracks 12 and 13 are both defaults, which makes "auto" prove that the first
    // one wins. "no" and an unknown id give -1.
    const QList<PlayerTrack> tracks{
        PlayerTrack::automatic(), PlayerTrack::none(),
        PlayerTrack{QStringLiteral("11"), {}, QStringLiteral("eng"), false},
        PlayerTrack{QStringLiteral("12"), QStringLiteral("دوبله"), QStringLiteral("per"), true},
        PlayerTrack{QStringLiteral("13"), {}, {}, true}};
    QCOMPARE(PlayerTracks::usableTrackIndex(tracks, current), index);
    // With no track of the file's own there is nothing to index, so whatever the row selects the
    // answer is -1.
    QCOMPARE(PlayerTracks::usableTrackIndex({PlayerTrack::automatic(), PlayerTrack::none()}, current), -1);
}

// Season and episode together identify a mark. The row of the second list replaces the one of the
// first, so (0, 1) ends with time 4 instead of 1, and two lists of two rows merge into three.
void TestPlayerProgress::mergesWatchedMarks()
{
    auto mark = [](int season, int episode, qint64 time) {
        WatchedEpisode row;
        row.season = season;
        row.episode = episode;
        row.time = time;
        return row;
    };
    const QList<WatchedEpisode> merged =
        PlayerWatchProgress::mergeWatchedEpisodes({mark(0, 1, 1), mark(0, 2, 2)}, {mark(1, 0, 3), mark(0, 1, 4)});
    QCOMPARE(merged, (QList<WatchedEpisode>{mark(0, 1, 4), mark(0, 2, 2), mark(1, 0, 3)}));
}

void TestPlayerProgress::ticksSaveTheResumeRecord()
{
    open(series(1, 2), 1'500'000);
    // The tracks are put straight into the fake without a report. The tick still finds them, so
    // the saved indexes come from the player's lists at that moment.
    player->audio.append(PlayerTrack{QStringLiteral("1"), {}, QStringLiteral("per"), true});
    player->subs.append(PlayerTrack{QStringLiteral("3"), {}, QStringLiteral("per"), false});
    player->sid = QStringLiteral("3");
    player->reportPosition(61'234);
    // Calls the tick directly and waits for it to end, so the case does not depend on the timer's
    // period.
    QCoro::waitFor(state->progress()->tickWatchProgress());
    const std::optional<WatchData> row = stored(7, 1, 2);
    QVERIFY(row);
    QCOMPARE(row->time, 61'234);
    QCOMPARE(row->duration, 1'500'000);
    QCOMPARE(row->type, MovieType::subtitle);
    QCOMPARE(row->qualityCode, QStringLiteral("s720"));
    QCOMPARE(row->audioTrack, 0);
    // The stored value is the track's index and not its id: subtitle "3" is the first usable one
    // and is saved as 0.
    QCOMPARE(row->subtitleTrack, 0);
    QVERIFY(state->progress()->watchData());
    QCOMPARE(state->progress()->watchData()->pk, row->pk);

    // The in-progress row follows through the controller; the next tick keeps the pk.
    QTRY_VERIFY(state->progress()->watchingEpisode());
    player->reportPosition(71'000);
    QCoro::waitFor(state->progress()->tickWatchProgress());
    // The in-progress row is written on its own path, after the tick has returned. The expression
    // reads the database again on each try until the new time arrives.
    QTRY_COMPARE(await(f->video->getWatchingEpisode(7, 1, 2)).data()->time, 71'000);
    // An unchanged pk shows that the second tick updated the existing record and did not insert
    // another.
    QCOMPARE(stored(7, 1, 2)->pk, row->pk);
    QVERIFY(playStatusPosts().isEmpty());
}

void TestPlayerProgress::tickAtPositionZeroWritesNothing()
{
    open(film(), 7'200'000);
    // No position has been reported, so the tick runs at 0. Saving then would store a record with
    // nothing to resume.
    QCoro::waitFor(state->progress()->tickWatchProgress());
    QVERIFY(!stored(5, -1, -1));
}

void TestPlayerProgress::signedInThresholdSendsThePlayStatus()
{
    // Signed in before the page opens, so that the threshold steps find a user to send for.
    TempDb::setIsLoggedIn(true);
    // Another episode's record goes too, as the whole title counts as watched.
    WatchData other;
    other.id = 7;
    other.season = 0;
    other.episode = 1;
    other.time = 5'000;
    QVERIFY(await(f->video->saveWatchData(other)).isSuccess());

    open(series(1, 2), 1'500'400);
    // 80 % of 1,500,400 is 1,200,320, so this position is past the threshold. In the post, 1,200.5
    // seconds round up to 1201 and 1,500.4 round down to 1500.
    player->reportPosition(1'200'500);
    QCoro::waitFor(state->progress()->tickWatchProgress());
    QCOMPARE(playStatusPosts().size(), 1);
    QCOMPARE(playStatusOf(playStatusPosts()[0]),
             QStringLiteral("post_id=7,season_id=2,episode_id=3,current_time=1201,duration=1500"));
    QVERIFY(!stored(7, 1, 2));
    QVERIFY(!stored(7, 0, 1));
    QVERIFY(state->progress()->thresholdReached());
    QVERIFY(!state->progress()->isProgressTimerActive());
    const QList<WatchedEpisode> marks = *await(f->video->getWatchedEpisodes(7)).data();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].type, MovieType::subtitle);

    // Later ticks write nothing more.
    QCoro::waitFor(state->progress()->tickWatchProgress());
    // A tick after the threshold must not save again. It would bring back the record that was just
    // deleted, and the title would offer to resume although it counts as watched.
    QVERIFY(!stored(7, 1, 2));
    QCOMPARE(playStatusPosts().size(), 1);
}

void TestPlayerProgress::signedOutThresholdSendsNothing()
{
    open(film(), 1'000'000);
    player->reportPosition(999'000);
    QCoro::waitFor(state->progress()->tickWatchProgress());
    QVERIFY(state->progress()->thresholdReached());
    QVERIFY(!stored(5, -1, -1));
    // Counts requests of every kind and not just play statuses. Signed out, the threshold is
    // reached and the record dropped, all of it locally.
    QCOMPARE(f->api->requests().size(), 0);
}

void TestPlayerProgress::filmSendsZeroes()
{
    TempDb::setIsLoggedIn(true);
    open(film(), 7'200'500);
    // 95,999 ms is far below the threshold of 5,760,400, so this tick saves a record. The second
    // position, 6,000,000, is past it and sends the status. The film's -1 for season and episode
    // goes out as 0, and 7,200.5 seconds as 7201.
    player->reportPosition(95'999);
    QCoro::waitFor(state->progress()->tickWatchProgress());
    const std::optional<WatchData> row = stored(5, -1, -1);
    QVERIFY(row);
    QCOMPARE(row->season, -1);
    QCOMPARE(row->episode, -1);
    QCOMPARE(row->qualityCode, QStringLiteral("q2"));
    QCOMPARE(row->quality, QStringLiteral("720p x264"));

    player->reportPosition(6'000'000);
    QCoro::waitFor(state->progress()->tickWatchProgress());
    QCOMPARE(playStatusOf(playStatusPosts().value(0)),
             QStringLiteral("post_id=5,season_id=0,episode_id=0,current_time=6000,duration=7201"));
}

void TestPlayerProgress::completedBeforeTheThresholdRunsTheStepsOnce()
{
    TempDb::setIsLoggedIn(true);
    // The threshold of an 8,000 ms film lies at 6,400, so the position of 5,000 does not reach it.
    // Only the completion report can start the threshold steps here.
    open(film(), 8'000);
    player->reportPosition(5'000);
    // The end report and a tick at the same moment.
    fireAndForget(state->progress()->tickWatchProgress());
    player->reportCompleted();
    fireAndForget(state->progress()->tickWatchProgress());
    QTRY_VERIFY(state->progress()->thresholdReached());
    // The steps end by dropping the record; the test ends only after them, so that none runs
    // on repositories the fixture has already torn down.
    QTRY_COMPARE(playStatusPosts().size(), 1);
    QTRY_VERIFY(!state->progress()->watchData());
    // A second post could still be on its way when the first has arrived. The pause gives it time
    // to show before the count is taken again.
    QTest::qWait(300);
    QCOMPARE(playStatusPosts().size(), 1);
    QCOMPARE(playStatusOf(playStatusPosts()[0]),
             QStringLiteral("post_id=5,season_id=0,episode_id=0,current_time=5,duration=8"));
}

void TestPlayerProgress::episodeLeftAfterFiveSeconds()
{
    open(series(0, 1), 1'500'000);
    // Marked watched at its first duration, and its in-progress row is gone.
    QTRY_COMPARE(await(f->video->getWatchedEpisodes(7)).data()->size(), 1);
    player->reportPosition(5'000);
    // Leaving does the last save itself, as no tick has been called at this position. Nobody is
    // signed in, so the record stays marked as not yet sent.
    QCoro::waitFor(state->leavePlayer());
    QCOMPARE(stored(7, 0, 1)->time, 5'000);
    QVERIFY(!stored(7, 0, 1)->isSavedRemotely);
}

void TestPlayerProgress::leavingAfterTheThresholdStillCatchesUp()
{
    TempDb::setIsLoggedIn(true);
    // An unsent record of another title, from an earlier run.
    WatchData earlier;
    earlier.id = 9;
    earlier.season = -1;
    earlier.episode = -1;
    earlier.time = 95'999;
    earlier.duration = 7'200'500;
    QVERIFY(await(f->video->saveWatchData(earlier)).isSuccess());

    // 900,000 is past the threshold of 800,000, so the tick sends the film's own status as the
    // first post. Leaving then sends the older record of title 9 as the second.
    open(film(), 1'000'000);
    player->reportPosition(900'000);
    QCoro::waitFor(state->progress()->tickWatchProgress());
    QCOMPARE(playStatusPosts().size(), 1);
    QCoro::waitFor(state->leavePlayer());
    QVERIFY(!stored(5, -1, -1)); // no last save past the threshold
    // The catch-up cuts whole seconds off the stored values: 95,999 becomes 95 and 7,200,500
    // becomes 7200. The live path would have rounded them to 96 and 7201.
    QCOMPARE(playStatusPosts().size(), 2);
    QCOMPARE(playStatusOf(playStatusPosts()[1]),
             QStringLiteral("post_id=9,season_id=0,episode_id=0,current_time=95,duration=7200"));
    // A record caught up this way is kept and marked as sent. It is not deleted, since that title
    // was never watched to its threshold.
    QVERIFY(stored(9, -1, -1)->isSavedRemotely);
}

// No window is shown in these cases, so they run on a plain core application and need no display.
QTEST_GUILESS_MAIN(TestPlayerProgress)
#include "test_player_progress.moc"
