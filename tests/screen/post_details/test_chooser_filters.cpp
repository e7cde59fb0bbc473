/*
 * Checks how ChooserFilterState narrows the files of a film or the seasons of a series to what a
 * chooser lists. Small builders make the data, and each test sets toggles, a quality or a season
 * on a fresh state. Filtering takes two steps: qualityOptions collects the labels that the toggles
 * and the season leave, and that list is handed to filteredMovieSections, filteredSeriesSections,
 * listedSeasons or qualityPillLabel, which disregard a chosen quality that is not in it. The
 * options therefore have to be collected again after a toggle or the season changes.
 */
#include "screen/post_details/chooser/chooser_filter_state.h"

#include <QTest>

namespace {

// The link is built from main quality and name, so episodes of one quality differ in it, while
// unnamed files of equal quality share one, even across versions. The plain quality stays empty
// unless given, so labels then come from the main quality.
MovieInfo file(const QString &mainQuality, const QString &quality = QString(), const QString &name = QString())
{
    MovieInfo info;
    info.mainQuality = mainQuality;
    info.quality = quality;
    info.name = name;
    info.link = QStringLiteral("http://h/") + mainQuality + name;
    return info;
}

// Sets the main quality alone, on the group as well as on its episodes; a label read from the
// plain quality would be empty.
QualityInfo quality(const QString &mainQuality, const QStringList &episodes)
{
    QualityInfo info;
    info.mainQuality = mainQuality;
    for (const QString &name : episodes)
        info.episodes.append(file(mainQuality, QString(), name));
    return info;
}

// Dubbed {1080p, 720p}, subtitle {1080p, 480p}, screen {720p}, native {4K}.
MovieDownloadBox film()
{
    MovieDownloadBox box;
    // 1080p and 720p each occur in two versions, which shows whether the options name them once.
    // 480p and 4K occur in one version each, so a toggle that hides that version also has to
    // remove the option.
    box.dubbed = {file(QStringLiteral("1080p")), file(QStringLiteral("720p"))};
    box.subtitle = {file(QStringLiteral("1080p")), file(QStringLiteral("480p"))};
    box.screen = {file(QStringLiteral("720p"))};
    box.native = {file(QStringLiteral("4K"))};
    return box;
}

// Season 1: subtitle 1080p and 720p; season 2: dubbed 720p only; season 3: subtitle 480p.
QList<Season> seasons()
{
    Season one{QStringLiteral("اول"), {}};
    // E2 is in both qualities. Merging them must give the three episodes E1, E2 and E3, not four.
    one.items.subtitle = {quality(QStringLiteral("1080p"), {"E1", "E2"}),
                          quality(QStringLiteral("720p"), {"E2", "E3"})};
    Season two{QStringLiteral("دوم"), {}};
    two.items.dubbed = {quality(QStringLiteral("720p"), {"E1"})};
    Season three{QStringLiteral("سوم"), {}};
    three.items.subtitle = {quality(QStringLiteral("480p"), {"E1"})};
    return {one, two, three};
}

// Writes each section as one string, such as "dubbed:1080p,720p", so a single comparison covers
// type, order and content. A section left without files would show up as a bare "screen:" and
// fail.
QStringList titles(const QList<TypeSection<MovieInfo>> &sections)
{
    QStringList list;
    for (const auto &section : sections) {
        QStringList labels;
        for (const MovieInfo &item : section.items)
            labels.append(item.mainQuality);
        list.append(movieTypeName(section.type) + QLatin1Char(':') + labels.join(QLatin1Char(',')));
    }
    return list;
}

} // namespace

class TestChooserFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sectionsInDisplayOrder()
    {
        QStringList shown;
        for (const auto &section : ChooserFilterState::movieTypeEntries(film()))
            shown.append(section.title);
        QCOMPARE(shown, (QStringList{"نسخه دوبله فارسی", "نسخه زیرنویس چسبیده", "نسخه پرده", "نسخه اصلی"}));
        // A version without files gets no section at all, so the single filled list gives one
        // entry, not four.
        MovieDownloadBox onlySubtitle;
        onlySubtitle.subtitle = {file(QStringLiteral("720p"))};
        QCOMPARE(ChooserFilterState::movieTypeEntries(onlySubtitle).size(), 1);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("mainQuality");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("label");
        // The main quality is trimmed and preferred even where the plain one differs. If it is
        // blank, the trimmed plain quality is used, and if both are blank the label is empty.
        QTest::newRow("main quality") << " 1080p x265 "
                                      << "1080p"
                                      << "1080p x265";
        QTest::newRow("blank main quality") << "  "
                                            << " 720p "
                                            << "720p";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void labels()
    {
        QFETCH(QString, mainQuality);
        QFETCH(QString, quality);
        QFETCH(QString, label);
        QCOMPARE(ChooserFilterState::qualityLabel(mainQuality, quality), label);
    }

    void filmFilters_data()
    {
        QTest::addColumn<bool>("subtitleOnly");
        QTest::addColumn<bool>("dubbedOnly");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QString>("pill");
        QTest::newRow("everything") << false << false << "" << QStringList{"1080p", "720p", "480p", "4K"}
                                    << QStringList{"dubbed:1080p,720p", "subtitle:1080p,480p", "screen:720p",
                                                   "native_:4K"}
                                    << "همه کیفیت‌ها";
        // Choosing a quality narrows the sections but not the options: the four stay on offer, so
        // another can be picked directly. The subtitled version has no 720p and disappears.
        QTest::newRow("one quality") << false << false << "720p" << QStringList{"1080p", "720p", "480p", "4K"}
                                     << QStringList{"dubbed:720p", "screen:720p"} << "کیفیت 720p";
        // With both toggles on, dubbed and subtitled files are shown together. 4K exists in the
        // native version alone, so it leaves the options too.
        QTest::newRow("both toggles") << true << true << "" << QStringList{"1080p", "720p", "480p"}
                                      << QStringList{"dubbed:1080p,720p", "subtitle:1080p,480p"}
                                      << "همه کیفیت‌ها";
        // A choice the toggle removes stops filtering, but is kept (see below).
        QTest::newRow("choice not offered") << false << true << "480p" << QStringList{"1080p", "720p"}
                                            << QStringList{"dubbed:1080p,720p"} << "همه کیفیت‌ها";
    }
    void filmFilters()
    {
        QFETCH(bool, subtitleOnly);
        QFETCH(bool, dubbedOnly);
        QFETCH(QString, chosen);
        QFETCH(QStringList, options);
        QFETCH(QStringList, sections);
        QFETCH(QString, pill);
        ChooserFilterState state;
        state.subtitleOnly = subtitleOnly;
        state.dubbedOnly = dubbedOnly;
        // An empty cell means that no choice is made: chooseQuality is not called and the state
        // keeps its initial, unfiltered quality.
        if (!chosen.isEmpty())
            state.chooseQuality(chosen);
        const MovieDownloadBox box = film();
        // For a film the box is passed and the season list is empty; the series tests pass a null
        // box and the seasons. The result feeds both the sections and the pill, so the two agree
        // on whether the choice counts.
        const QStringList offered = state.qualityOptions(&box, {});
        QCOMPARE(offered, options);
        QCOMPARE(titles(state.filteredMovieSections(box, offered)), sections);
        QCOMPARE(state.qualityPillLabel(offered), pill);
    }

    void aHiddenChoiceFiltersAgainWhenOffered()
    {
        MovieDownloadBox box;
        box.dubbed = {file(QStringLiteral("720p"))};
        box.subtitle = {file(QStringLiteral("1080p")), file(QStringLiteral("720p"))};
        ChooserFilterState state;
        state.chooseQuality(QStringLiteral("1080p"));
        state.dubbedOnly = true;
        // With dubbed only, 720p is the sole option. The chosen 1080p is not among them, so it
        // filters nothing and the pill reads "all qualities", but the state still remembers it.
        QStringList options = state.qualityOptions(&box, {});
        QCOMPARE(titles(state.filteredMovieSections(box, options)), QStringList{"dubbed:720p"});
        QCOMPARE(state.qualityPillLabel(options), QStringLiteral("همه کیفیت‌ها"));
        state.dubbedOnly = false;
        // The options are collected again after the toggle. With the old list 1080p would still
        // count as not offered and the choice would not come back into force.
        options = state.qualityOptions(&box, {});
        QCOMPARE(titles(state.filteredMovieSections(box, options)), QStringList{"subtitle:1080p"});
        // Picking the "all" entry really clears the choice, unlike a toggle that just suspends it.
        state.chooseQuality(ChooserFilterState::allQualities);
        QVERIFY(!state.selectedQuality);
    }

    void qualityOrder_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("ordered");
        // Labels are sorted by the number they begin with, highest first: 1080, 480, 4. The K is
        // not multiplied out, so 4K comes last.
        QTest::newRow("4K has the key 4") << QStringList{"4K", "480p", "1080p"} << QStringList{"1080p", "480p", "4K"};
        // "720p x265" and "720p" both have the key 720; the 265 does not count. The sort must be
        // stable, so the one that came first stays first, though they remain two separate options.
        QTest::newRow("equal keys keep their order")
            << QStringList{"720p x265", "1080p", "720p"} << QStringList{"1080p", "720p x265", "720p"};
        QTest::newRow("repeats once") << QStringList{"720p", "720p", "2160p"} << QStringList{"2160p", "720p"};
    }
    void qualityOrder()
    {
        QFETCH(QStringList, labels);
        QFETCH(QStringList, ordered);
        MovieDownloadBox box;
        for (const QString &label : labels)
            box.subtitle.append(file(label));
        // A fresh state has no toggle and no season set, so nothing but sorting and removal of
        // repeats can change the labels.
        QCOMPARE(ChooserFilterState().qualityOptions(&box, {}), ordered);
    }

    void seasonChoice()
    {
        const QStringList options = ChooserFilterState::seasonOptions(seasons());
        QCOMPARE(options, (QStringList{"همه‌ی فصل‌ها", "فصل اول", "فصل دوم", "فصل سوم"}));
        ChooserFilterState state;
        state.cycleSeason(+1, int(options.size()));
        // Two countings meet here: the selected index counts options, where 0 is "all seasons",
        // while the expanded index counts seasons from 0. Option 1 therefore opens season 0.
        QCOMPARE(state.selectedSeasonIndex, 1);
        QCOMPARE(state.expandedSeasonIndex, std::optional<int>(0));
        state.selectSeason(0);
        // Going back to all seasons leaves the open card as it was instead of closing it.
        QCOMPARE(state.expandedSeasonIndex, std::optional<int>(0));
        state.cycleSeason(-1, int(options.size()));
        // With four options, one step back from 0 wraps to 3, and one step forward from 3 wraps to
        // 0.
        QCOMPARE(state.selectedSeasonIndex, 3);
        QCOMPARE(state.seasonPillLabel(options), QStringLiteral("فصل سوم"));
        state.cycleSeason(+1, int(options.size()));
        QCOMPARE(state.selectedSeasonIndex, 0);

        // Without seasons: one option and the arrows do nothing.
        ChooserFilterState none;
        // With a single option a step wraps onto itself, so the index stays 0 and remains valid
        // for the label lookup.
        none.cycleSeason(+1, 1);
        QCOMPARE(none.selectedSeasonIndex, 0);
        QCOMPARE(none.seasonPillLabel(ChooserFilterState::seasonOptions({})),
                 QStringLiteral("همه‌ی فصل‌ها"));
    }

    void seriesFilters()
    {
        const QList<Season> all = seasons();
        ChooserFilterState state;
        // No season is selected, so the options are gathered from the three of them: 1080p and
        // 720p from the first, 720p again from the second, 480p from the third.
        QCOMPARE(state.qualityOptions(nullptr, all), (QStringList{"1080p", "720p", "480p"}));
        QCOMPARE(state.listedSeasons(all, state.qualityOptions(nullptr, all)), (QList<int>{0, 1, 2}));

        // No quality chosen: the season's qualities of a version are merged into one.
        const auto merged = state.filteredSeriesSections(all[0].items, state.qualityOptions(nullptr, all));
        QCOMPARE(merged.size(), 1);
        QCOMPARE(merged[0].items.size(), 1);
        // E1 and E2 from 1080p plus E2 and E3 from 720p make three episodes, with E2 counted once.
        QCOMPARE(merged[0].items[0].episodes.size(), 3);

        // 720p: season 3 has none and is not listed; the first 720p quality is used as it is.
        state.chooseQuality(QStringLiteral("720p"));
        QStringList options = state.qualityOptions(nullptr, all);
        QCOMPARE(state.listedSeasons(all, options), (QList<int>{0, 1}));
        const auto chosen = state.filteredSeriesSections(all[0].items, options);
        // A chosen quality switches merging off: the 720p entry alone is used with its E2 and E3,
        // so E1 is not offered in a quality it does not have.
        QCOMPARE(chosen[0].items[0].episodes.size(), 2);

        // One season in scope narrows the options; no season left gives the empty list.
        state.selectSeason(3);
        options = state.qualityOptions(nullptr, all);
        QCOMPARE(options, QStringList{"480p"});
        QCOMPARE(state.listedSeasons(all, options), QList<int>{2});
        // The third season has no dubbed version, so nothing passes the toggle. The result is an
        // empty list; the other seasons do not come back in its place.
        state.dubbedOnly = true;
        options = state.qualityOptions(nullptr, all);
        QVERIFY(state.listedSeasons(all, options).isEmpty());
    }

    void oneOpenCardPerScope()
    {
        ChooserFilterState state;
        // A scope is a key for one season's group of version cards. Cards are open or closed
        // within their scope, so the same card number in two seasons does not clash.
        const QString s0 = ChooserFilterState::seasonScope(0), s1 = ChooserFilterState::seasonScope(1);
        state.toggleTypeCard(s0, 0);
        state.toggleTypeCard(s1, 1);
        // Opening card 2 closes card 0 of the same season, while card 1 of the other season stays
        // open. Toggling the open card again, as below, leaves its scope with none open.
        state.toggleTypeCard(s0, 2);
        QVERIFY(!state.isTypeCardOpen(s0, 0));
        QVERIFY(state.isTypeCardOpen(s0, 2));
        QVERIFY(state.isTypeCardOpen(s1, 1));
        state.toggleTypeCard(s0, 2);
        QVERIFY(!state.isTypeCardOpen(s0, 2));
        // Season cards share one optional index, so opening season 2 replaces season 1, and
        // toggling the open one empties it.
        state.toggleSeasonCard(1);
        state.toggleSeasonCard(2);
        QCOMPARE(state.expandedSeasonIndex, std::optional<int>(2));
        state.toggleSeasonCard(2);
        QVERIFY(!state.expandedSeasonIndex);
    }

    void fileMetaLines_data()
    {
        QTest::addColumn<MovieType>("type");
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<QString>("subtitleTypes");
        QTest::addColumn<QStringList>("lines");
        // The encoder appears twice, after the quality and on a line of its own. The last line
        // takes its label from the version: the same subtitleTypes field is called dubbing here,
        // subtitle type for subtitled files and details for native ones.
        QTest::newRow("dubbed with details")
            << MovieType::dubbed << "PSA"
            << "AC3" << QStringList{"کیفیت: 1080p - PSA", "حجم: 2 GB", "انکدر: PSA", "دوبله: AC3"};
        QTest::newRow("subtitle") << MovieType::subtitle << ""
                                  << "srt" << QStringList{"کیفیت: 1080p", "حجم: 2 GB", "نوع زیرنویس: srt"};
        // Empty fields give no line, so no label is left without a value, and the quality has no
        // trailing dash.
        QTest::newRow("screen, nothing extra") << MovieType::screen << ""
                                               << "" << QStringList{"کیفیت: 1080p", "حجم: 2 GB"};
        QTest::newRow("native details") << MovieType::native_ << ""
                                        << "x" << QStringList{"کیفیت: 1080p", "حجم: 2 GB", "جزئیات: x"};
    }
    void fileMetaLines()
    {
        QFETCH(MovieType, type);
        QFETCH(QString, encoder);
        QFETCH(QString, subtitleTypes);
        QFETCH(QStringList, lines);
        MovieInfo info;
        // The main quality is left empty, so the 1080p in the expected lines can come from this
        // field alone.
        info.quality = QStringLiteral("1080p");
        info.size = QStringLiteral("2 GB");
        info.encoder = encoder;
        info.subtitleTypes = subtitleTypes;
        QStringList got;
        // Label and value are joined into one string, so a row can list whole lines and their
        // order is checked as well.
        for (const MetaLine &line : ChooserFilterState::fileMetaLines(info, type))
            got.append(line.label + QStringLiteral(": ") + line.value);
        QCOMPARE(got, lines);
    }
};

// The filter state is plain data and logic, so the tests run without a display or a GUI
// application object.
QTEST_GUILESS_MAIN(TestChooserFilters)
#include "test_chooser_filters.moc"
