/*
 * Checks the home page's rules as plain functions: the geometry of a slide and its poster, the
 * titles, genres and meta line drawn on it, where a section's view-all link leads, and how many
 * steps a dot click takes. Most tests come as a pair of slots: the `_data` slot fills a table of
 * inputs and expected results, and the slot of the same name runs once per row and fetches the
 * columns by name. Small builders make the genres, sections and arguments that the rows use, and
 * describe() flattens a meta line into one comparable string. No state passes from row to row, and
 * no window is opened.
 */
#include "screen/home/home_rules.h"
#include "screen/home/slide_layout.h"

#include <QTest>

using HomeLogic::MetaSegment;

namespace {
Genre genre(qint64 id, const char *name)
{
    Genre g;
    g.id = id;
    g.name = QString::fromUtf8(name);
    return g;
}

// Segments as one line: rate "7.5", text "2020", tag [x], separator "·".
QString describe(const QList<MetaSegment> &segments)
{
    QStringList parts;
    for (const MetaSegment &segment : segments) {
        switch (segment.kind) {
            case MetaSegment::Kind::rate:
                parts.append(QStringLiteral("rate ") + segment.text);
                break;
            case MetaSegment::Kind::tag:
                parts.append(QLatin1Char('[') + segment.text + QLatin1Char(']'));
                break;
            // Separators are written with their own text instead of being skipped, so an expected
            // line also pins where they stand: one between two neighbours, none at either end.
            case MetaSegment::Kind::separator:
            case MetaSegment::Kind::text:
                parts.append(segment.text);
                break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Builds a section with every archive filter filled in, so a row shows whether the filters are
// carried over or dropped. A null argument leaves its field as ListSection constructs it, while ""
// is assigned, which lets the rows tell a missing taxonomy from a blank one.
ListSection listSection(const char *taxonomy, const char *taxonomyId)
{
    ListSection section;
    section.name = QStringLiteral("جدیدترین سریال‌ها");
    if (taxonomy)
        section.taxonomy = QString::fromUtf8(taxonomy);
    if (taxonomyId)
        section.taxonomyId = QString::fromUtf8(taxonomyId);
    section.postType = {QStringLiteral("movies"), QStringLiteral("series")};
    section.broadcastStatus = {QStringLiteral("airing"), QStringLiteral("ended")};
    section.dlboxType = QStringLiteral("dubbed");
    section.miniSerial = true;
    // The one flag left off, so that the archive arguments show both spellings: "on" for true and
    // an empty string for false.
    section.free = false;
    section.shouldDubbed = true;
    section.orderBy = QStringLiteral("imdb_rate");
    return section;
}

// Expected arguments when a section leads to a single term. The filter fields stay at their
// defaults, so viewAll() fails if any filter of the section leaks into a term link.
TaxonomyPostsArgs termArgs(const char *taxonomy, qint64 id)
{
    TaxonomyPostsArgs args;
    args.taxonomy = QString::fromUtf8(taxonomy);
    args.id = id;
    args.title = QStringLiteral("جدیدترین سریال‌ها");
    return args;
}

// Expected arguments when a section leads to the filtered archive, matching listSection() field by
// field: lists are joined with commas and flags become "on" or empty. Taxonomy and id stay at
// their defaults, even where the section named a taxonomy.
TaxonomyPostsArgs archiveArgs()
{
    TaxonomyPostsArgs args;
    args.title = QStringLiteral("جدیدترین سریال‌ها");
    args.postTypes = QStringLiteral("movies,series");
    args.broadcastStatus = QStringLiteral("airing,ended");
    args.dlboxType = QStringLiteral("dubbed");
    args.miniSerial = QStringLiteral("on");
    args.free = QString();
    args.dubbed = QStringLiteral("on");
    args.orderBy = QStringLiteral("imdb_rate");
    return args;
}
} // namespace

// addColumn() accepts only types known to the meta-object system. The macro has to stand at global
// scope, outside the anonymous namespace, and before the first use of the type as a column.
Q_DECLARE_METATYPE(ListSection)

class TestHomeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slideLayout_data()
    {
        QTest::addColumn<double>("W");
        QTest::addColumn<double>("panel");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("w");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("posterW");
        QTest::addColumn<double>("posterH");
        QTest::addColumn<bool>("poster");
        // The wide poster is held at 0.92 of the 478 px content height.
        const double capped = 0.92 * 478;
        // Cell types must match the column types exactly, hence 1280.0 and not 1280 in a double
        // column. The panel is 0.55 of the width, 1280 * 0.55 = 704, and the text gets what the
        // side margins leave: 704 - 44 - 64 = 596.
        QTest::newRow("1280: half the width")
            << 1280.0 << 704.0 << 44.0 << 596.0 << false << 3 << 1.0 << capped * kSlidePosterRatio << capped << true;
        QTest::newRow("1142: still half")
            << 1142.0 << 628.1 << 44.0 << 520.1 << false << 3 << 1.0 << capped * kSlidePosterRatio << capped << true;
        // One pixel narrower than the row before, the panel switches to the other formula and
        // grows: 1141 - 160 = 981 instead of about 628. The left margin drops to 24 with it, so
        // the content is 981 - 24 - 64 = 893.
        QTest::newRow("1141: width less 160")
            << 1141.0 << 981.0 << 24.0 << 893.0 << false << 3 << 1.0 << capped * kSlidePosterRatio << capped << true;
        // Compact slides keep 196 px of the content height clear of the poster: 478 - 196 = 282.
        // That height is the limit here, and the width follows from it by the ratio.
        QTest::newRow("700: compact") << 700.0 << 540.0 << 24.0 << 452.0 << true << 2 << 0.82 << 282 * kSlidePosterRatio
                                      << 282.0 << true;
        // 159 - 160 would be -1, so the panel is held at 0.
        QTest::newRow("159: no panel, no poster")
            << 159.0 << 0.0 << 44.0 << 0.0 << true << 2 << 0.82 << 0.0 << 0.0 << false;
        QTest::newRow("0") << 0.0 << 0.0 << 44.0 << 0.0 << true << 2 << 0.82 << 0.0 << 0.0 << false;
        // The panel exists, 200 - 160 = 40, but the margins alone need 44 + 64 = 108, so the
        // content width is held at 0 and the poster goes with it.
        QTest::newRow("200: a narrow panel")
            << 200.0 << 40.0 << 44.0 << 0.0 << true << 2 << 0.82 << 0.0 << 0.0 << false;
    }
    void slideLayout()
    {
        QFETCH(double, W);
        QFETCH(double, panel);
        QFETCH(double, left);
        QFETCH(double, w);
        QFETCH(bool, compact);
        QFETCH(int, lines);
        QFETCH(double, scale);
        QFETCH(double, posterW);
        QFETCH(double, posterH);
        QFETCH(bool, poster);
        // The height is fixed at 590 for every row, which gives the constant content height
        // checked below: 590 - 60 - 52 = 478.
        const SlideLayout layout = computeSlideLayout(W, 590);
        // An absolute tolerance is used for the computed sizes, because the relative comparison of
        // QCOMPARE leaves no room for rounding where the expected value is 0. The message adds the
        // actual number, which QVERIFY alone would not print.
        QVERIFY2(qAbs(layout.panelWidth - panel) < 1e-6, qPrintable(QString::number(layout.panelWidth)));
        QCOMPARE(layout.leftMargin, left);
        QCOMPARE(layout.topMargin, 60.0);
        QCOMPARE(layout.rightMargin, 64.0);
        QCOMPARE(layout.bottomMargin, 52.0);
        QVERIFY2(qAbs(layout.contentWidth - w) < 1e-6, qPrintable(QString::number(layout.contentWidth)));
        QCOMPARE(layout.contentHeight, 478.0);
        QCOMPARE(layout.compact, compact);
        QCOMPARE(layout.summaryLines, lines);
        QCOMPARE(layout.textScale, scale);
        QCOMPARE(layout.showPoster, poster);
        QVERIFY2(qAbs(layout.posterWidth - posterW) < 1e-6, qPrintable(QString::number(layout.posterWidth)));
        QVERIFY2(qAbs(layout.posterHeight - posterH) < 1e-6, qPrintable(QString::number(layout.posterHeight)));
    }

    void shortSlides()
    {
        // A low content box gives 2 summary lines even when wide; a negative one is 0.
        QCOMPARE(computeSlideLayout(1280, 500).summaryLines, 2);
        // The top and bottom margins take 60 + 52 = 112, so a slide of 100 would leave -12.
        QCOMPARE(computeSlideLayout(1280, 100).contentHeight, 0.0);
    }

    void posterSize_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("shown");
        // 275 - 196 = 79, one short of the least height of 80, so the size comes back as 0 by 0.
        QTest::newRow("compact, room below 80: none") << 400.0 << 275.0 << true << 0.0 << 0.0 << false;
        // 276 - 196 = 80 is enough to get a size, yet showPoster() still says no: having a size
        // and being shown are separate decisions.
        QTest::newRow("compact, exactly 80") << 400.0 << 276.0 << true << 80 * kSlidePosterRatio << 80.0 << false;
        // The ideal compact width is 0.42 of the content, 300 * 0.42 = 126, and its height stays
        // under the 700 - 196 = 504 available.
        QTest::newRow("compact, ideal height fits")
            << 300.0 << 700.0 << true << 126.0 << 126 / kSlidePosterRatio << true;
        // 0.42 of 100 would be 42, so the lower limit of 100 applies.
        QTest::newRow("compact, width held at 100")
            << 100.0 << 700.0 << true << 100.0 << 100 / kSlidePosterRatio << true;
        // Wide slides leave 220 px to the text: 520 - 220 = 300.
        QTest::newRow("wide, width less 220") << 520.0 << 1000.0 << false << 300.0 << 300 / kSlidePosterRatio << true;
        // 300 - 220 = 80 is raised to the minimum width of 120.
        QTest::newRow("wide, width held at 120")
            << 300.0 << 1000.0 << false << 120.0 << 120 / kSlidePosterRatio << true;
        // The width rule would allow 530 - 220 = 310, but the height is capped at 0.92 * 100 = 92
        // and the width shrinks with it, even below 120. The size is returned all the same, and
        // only showPoster() turns it down.
        QTest::newRow("wide, never below 120") << 530.0 << 100.0 << false << 92 * kSlidePosterRatio << 92.0 << false;
    }
    void posterSize()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(bool, compact);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, shown);
        // The leading :: is needed because this slot has the same name and would hide the free
        // function.
        const PosterSize size = ::posterSize(w, h, compact);
        QVERIFY2(qAbs(size.width - width) < 1e-6, qPrintable(QString::number(size.width)));
        QVERIFY2(qAbs(size.height - height) < 1e-6, qPrintable(QString::number(size.height)));
        QCOMPARE(showPoster(size, w), shown);
    }

    void genreNames_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QList<Genre>>("genres");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("names");
        // Id 5 appears twice on purpose, to settle which of two entries with the same id gives the
        // name.
        const QList<Genre> repeated = {genre(5, "B"), genre(3, "A"), genre(5, "C")};
        // The result follows the order of the post's ids, not that of the genre list: 5 gives "C",
        // the later entry, 99 matches nothing and is skipped, and 3 gives "A".
        QTest::newRow("later id wins, unknown dropped")
            << QList<qint64>{5, 99, 3} << repeated << 3 << QStringList{"C", "A"};
        QTest::newRow("all unknown") << QList<qint64>{7, 8} << repeated << 3 << QStringList{};
        QTest::newRow("no genres known") << QList<qint64>{5} << QList<Genre>{} << 3 << QStringList{};
        QTest::newRow("empty name dropped")
            << QList<qint64>{1, 3} << QList<Genre>{genre(1, ""), genre(3, "A")} << 3 << QStringList{"A"};
        const QList<Genre> five = {genre(1, "a"), genre(2, "b"), genre(3, "c"), genre(4, "d"), genre(5, "e")};
        // The ids run backwards against the list, so the row shows that the limit keeps the first
        // three ids of the post, not the first three genres known.
        QTest::newRow("three on a slide")
            << QList<qint64>{5, 4, 3, 2, 1} << five << HomeLogic::kSlideGenreLimit << QStringList{"e", "d", "c"};
        QTest::newRow("four on a featured block") << QList<qint64>{5, 4, 3, 2, 1} << five
                                                  << HomeLogic::kFeaturedGenreLimit << QStringList{"e", "d", "c", "b"};
    }
    void genreNames()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<Genre>, genres);
        QFETCH(int, limit);
        QFETCH(QStringList, names);
        Post post;
        post.genresId = ids;
        QCOMPARE(HomeLogic::genreNames(post, genres, limit), names);
    }

    void metaLine_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QList<qint64>>("years");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("dubbed");
        QTest::addColumn<QString>("line");
        // The subtitle tag is present even for a slide with no data at all, so the line is never
        // empty in these rows.
        QTest::newRow("only the subtitle tag") << "" << QList<qint64>{} << "" << false << "[زیرنویس فارسی]";
        QTest::newRow("dubbed") << "" << QList<qint64>{} << "" << true << "[زیرنویس فارسی] · [دوبله فارسی]";
        // Fixes the order of the parts: rate, year, time, subtitle tag, dubbed tag. Of several
        // years only the first is shown, so 2022 does not appear.
        QTest::newRow("everything") << "7.5" << QList<qint64>{2020, 2022} << "2h 15m" << true
                                    << "rate 7.5 · 2020 · 2h 15m · [زیرنویس فارسی] · [دوبله فارسی]";
        // A year of 0 counts as unknown, and its separator goes with it, leaving a single dot
        // between rate and tag.
        QTest::newRow("year 0 left out") << "8.1" << QList<qint64>{0} << "" << false << "rate 8.1 · [زیرنویس فارسی]";
        QTest::newRow("time without rate")
            << "" << QList<qint64>{1999} << "120 min" << false << "1999 · 120 min · [زیرنویس فارسی]";
    }
    void metaLine()
    {
        QFETCH(QString, rate);
        QFETCH(QList<qint64>, years);
        QFETCH(QString, time);
        QFETCH(bool, dubbed);
        QFETCH(QString, line);
        SliderPost slide;
        slide.post.imdbRate = rate;
        slide.post.years = years;
        slide.post.hasDubbed = dubbed;
        slide.time = time;
        QCOMPARE(describe(HomeLogic::metaChildren(slide)), line);
    }

    void titles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("faTitle");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("persian");
        // When the Persian title moves up to the main line, persianTitle() turns empty, so the
        // same text is not drawn twice.
        QTest::newRow("no title: the Persian one is the main") << ""
                                                               << "X"
                                                               << "X"
                                                               << "";
        QTest::newRow("both") << "Dune"
                              << "تلماسه"
                              << "Dune"
                              << "تلماسه";
        QTest::newRow("no Persian title") << "Dune"
                                          << ""
                                          << "Dune"
                                          << "";
        QTest::newRow("neither") << ""
                                 << ""
                                 << ""
                                 << "";
    }
    void titles()
    {
        QFETCH(QString, title);
        QFETCH(QString, faTitle);
        QFETCH(QString, main);
        QFETCH(QString, persian);
        Post post;
        post.title = title;
        post.faTitle = faTitle;
        QCOMPARE(HomeLogic::englishTitle(post), main);
        QCOMPARE(HomeLogic::persianTitle(post), persian);
    }

    void featuredTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("titleMovie");
        QTest::addColumn<QString>("faTitle");
        QTest::addColumn<QString>("plot");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownSummary");
        // Every source is filled with a different letter, so the result tells which one won: the
        // post's title over the section's, and the plot over the post's summary.
        QTest::newRow("the post's own") << "T"
                                        << "M"
                                        << "F"
                                        << "P"
                                        << "S"
                                        << "T"
                                        << "P";
        QTest::newRow("the section's title") << ""
                                             << "M"
                                             << "F"
                                             << ""
                                             << "S"
                                             << "M"
                                             << "S";
        // The title has a third source, faTitle, while the summary has only two and ends up empty.
        QTest::newRow("the Persian title last") << ""
                                                << ""
                                                << "F"
                                                << ""
                                                << ""
                                                << "F"
                                                << "";
    }
    void featuredTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, titleMovie);
        QFETCH(QString, faTitle);
        QFETCH(QString, plot);
        QFETCH(QString, summary);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownSummary);
        SinglePost single;
        single.post.title = title;
        single.post.faTitle = faTitle;
        single.post.summary = summary;
        single.titleMovie = titleMovie;
        single.faPlotMovie = plot;
        QCOMPARE(HomeLogic::featuredTitle(single), shownTitle);
        QCOMPARE(HomeLogic::featuredSummary(single), shownSummary);
    }

    void backgroundUrl_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<QString>("shown");
        QTest::newRow("background") << "https://cdn.example/bg.jpg"
                                    << "https://cdn.example/p.jpg"
                                    << "https://cdn.example/bg.jpg";
        QTest::newRow("no background") << ""
                                       << "https://cdn.example/p.jpg"
                                       << "https://cdn.example/p.jpg";
        // A file: address is treated like a missing background, so the thumbnail is used here too.
        QTest::newRow("a background that is no web address") << "file:///etc/passwd"
                                                             << "https://cdn.example/p.jpg"
                                                             << "https://cdn.example/p.jpg";
    }
    void backgroundUrl()
    {
        QFETCH(QString, background);
        QFETCH(QString, thumbnail);
        QFETCH(QString, shown);
        Post post;
        post.bgThumbnail = background;
        post.thumbnail = thumbnail;
        QCOMPARE(HomeLogic::backgroundUrl(post), shown);
    }

    void viewAll_data()
    {
        QTest::addColumn<ListSection>("section");
        QTest::addColumn<TaxonomyPostsArgs>("args");
        // A taxonomy together with a positive numeric id gives a term link, with the text "12"
        // turned into the number 12.
        QTest::newRow("a genre") << listSection("genres", "12") << termArgs("genres", 12);
        QTest::newRow("no id: the archive") << listSection("genres", nullptr) << archiveArgs();
        QTest::newRow("id 0: the archive") << listSection("genres", "0") << archiveArgs();
        // The whole text must be a number: "12a" is not read as 12. As with a missing, zero or
        // negative id, the taxonomy is then dropped as well and the archive opens.
        QTest::newRow("id not a number: the archive") << listSection("genres", "12a") << archiveArgs();
        QTest::newRow("negative id: the archive") << listSection("genres", "-3") << archiveArgs();
        QTest::newRow("no taxonomy: the archive") << listSection(nullptr, "12") << archiveArgs();
        QTest::newRow("blank taxonomy: the archive") << listSection("", "12") << archiveArgs();
        // The opposite of the default section: empty lists and each flag reversed. Empty lists
        // must give empty strings, and "on" must move from miniSerial and dubbed to free.
        ListSection plain = listSection(nullptr, nullptr);
        plain.postType.clear();
        plain.broadcastStatus.clear();
        plain.miniSerial = false;
        plain.free = true;
        plain.shouldDubbed = false;
        TaxonomyPostsArgs plainArgs = archiveArgs();
        plainArgs.postTypes.clear();
        plainArgs.broadcastStatus.clear();
        plainArgs.miniSerial.clear();
        plainArgs.free = QStringLiteral("on");
        plainArgs.dubbed.clear();
        QTest::newRow("archive flags") << plain << plainArgs;
    }
    void viewAll()
    {
        QFETCH(ListSection, section);
        QFETCH(TaxonomyPostsArgs, args);
        const TaxonomyPostsArgs built = HomeLogic::onMoreClick(section);
        // Compared field by field, so that a failure names the field that differs.
        QCOMPARE(built.taxonomy, args.taxonomy);
        QCOMPARE(built.id, args.id);
        QCOMPARE(built.title, args.title);
        QCOMPARE(built.postTypes, args.postTypes);
        QCOMPARE(built.broadcastStatus, args.broadcastStatus);
        QCOMPARE(built.dlboxType, args.dlboxType);
        QCOMPARE(built.miniSerial, args.miniSerial);
        QCOMPARE(built.free, args.free);
        QCOMPARE(built.dubbed, args.dubbed);
        QCOMPARE(built.orderBy, args.orderBy);
    }

    void dotJump_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("steps");
        // The sign gives the direction and the size the number of slides. From 0 to 4 of 5 it is
        // four on or one back, so the answer is -1.
        QTest::newRow("5 slides, 0 to 4: one back") << 0 << 4 << 5 << -1;
        QTest::newRow("5 slides, 4 to 0: one on") << 4 << 0 << 5 << 1;
        QTest::newRow("5 slides, 0 to 2") << 0 << 2 << 5 << 2;
        QTest::newRow("5 slides, 0 to 3: two back") << 0 << 3 << 5 << -2;
        // Two on and two back are equally far, and forward wins.
        QTest::newRow("4 slides, a tie goes on") << 0 << 2 << 4 << 2;
        QTest::newRow("the same slide") << 3 << 3 << 5 << 0;
        // With two slides the distance is 1 both ways, so the tie rule gives +1 even though the
        // target index is lower.
        QTest::newRow("2 slides") << 1 << 0 << 2 << 1;
        QTest::newRow("1 slide") << 0 << 0 << 1 << 0;
    }
    void dotJump()
    {
        QFETCH(int, current);
        QFETCH(int, target);
        QFETCH(int, count);
        QFETCH(int, steps);
        QCOMPARE(HomeLogic::dotJumpSteps(current, target, count), steps);
    }
};

// A core application without a GUI is enough, since the functions under test work on plain values.
QTEST_GUILESS_MAIN(TestHomeRules)
#include "test_home_rules.moc"
