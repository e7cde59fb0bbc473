// The player's controller over the real preferences and watch database.
#include "repository/repository_fixture.h"
#include "screen/player/bloc/player_bloc.h"

#include <QSignalSpy>
#include <QTest>

// Runs PlayerBloc against a fixture that init() rebuilds for each test, so stored preferences and
// watch rows never carry over. Requests go in through the bloc's methods or add(), and results
// come back as stateChanged emissions, as the bloc's state, or by awaiting the repositories
// directly. Answers arrive later, so a test waits for a count or a stored value before it reads
// the rest. Each bloc is local to its test and is gone before cleanup() drops the fixture it works
// on.
class TestPlayerBloc : public QObject
{
    Q_OBJECT
    std::unique_ptr<RepositoryFixture> f;

    std::unique_ptr<PlayerBloc> makeBloc()
    {
        return std::make_unique<PlayerBloc>(PlayerCalls::over(f->app.get(), f->video.get()));
    }

    // The fixed id 7 is what the lookups by (7, 1, 2) rely on. pk is left unset, so the row has no
    // stored identity yet.
    static WatchingEpisode episode(int season, int ep, qint64 time)
    {
        WatchingEpisode row;
        row.id = 7;
        row.season = season;
        row.episode = ep;
        row.time = time;
        row.duration = 1'500'000;
        row.type = MovieType::dubbed;
        return row;
    }

private Q_SLOTS:
    void init() { f = std::make_unique<RepositoryFixture>(); }
    void cleanup() { f.reset(); }

    void defaultsWithNothingStored()
    {
        auto bloc = makeBloc();
        QSignalSpy states(bloc.get(), &BlocBase::stateChanged);
        QCOMPARE(bloc->state().kind, PlayerKinds::Initial);
        bloc->getSubDefaults();
        QTRY_COMPARE(states.count(), 1);
        QCOMPARE(bloc->state().kind, PlayerKinds::GetSubDefaultsSuccess);
        QCOMPARE(bloc->state().subDefaults, (PlayerSubDefaults{0, 2, 1, 30, 69, 1}));
        // Equal again, still a new emission.
        bloc->getSubDefaults();
        QTRY_COMPARE(states.count(), 2);
    }

    void storesWhatIsGiven()
    {
        auto bloc = makeBloc();
        bloc->setSubDefaults(-1, -1, -1, -1, -1, 3);
        // -1 leaves a preference as it is, so only the speed changes here. It is awaited first:
        // the two defaults below would also match before anything was written.
        QTRY_COMPARE(await(f->app->getVideoSpeed()), 3);
        QCOMPARE(await(f->app->getSubSize()), 30);
        QCOMPARE(await(f->app->getSubTextColor()), 0);

        // Unlike -1, the 0 in second place is a real value and replaces the default 2.
        bloc->setSubDefaults(4, 0, 2, 40, 20, 2);
        QTRY_COMPARE(await(f->app->getVideoSpeed()), 2);
        QSignalSpy states(bloc.get(), &BlocBase::stateChanged);
        bloc->getSubDefaults();
        QTRY_COMPARE(states.count(), 1);
        QCOMPARE(bloc->state().subDefaults, (PlayerSubDefaults{4, 0, 2, 40, 20, 2}));
    }

    void savesTheEpisodeInProgress()
    {
        auto bloc = makeBloc();
        QSignalSpy states(bloc.get(), &BlocBase::stateChanged);
        bloc->add(PlayerSaveWatchingEpisodeEvent{episode(1, 2, 10'000), true});
        // Both rows lack a pk and the second is sent before the first is answered. The later time,
        // 20'000, must win.
        bloc->add(PlayerSaveWatchingEpisodeEvent{episode(1, 2, 20'000), true}); // overlapping inserts
        QTRY_COMPARE(states.count(), 2);
        const WatchingEpisode stored = bloc->state().episode;
        QVERIFY(stored.pk);
        QCOMPARE(stored.type, MovieType::dubbed);
        const WatchingEpisode back = *await(f->video->getWatchingEpisode(7, 1, 2)).data();
        QCOMPARE(back.pk, stored.pk);
        QCOMPARE(back.time, 20'000);
    }

    void updatingADeletedRowHandsTheSentRowBack()
    {
        QVERIFY(await(f->video->saveWatchingEpisode(episode(1, 2, 10'000))).isSuccess());
        const WatchingEpisode back = *await(f->video->getWatchingEpisode(7, 1, 2)).data();
        QVERIFY(await(f->video->deleteWatchingEpisode(back)).isSuccess());
        // Still carries the pk of the row just deleted, so the update finds nothing to change.
        WatchingEpisode gone = back;
        gone.time = 30'000;
        auto bloc = makeBloc();
        QSignalSpy states(bloc.get(), &BlocBase::stateChanged);
        bloc->add(PlayerSaveWatchingEpisodeEvent{gone, false});
        QTRY_COMPARE(states.count(), 1);
        QCOMPARE(bloc->state().episode, gone);
        QVERIFY(!await(f->video->getWatchingEpisode(7, 1, 2)).data());
    }

    void closedEmitsNothing()
    {
        auto bloc = makeBloc();
        QSignalSpy states(bloc.get(), &BlocBase::stateChanged);
        bloc->close();
        bloc->getSubDefaults();
        bloc->add(PlayerSaveWatchingEpisodeEvent{episode(0, 0, 1'000), true});
        // A missing signal cannot be waited for, so late answers get a fixed time to show up.
        QTest::qWait(100);
        QCOMPARE(states.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPlayerBloc)
#include "test_player_bloc.moc"
