// The seasons and episodes dialog's filters, its best-quality rule and its episode numbers.
#include "screen/player/widgets/player_seasons_model.h"

#include "player_posts.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The default argument is a null QString, and that alone makes the label double as the main
// quality. A blank passed on purpose, as blankLabels does, is not null and stays as it is. The
// quality and the name both go into the file's address, so "2" under 720p and "2" under 1080p are
// different files.
QualityInfo quality(const QString &label, const QStringList &episodeNames, const QString &mainQuality = {})
{
    QualityInfo q;
    q.quality = label;
    q.mainQuality = mainQuality.isNull() ? label : mainQuality;
    for (const QString &name : episodeNames)
        q.episodes.append(playerFile(QStringLiteral("https://files.example/%1-%2.mkv").arg(label, name), label,
                                     QStringLiteral("q"), name));
    return q;
}

// Sorts the given qualities into the season's list for their type. Types not named are left
// untouched, which is how a season without, say, a dubbed version is made.
Season season(const QString &name, std::initializer_list<std::pair<MovieType, QList<QualityInfo>>> versions)
{
    Season s;
    s.name = name;
    for (const auto &[type, qualities] : versions)
        s.items.list(type) = qualities;
    return s;
}

const QStringList e123{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};

// Season 1: every version; season 2: subtitle only, 720p only.
QList<Season> twoSeasons()
{
    // In the subtitled version 720p stands before 1080p on purpose: a model that took the first
    // quality instead of the best one would fail bestQualityUnlessFiltered.
    return {season(QStringLiteral("1"), {{MovieType::subtitle, {quality("720p", e123), quality("1080p", e123)}},
                                         {MovieType::dubbed, {quality("720p", e123)}},
                                         {MovieType::screen, {quality("480p", e123)}},
                                         {MovieType::native_, {quality("1080p", e123)}}}),
            season(QStringLiteral("2"), {{MovieType::subtitle, {quality("720p", e123)}}})};
}

// Keeps the order of the sections, so one comparison checks both which versions are shown and how
// they are sorted.
QList<MovieType> typesOf(const QList<TypeSection<QualityInfo>> &sections)
{
    QList<MovieType> types;
    for (const auto &section : sections)
        types << section.type;
    return types;
}

} // namespace

