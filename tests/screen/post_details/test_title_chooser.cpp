/*
 * Checks what TitleChooser offers and which playback arguments it hands back, using small film and
 * series records built in memory. The filters for quality, dubbing and season narrow the rows
 * shown, while the indexes in those rows keep pointing into the unfiltered lists. filmArgs() and
 * episodeArgs() take these same indexes, so a shift between the two would play the wrong file.
 */
#include "data/local/temp_db.h"
#include "screen/post_details/chooser/title_chooser.h"

#include <QCoroTask>
#include <QTest>

namespace {

MovieInfo file(const QString &mainQuality, const QString &name = QString(),
               const QString &link = QStringLiteral("http://h/f"))
{
    MovieInfo info;
    info.mainQuality = mainQuality;
    info.quality = mainQuality;
    info.name = name;
    info.link = link.isEmpty() ? link : link + mainQuality + name;
    return info;
}

// Only the subtitle version is filled, which the dubbed checks below rely on.
PostDetails film(QList<MovieInfo> subtitle)
{
    PostDetails details;
    details.id = 7;
    details.type = QStringLiteral("movies");
    details.postType = QStringLiteral("movies");
    MovieDownloadBox box;
    box.subtitle = std::move(subtitle);
    details.moviesDlbox = box;
    return details;
}

// Season 1: subtitle 1080p {E1, E2, unnamed}, dubbed 720p {E2}; season 2: subtitle 480p {E1}.
PostDetails series()
{
    PostDetails details;
    details.id = 9;
    details.type = QStringLiteral("series");
    details.postType = QStringLiteral("series");
    QualityInfo sub;
    sub.mainQuality = QStringLiteral("1080p");
    // The third episode has no name, so its label must be made from its position.
    sub.episodes = {file("1080p", "E1"), file("1080p", "E2"), file("1080p")};
    QualityInfo dub;
    dub.mainQuality = QStringLiteral("720p");
    dub.episodes = {file("720p", "E2")};
    Season one{QStringLiteral("1"), {}};
    one.items.subtitle = {sub};
    one.items.dubbed = {dub};
    QualityInfo later;
    later.mainQuality = QStringLiteral("480p");
    later.episodes = {file("480p", "E1")};
    Season two{QStringLiteral("2"), {}};
    two.items.subtitle = {later};
    details.seriesDlbox = QList<Season>{one, two};
    return details;
}

} // namespace

class TestTitleChooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Preference 0 looks for 720, 1 for 1080, and 3 means every quality. A preference that matches
    // no label (2 here) or lies outside the range (9) also falls back to every quality. The match
    // is by height within the label, so "1080p x265" satisfies preference 1 and the pill shows the
    // full label.
    void defaultQuality_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("preference");
        QTest::addColumn<QString>("pill");
        QTest::newRow("720") << QStringList{"1080p", "720p"} << 0 << "کیفیت 720p";
        QTest::newRow("1080 inside a longer label") << QStringList{"2160p", "1080p x265"} << 1 << "کیفیت 1080p x265";
        QTest::newRow("all") << QStringList{"1080p", "720p"} << 3 << "همه کیفیت\u200cها";
        QTest::newRow("no option of that height") << QStringList{"1080p", "720p"} << 2 << "همه کیفیت\u200cها";
        QTest::newRow("out of range") << QStringList{"480p"} << 9 << "همه کیفیت\u200cها";
    }
    void defaultQuality()
    {
        QFETCH(QStringList, labels);
        QFETCH(int, preference);
        QFETCH(QString, pill);
        QList<MovieInfo> files;
        for (const QString &label : labels)
            files.append(file(label));
        TitleChooser chooser(TitleChooser::Mode::play, film(files), false);
        chooser.applyDefaultQuality(preference);
        QCOMPARE(chooser.qualityPill(), pill);
    }

    // A filtered film row still plays the file's place in the version's full list.
    void filmRowKeepsItsFullIndex()
    {
        // Preference 0 hides the 1080p file, leaving one row. That row still reports index 1, its
        // place in {1080p, 720p}, and not 0, its place on screen.
        TitleChooser chooser(TitleChooser::Mode::play, film({file("1080p"), file("720p")}), false);
        chooser.applyDefaultQuality(0);
        const QVariantList sections = chooser.movieSections();
        QCOMPARE(sections.size(), 1);
        const QVariantList files = sections.first().toMap().value("files").toList();
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().toMap().value("index").toInt(), 1);
        const auto args = chooser.filmArgs(MovieType::subtitle, 1);
        QVERIFY(args);
        // For a film the file's index travels as the season index, and the episode index is -1.
        QCOMPARE(args->seasonIndex(), 1);
        QCOMPARE(args->episodeIndex(), -1);
        QVERIFY(!args->autoResume());
        QVERIFY(!args->isLocalPlayback());
        // The film has no dubbed version, so there are no arguments to return.
        QVERIFY(!chooser.filmArgs(MovieType::dubbed, 0));
    }

    void emptyFilm()
    {
        PostDetails none;
        none.type = QStringLiteral("movies");
        TitleChooser chooser(TitleChooser::Mode::play, none, false);
        // The record has no download box at all; below, a box with files becomes empty through the
        // filter alone.
        QVERIFY(chooser.isEmpty());
        TitleChooser filtered(TitleChooser::Mode::play, film({file("720p")}), false);
        filtered.setDubbedOnly(true);
        QVERIFY(filtered.isEmpty());
    }

    void episodesAndWatchedMarks()
    {
        TitleChooser chooser(TitleChooser::Mode::play, series(), true);
        // The key is season index and episode index, both from zero, so "0:1" is the second
        // episode of the first season. It marks E2 in the subtitle list, but not the dubbed E2,
        // whose own index is 0.
        chooser.setWatchedEpisodes({QStringLiteral("0:1")});
        const QVariantList seasons = chooser.seasonSections();
        QCOMPARE(seasons.size(), 2);
        const QVariantList sections = seasons.first().toMap().value("sections").toList();
        QCOMPARE(sections.size(), 2); // dubbed first, then subtitle
        QCOMPARE(sections.at(0).toMap().value("type").toInt(), int(MovieType::dubbed));
        // Indexes are canonical within a version: the dubbed card's only cell is its episode 0.
        const QVariantMap dubbedE2 = sections.at(0).toMap().value("episodes").toList().first().toMap();
        QCOMPARE(dubbedE2.value("index").toInt(), 0);
        QVERIFY(!dubbedE2.value("watched").toBool());
        const QVariantList subtitle = sections.at(1).toMap().value("episodes").toList();
        QCOMPARE(subtitle.size(), 3);
        QVERIFY(!subtitle.at(0).toMap().value("watched").toBool());
        QVERIFY(subtitle.at(1).toMap().value("watched").toBool());
        // The unnamed episode at index 2 is labelled with its position counted from one.
        QCOMPARE(subtitle.at(2).toMap().value("label").toString(), QStringLiteral("قسمت 3"));

        const auto args = chooser.episodeArgs(0, MovieType::subtitle, 1);
        QVERIFY(args);
        QCOMPARE(args->seasonIndex(), 0);
        QCOMPARE(args->episodeIndex(), 1);
        QCOMPARE(args->type(), MovieType::subtitle);
        // Season 2 has no dubbed version, and index 3 is one past the three subtitle episodes;
        // both must give nothing.
        QVERIFY(!chooser.episodeArgs(1, MovieType::dubbed, 0));
        QVERIFY(!chooser.episodeArgs(0, MovieType::subtitle, 3));
    }

    void seasonChoice()
    {
        TitleChooser chooser(TitleChooser::Mode::download, series(), true);
        // Two seasons give three options, the extra one being the unfiltered choice the chooser
        // starts from.
        QCOMPARE(chooser.seasonOptions().size(), 3);
        chooser.cycleSeason(1);
        QCOMPARE(chooser.seasonPill(), QStringLiteral("فصل 1"));
        QCOMPARE(chooser.seasonSections().size(), 1);
        QVERIFY(chooser.seasonSections().first().toMap().value("open").toBool());
        // The choice wraps around: from season 1 the first step back returns to the start, and the
        // second goes on to the last season.
        chooser.cycleSeason(-1);
        chooser.cycleSeason(-1);
        QCOMPARE(chooser.seasonPill(), QStringLiteral("فصل 2"));
        // The quality options follow the chosen season, and season 2 has 480p alone.
        QCOMPARE(chooser.qualityOptions(), QStringList{QStringLiteral("480p")});
    }
};

QTEST_GUILESS_MAIN(TestTitleChooser)
#include "test_title_chooser.moc"
