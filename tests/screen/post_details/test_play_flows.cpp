/*
 * Checks the conversion between a stored WatchData record and the PlayerArgs that open the player,
 * in both directions, against JSON fixtures of a film and a series. For a series both sides carry
 * season and episode positions. For a film the record names its file by quality code, and the
 * arguments carry that file's position as seasonIndex with episodeIndex -1. The directions have to
 * agree, because a record made from arguments must later resume the same file.
 */
#include "screen/post_details/play_flows.h"

#include "support/fake_service.h"

#include <QTest>

namespace {

PostDetails titleFixture(const char *name)
{
    // toStdString gives UTF-8, which keeps the non-Latin text of a fixture intact for the parser.
    return PostDetails::fromJson(Json::parse(fixture(QString::fromLatin1(name)).toStdString()));
}

// The default time is not 0, because canContinueWatch turns a record without a time away.
WatchData record(MovieType type, int season, int episode, const QString &code = QString(), qint64 time = 5000)
{
    WatchData data;
    data.type = type;
    data.season = season;
    data.episode = episode;
    data.qualityCode = code;
    data.time = time;
    return data;
}

} // namespace

class TestPlayFlows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The film fixture: subtitle 1080p (sub-1080-265), 720p (sub-720-264), 480p; dubbed 1080p, 720p.
    void filmRecords_data()
    {
        QTest::addColumn<MovieType>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index"); // -2: no arguments
        // The second subtitle file carries this code, hence position 1.
        QTest::newRow("by quality code") << MovieType::subtitle << "sub-720-264" << 1;
        // No file has this as its code, so the match falls back to the quality name and finds the
        // third file.
        QTest::newRow("by quality") << MovieType::subtitle << "480p" << 2;
        QTest::newRow("neither: the first file") << MovieType::dubbed << "nothing" << 0;
        QTest::newRow("version with files") << MovieType::screen << "screen-720" << 0;
    }
    void filmRecords()
    {
        QFETCH(MovieType, type);
        QFETCH(QString, code);
        QFETCH(int, index);
        const PostDetails film = titleFixture("post_details_movie.json");
        // The last argument is false for a film and true for a series; it decides how the
        // positions in the record are read.
        const auto args = PlayFlows::playerArgsForContinueWatch(film, record(type, -1, -1, code), false);
        QVERIFY(args);
        QCOMPARE(args->type(), type);
        QCOMPARE(args->seasonIndex(), index);
        QCOMPARE(args->episodeIndex(), -1);
        QVERIFY(args->autoResume());
        QVERIFY(!args->isLocalPlayback());
    }

    // The series fixture: season 0 has every version, season 1 subtitles only; 3 seasons in all.
    void seriesRecords_data()
    {
        QTest::addColumn<MovieType>("type");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<bool>("resumes");
        QTest::newRow("fits") << MovieType::subtitle << 0 << 1 << true;
        // Positions count from 0, so with three seasons 3 is the first one outside.
        QTest::newRow("season past the end") << MovieType::subtitle << 3 << 0 << false;
        QTest::newRow("negative episode") << MovieType::subtitle << 0 << -1 << false;
        QTest::newRow("episode past the end") << MovieType::subtitle << 0 << 40 << false;
        // Season 1 exists but has subtitles only, so a dubbed record must not fall back to another
        // version.
        QTest::newRow("version without the episode") << MovieType::dubbed << 1 << 0 << false;
    }
    void seriesRecords()
    {
        QFETCH(MovieType, type);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(bool, resumes);
        const PostDetails series = titleFixture("post_details_series.json");
        const WatchData data = record(type, season, episode);
        const auto args = PlayFlows::playerArgsForContinueWatch(series, data, true);
        QCOMPARE(args.has_value(), resumes);
        // The check and the conversion must agree, or a resume could be offered with nothing to
        // open.
        QCOMPARE(PlayFlows::canContinueWatch(&series, data), resumes);
        if (args) {
            QCOMPARE(args->seasonIndex(), season);
            QCOMPARE(args->episodeIndex(), episode);
        }
    }

    void continueNeedsATimeAndTheDetails()
    {
        const PostDetails film = titleFixture("post_details_movie.json");
        QVERIFY(PlayFlows::canContinueWatch(&film, record(MovieType::subtitle, -1, -1)));
        // The same record passes above with 5000; only the time of 0 makes the difference.
        QVERIFY(!PlayFlows::canContinueWatch(&film, record(MovieType::subtitle, -1, -1, QString(), 0)));
        QVERIFY(!PlayFlows::canContinueWatch(nullptr, record(MovieType::subtitle, -1, -1)));
        QVERIFY(!PlayFlows::canContinueWatch(&film, std::nullopt));
    }

    void optimisticRecord()
    {
        const PostDetails film = titleFixture("post_details_movie.json");
        // Position 1 among the dubbed files is the 720p one, whose code the record must carry.
        const auto chosen =
            PlayFlows::optimisticWatchDataFromPlayerArgs(PlayerArgs(film, MovieType::dubbed, 1, -1), false);
        QVERIFY(chosen);
        QCOMPARE(chosen->id, film.id);
        QCOMPARE(chosen->qualityCode, QStringLiteral("dub-720-264"));
        // Not 0, so the fresh record already passes canContinueWatch.
        QCOMPARE(chosen->time, 1);
        QCOMPARE(chosen->season, -1);
        QCOMPARE(chosen->audioTrack, -1);
        QVERIFY(!chosen->pk);
        // It resumes the same file.
        QCOMPARE(PlayFlows::playerArgsForContinueWatch(film, *chosen, false)->seasonIndex(), 1);
        // There are two dubbed files, so position 5 yields no record instead of the nearest one.
        QVERIFY(!PlayFlows::optimisticWatchDataFromPlayerArgs(PlayerArgs(film, MovieType::dubbed, 5, -1), false));

        const PostDetails series = titleFixture("post_details_series.json");
        const auto episode =
            PlayFlows::optimisticWatchDataFromPlayerArgs(PlayerArgs(series, MovieType::subtitle, 0, 2), true);
        QVERIFY(episode);
        QCOMPARE(episode->season, 0);
        QCOMPARE(episode->episode, 2);
        QVERIFY(!episode->qualityCode.isEmpty());
        // A season or an episode outside the fixture gives no record either.
        QVERIFY(!PlayFlows::optimisticWatchDataFromPlayerArgs(PlayerArgs(series, MovieType::subtitle, 7, 0), true));
        QVERIFY(!PlayFlows::optimisticWatchDataFromPlayerArgs(PlayerArgs(series, MovieType::subtitle, 0, 99), true));
    }
};

// The conversions need no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestPlayFlows)
#include "test_play_flows.moc"