class TestPlayerSeasons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnThePlayingVersion()
    {
        PlayerSeasonsModel model;
        // Season and episode are zero-based positions here: 0 and 1 mean the second episode of the
        // first season, which is why the cell at index 1 is expected to be current.
        model.reset(twoSeasons(), 0, 1, MovieType::dubbed, [](int, int) { return false; });
        QVERIFY(model.isSeasonOpen(0));
        const auto versions = model.versionsOf(0);
        // The fixture names the subtitled version first, yet dubbed leads: the display order
        // belongs to the model, not to the order in which the versions were given.
        QCOMPARE(typesOf(versions),
                 (QList<MovieType>{MovieType::dubbed, MovieType::subtitle, MovieType::screen, MovieType::native_}));
        QVERIFY(model.isVersionOpen(0, 0));
        QVERIFY(!model.isVersionOpen(0, 1));
        QCOMPARE(model.cellsOf(0, versions[0])[1].current, true);
        for (const auto &cell : model.cellsOf(0, versions[1]))
            QVERIFY(!cell.current); // the same position in the subtitled version is not it
    }

    // The two toggles add up rather than exclude each other: one on shows one version, both on
    // show the two, and both off lift the filter, so the screen and native versions return.
    void languageToggles()
    {
        PlayerSeasonsModel model;
        model.reset(twoSeasons(), 0, 0, MovieType::subtitle, {});
        model.setDubbedOnly(true);
        QCOMPARE(typesOf(model.versionsOf(0)), QList<MovieType>{MovieType::dubbed});
        model.setSubtitleOnly(true);
        QCOMPARE(typesOf(model.versionsOf(0)), (QList<MovieType>{MovieType::dubbed, MovieType::subtitle}));
        model.setDubbedOnly(false);
        model.setSubtitleOnly(false);
        QCOMPARE(model.versionsOf(0).size(), 4);
    }

    void bestQualityUnlessFiltered()
    {
        PlayerSeasonsModel model;
        model.reset(twoSeasons(), 0, 0, MovieType::subtitle, {});
        // Index 1 is the subtitled version, after dubbed. With no quality picked its first item is
        // 1080p, though the fixture lists 720p before it.
        QCOMPARE(model.versionsOf(0)[1].items.first().quality, QStringLiteral("1080p"));
        // The menu gathers the qualities of the seasons, names each once and sorts them from high
        // to low. Entry 0 lifts the filter, so pickQuality takes menu positions: 1 is 1080p, 2 is
        // 720p, 3 is 480p.
        QCOMPARE(model.qualityMenuLabels(),
                 (QStringList{"همه کیفیت‌ها", "کیفیت 1080p", "کیفیت 720p", "کیفیت 480p"}));
        model.pickQuality(2); // 720p
        QCOMPARE(model.qualityPillLabel(), QStringLiteral("کیفیت 720p"));
        QCOMPARE(model.versionsOf(0)[1].items.first().quality, QStringLiteral("720p"));
        model.pickQuality(0);
        QCOMPARE(model.qualityPillLabel(), QStringLiteral("همه کیفیت‌ها"));
    }

    void qualityFilterLapsesInASeasonWithout()
    {
        PlayerSeasonsModel model;
        model.reset(twoSeasons(), 0, 0, MovieType::subtitle, {});
        model.pickQuality(1); // 1080p over all seasons
        // The second season has 720p only, so it drops out. visibleSeasons gives zero-based season
        // positions, while selectSeason below takes option positions where 0 stands for all
        // seasons; option 2 is therefore season position 1.
        QCOMPARE(model.visibleSeasons(), QList<int>{0});
        model.selectSeason(2);
        // The chosen 1080p is not offered in this season. The filter then stops counting and the
        // pill says so; if it went on filtering, the selected season would have nothing to show.
        QCOMPARE(model.qualityPillLabel(), QStringLiteral("همه کیفیت‌ها"));
        QCOMPARE(model.visibleSeasons(), QList<int>{1});
        QCOMPARE(model.versionsOf(1).size(), 1);
        QVERIFY(model.isSeasonOpen(1));
        QVERIFY(model.isVersionOpen(1, 0)); // its first version opens
    }

    void blankLabels()
    {
        // The first quality has a blank main quality, so its label comes from the trimmed " 720p
        // ". The second is blank in both places and must not add an empty entry to the menu.
        QList<Season> seasons{season(QStringLiteral("1"), {{MovieType::subtitle,
                                                            {quality(" 720p ", e123, QStringLiteral(" ")),
                                                             quality("  ", e123, QStringLiteral(""))}}})};
        PlayerSeasonsModel model;
        model.reset(seasons, 0, 0, MovieType::subtitle, {});
        QCOMPARE(model.qualityMenuLabels(), (QStringList{"همه کیفیت‌ها", "کیفیت 720p"}));
    }

    // One season still gives two options, "all" and the season itself, so the arrows have
    // somewhere to go. Stepping wraps at both ends: from 1 forward to 0, and from 0 back to 1.
    void oneSeasonCycles()
    {
        PlayerSeasonsModel model;
        model.reset({twoSeasons().first()}, 0, 0, MovieType::subtitle, {});
        QCOMPARE(model.seasonOptions(), (QStringList{"همه لینک ها", "فصل 1"}));
        QCOMPARE(model.seasonPillLabel(), QStringLiteral("همه لینک ها"));
        model.cycleSeason(1);
        QCOMPARE(model.seasonPillLabel(), QStringLiteral("فصل 1"));
        model.cycleSeason(1);
        QCOMPARE(model.seasonPillLabel(), QStringLiteral("همه لینک ها"));
        model.cycleSeason(-1);
        QCOMPARE(model.seasonPillLabel(), QStringLiteral("فصل 1"));
    }

    void collapsedVersionsStayCollapsed()
    {
        PlayerSeasonsModel model;
        model.reset(twoSeasons(), 0, 0, MovieType::subtitle, {});
        // The first opening of a season also opens its first version. Once that version has been
        // closed by hand, opening the season again through selectSeason must respect it, unlike in
        // qualityFilterLapsesInASeasonWithout, where the version was never touched.
        model.toggleSeason(1);
        QVERIFY(model.isVersionOpen(1, 0));
        model.toggleVersion(1, 0);
        QVERIFY(!model.isVersionOpen(1, 0));
        model.toggleSeason(0);
        model.selectSeason(2);
        QVERIFY(model.isSeasonOpen(1));
        QVERIFY(!model.isVersionOpen(1, 0));
    }

    void unnamedCellsAreNumbered()
    {
        // Three identical blank names must not be taken for one episode. The third cell keeps
        // position 2 and is labelled with that position plus one, 3. The empty watched callback
        // also has to be tolerated when the cells are built.
        QList<Season> seasons{season(QStringLiteral("1"), {{MovieType::subtitle, {quality("720p", {"", "", ""})}}})};
        PlayerSeasonsModel model;
        model.reset(seasons, 0, 0, MovieType::subtitle, {});
        const auto cells = model.cellsOf(0, model.versionsOf(0).first());
        QCOMPARE(cells[2].label, QStringLiteral("قسمت 3"));
        QCOMPARE(cells[2].episode, 2);
    }

    // The best quality lists E2 and E3 while the season has E1 … E3: the cells carry the
    // season's own episode numbers, for the highlight, the eye and the choice alike.
    void cellsUseTheCanonicalIndex()
    {
        QList<Season> seasons{season(QStringLiteral("1"),
                                     {{MovieType::subtitle, {quality("720p", e123), quality("1080p", {"2", "3"})}}})};
        // The callback below holds a reference to this list, so it is declared before the model
        // and outlives it.
        QList<std::pair<int, int>> asked;
        PlayerSeasonsModel model;
        model.reset(seasons, 0, 1, MovieType::subtitle, [&asked](int s, int e) {
            asked.append({s, e});
            return e == 2;
        });
        const auto version = model.versionsOf(0).first();
        QCOMPARE(version.items.first().quality, QStringLiteral("1080p"));
        const auto cells = model.cellsOf(0, version);
        QCOMPARE(cells.size(), 2);
        // In the 1080p list "2" is at position 0, but in the season's order 1, 2, 3 it is at
        // position 1. That is the episode given to reset, so this cell is current; "3" becomes 2,
        // the one the callback calls watched.
        QCOMPARE(cells[0].episode, 1);
        QVERIFY(cells[0].current);
        QVERIFY(!cells[0].watched);
        QCOMPARE(cells[1].episode, 2);
        QVERIFY(cells[1].watched);
        // One question per cell, in cell order and with the season's own numbers. Asking from
        // reset or versionsOf, or twice for a cell, would lengthen this list.
        QCOMPARE(asked, (QList<std::pair<int, int>>{{0, 1}, {0, 2}}));

        QSignalSpy chosen(&model, &PlayerSeasonsModel::episodeSelected);
        // The cell's number is passed on unchanged, and the signal's second argument must still be
        // 1. A position within the 1080p list would have been 0 and played another episode.
        model.choose(0, cells[0].episode, int(version.type));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][1].toInt(), 1);
    }

    void nothingToListOnceFiltered()
    {
        QList<Season> seasons{season(QStringLiteral("1"), {{MovieType::screen, {quality("720p", e123)}}})};
        PlayerSeasonsModel model;
        model.reset(seasons, 0, 0, MovieType::screen, {});
        // The playing version gets no exception: with the screen version filtered out, the season
        // itself disappears instead of staying as an empty heading.
        model.setDubbedOnly(true);
        QVERIFY(model.visibleSeasons().isEmpty());
        QVERIFY(model.seasonsView().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlayerSeasons)
#include "test_player_seasons.moc"
