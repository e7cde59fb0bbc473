// The search page's pure pieces: filter chips, their removal, and the advanced panel's
// option tables and submit.
#include "screen/search/search_filter_chips.h"
#include "screen/search/search_options.h"
#include "screen/search/search_rules.h"
#include "support/persian_texts.h"

#include <QTest>

using Options = QList<SearchOptions::Option>;
using Chips = QList<SearchFilterChipData>;
// Tests the search page's logic through direct calls, with no window or page. Filters are turned
// into chips, cleared one by one, and carried through the advanced panel's values and back, while
// the option tables are compared entry by entry. The helpers lookups(), ageRates() and
// everything() supply the fixed inputs, and their odd entries, such as a repeated id or a padded
// name, are there for particular rows to hit. The metatype declarations let filters, options and
// chips travel as test data columns. The date clock is the one piece of shared state a test
// changes, and that test puts it back.
Q_DECLARE_METATYPE(SearchFilters)
Q_DECLARE_METATYPE(Options)
Q_DECLARE_METATYPE(Chips)

namespace {

using Key = SearchFilterChipKey;

// Genre 6 has no name, and country 2 appears twice. The chip rows expect the first country name
// for id 2, so a chip lookup stops at the first match, whereas in the option tables the later
// label wins.
SearchLookups lookups()
{
    return {{Genre{5, QStringLiteral("درام")}, Genre{6, QString()}},
            {Taxonomy{2, QStringLiteral("ایران")}, Taxonomy{2, QStringLiteral("دوم")}},
            {Taxonomy{3, QStringLiteral("فارسی")}}};
}

// The text "7" fits two entries here, the id of "R" and the name of id 12. Their order matters:
// panelStart expects the earlier one, so moving them changes its result.
QList<Taxonomy> ageRates()
{
    return {Taxonomy{3, QStringLiteral("PG-13")}, Taxonomy{7, QStringLiteral("R")}, Taxonomy{12, QStringLiteral("7")}};
}

// Sets each filter that can have a chip, plus a sort order, which has none. The actor is padded
// with spaces on purpose, to show where trimming happens.
SearchFilters everything()
{
    SearchFilters f;
    f.type = QStringLiteral("animations");
    f.genreId = 5;
    f.imdb = 8;
    f.orderBy = QStringLiteral("popular");
    f.country = 2;
    f.language = 3;
    f.ageRate = QStringLiteral("R");
    f.actor = QStringLiteral("  Tom  ");
    f.director = QStringLiteral("Nolan");
    f.isDubbed = true;
    f.yearFrom = 1990;
    f.yearTo = 2020;
    return f;
}

} // namespace

class TestSearchRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chips_data()
    {
        // The flag has its own column because it does not follow from the chip list: genre 99
        // gives no chip and yet counts as a filter.
        QTest::addColumn<SearchFilters>("filters");
        QTest::addColumn<Chips>("chips");
        QTest::addColumn<bool>("hasChipFilters");

        QTest::newRow("defaults") << SearchFilters{} << Chips{} << false;
        QTest::newRow("order alone is no chip")
            << SearchFilters{}.copyWith({.orderBy = QStringLiteral("popular")}) << Chips{} << false;
        // List comparison is ordered, so this row fixes the sequence of the chips as well as their
        // texts. The age rating is wrapped in the Unicode marks U+2066 and U+2069, which keep a
        // left-to-right value apart from the Persian text around it, and the padded actor comes
        // out trimmed.
        QTest::newRow("every filter, in key order")
            << everything() << Chips{{Key::type, QStringLiteral("نوع: انیمیشن")},
                                     {Key::genre, QStringLiteral("ژانر: درام")},
                                     {Key::imdb, QStringLiteral("امتیاز IMDb: بالای 8")},
                                     {Key::country, QStringLiteral("کشور: ایران")},
                                     {Key::language, QStringLiteral("زبان: فارسی")},
                                     {Key::ageRate, QStringLiteral("رده سنی: \u2066R\u2069")},
                                     {Key::actor, QStringLiteral("بازیگر: Tom")},
                                     {Key::director, QStringLiteral("کارگردان: Nolan")},
                                     {Key::dubbed, QStringLiteral("فقط دوبله")},
                                     {Key::yearFrom, QStringLiteral("از سال: 1990")},
                                     {Key::yearTo, QStringLiteral("تا سال: 2020")}}
            << true;
        // Unlike an unknown genre, an unknown type still gets a chip, because its raw value is
        // text that can be shown.
        QTest::newRow("unknown type shows its value") << SearchFilters{}.copyWith({.type = QStringLiteral("docs")})
                                                      << Chips{{Key::type, QStringLiteral("نوع: docs")}} << true;
        // Still a chip filter, still sent, but nothing to name it by.
        QTest::newRow("unknown genre, nameless genre, unknown language")
            << SearchFilters{}.copyWith({.genreId = 99}) << Chips{} << true;
        // Id 6 is found in the lookups but its name is empty, and that has the same outcome as an
        // id that is not found.
        QTest::newRow("nameless genre") << SearchFilters{}.copyWith({.genreId = 6}) << Chips{} << true;
        // Trimming leaves nothing, so the field neither makes a chip nor counts as a filter.
        QTest::newRow("blank actor is nothing")
            << SearchFilters{}.copyWith({.actor = QStringLiteral("   ")}) << Chips{} << false;
    }
    void chips()
    {
        QFETCH(SearchFilters, filters);
        QFETCH(Chips, chips);
        QFETCH(bool, hasChipFilters);
        QCOMPARE(buildSearchFilterChips(filters, lookups()), chips);
        QCOMPARE(filters.hasChipFilters(), hasChipFilters);
    }

    // Clearing a chip puts exactly its field back; network stays 0.
    void clearEachKind()
    {
        const SearchFilters all = everything();
        const SearchFilters defaults;
        // Holds the network key too, although no chip is ever built for it from these filters.
        // Clearing it must change nothing.
        const QList<Key> keys{Key::type,    Key::genre, Key::imdb,     Key::country, Key::language, Key::ageRate,
                              Key::network, Key::actor, Key::director, Key::dubbed,  Key::yearFrom, Key::yearTo};
        int cleared = 0;
        for (Key key : keys) {
            const SearchFilters after = clearSearchFilterChip(all, key);
            QCOMPARE(after.network(), 0);
            QCOMPARE(after.orderBy, all.orderBy);
            const Chips left = buildSearchFilterChips(after, lookups());
            if (key == Key::network) {
                QCOMPARE(after, all);
                continue;
            }
            // Counts the keys that were really checked, so that the early continue cannot quietly
            // skip more than the network key: 12 keys less 1 gives the 11 expected below.
            ++cleared;
            // The full set makes 11 chips, so clearing one leaves 10. The count cannot tell which
            // one went, hence the loop over the remaining keys.
            QCOMPARE(left.size(), 10);
            for (const SearchFilterChipData &chip : left)
                QVERIFY(chip.key != key);
        }
        QCOMPARE(cleared, 11);
        SearchFilters emptied = all;
        for (Key key : keys)
            emptied = clearSearchFilterChip(emptied, key);
        // Clearing key after key ends at the defaults except for the sort order, which stays
        // "popular" because it belongs to no chip. Comparing whole filters would also catch a
        // field that has no chip of its own.
        QCOMPARE(emptied, defaults.copyWith({.orderBy = all.orderBy}));
    }

    // The last chip with fewer than 2 typed characters goes back to the hint with a reset
    // that carries the filters; otherwise a filters search.
    void removal_data()
    {
        QTest::addColumn<SearchFilters>("filters");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<bool>("reset");
        // Both sets contain the dubbed flag, since removal() always removes that chip. The second
        // also has a score filter, so something is left to search by.
        const SearchFilters one = SearchFilters{}.copyWith({.isDubbed = true});
        const SearchFilters two = one.copyWith({.imdb = 7});
        QTest::newRow("last chip, empty field") << one << "" << true;
        // The typed text is measured after trimming: "  a " counts as 1 character, below the 2
        // needed for a query, so the removal is a reset. "ab" in the next row reaches 2 and is
        // not.
        QTest::newRow("last chip, one letter in spaces") << one << "  a " << true;
        QTest::newRow("last chip, a query") << one << "ab" << false;
        QTest::newRow("one of two, empty field") << two << "" << false;
    }
    void removal()
    {
        QFETCH(SearchFilters, filters);
        QFETCH(QString, fieldText);
        QFETCH(bool, reset);
        const SearchChipRemoval removal = removeSearchFilterChip(filters, Key::dubbed, fieldText);
        QCOMPARE(removal.reset, reset);
        // Holds for both outcomes: the returned filters have lost the dubbed flag and kept the
        // score, whether the caller is to reset or to search.
        QVERIFY(!removal.filters.isDubbed);
        QCOMPARE(removal.filters.imdb, filters.imdb);
    }

    void keyedOptions_data()
    {
        QTest::addColumn<Options>("entries");
        QTest::addColumn<Options>("keyed");
        // An entry's place comes from the first time its key is seen and its label from the last.
        // Here key 0 goes from "همه" to "X" and key 5 from "A" to "B", which leaves two entries.
        QTest::newRow("later label replaces in place")
            << Options{{0, "همه"}, {0, "X"}, {5, "A"}, {5, "B"}} << Options{{0, "X"}, {5, "B"}};
        // Key 7 takes the label "c" from its second entry but stays ahead of key 3, so the result
        // is neither sorted nor moved by the repeat.
        QTest::newRow("order of first sight")
            << Options{{0, "همه"}, {7, "a"}, {3, "b"}, {7, "c"}} << Options{{0, "همه"}, {7, "c"}, {3, "b"}};
    }
    void keyedOptions()
    {
        QFETCH(Options, entries);
        QFETCH(Options, keyed);
        QCOMPARE(SearchOptions::keyed(entries), keyed);
    }

    void optionTables()
    {
        using namespace SearchOptions;
        // The built-in "all" entry has key 0 and follows the same replacing rule, so a genre with
        // id 0 relabels it instead of adding a second entry.
        QCOMPARE(
            genreOptions({Genre{0, QStringLiteral("X")}, Genre{5, QStringLiteral("A")}, Genre{5, QStringLiteral("B")}}),
            (Options{{0, "X"}, {5, "B"}}));
        // Age ratings keep 0 as a rating: "all" is -1.
        QCOMPARE(ageRateOptions({Taxonomy{0, QStringLiteral("G")}}), (Options{{-1, "همه"}, {0, "G"}}));
        // For age ratings the key to collide with is -1, so a rating with that id renames the
        // "all" entry.
        QCOMPARE(ageRateOptions({Taxonomy{-1, QStringLiteral("هر سنی")}}), (Options{{-1, "هر سنی"}}));
        QCOMPARE(
            imdbOptions(),
            (Options{
                {0, "همه امتیاز ها"}, {9, "بالای 9"}, {8, "بالای 8"}, {7, "بالای 7"}, {6, "بالای 6"}, {5, "بالای 5"}}));
        const Options years = yearOptions(2025);
        // One "all" entry plus the years 2025 down to 1950, both included: 2025 - 1950 + 1 = 76.
        QCOMPARE(years.size(), 1 + 76);
        QCOMPARE(years.first(), (Option{0, "همه"}));
        QCOMPARE(years.at(1), (Option{2025, "2025"}));
        QCOMPARE(years.last(), (Option{1950, "1950"}));
        // The scores stop at 5, so key 4 is not in the table and the label passed as the last
        // argument comes back. The type key 9 below is missing in the same way.
        QCOMPARE(labelOf(imdbOptions(), 4, allScoresLabel()), QStringLiteral("همه امتیاز ها"));
        QCOMPARE(labelOf(typeOptions(), 9, allLabel()), QStringLiteral("همه"));
    }

    void sortLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("date") << "date"
                              << "جدیدترین ها";
        QTest::newRow("modified") << "modified" << shownText(QStringLiteral("بهروزترین"));
        QTest::newRow("popular") << "popular" << shownText(QStringLiteral("محبوبترین"));
        QTest::newRow("imdb_rate") << "imdb_rate"
                                   << "امتیاز IMDb";
        // A key outside the table falls back to the label of "date" and not to an empty text, so
        // the sort control has something to show for it.
        QTest::newRow("unknown is date's") << "year"
                                           << "جدیدترین ها";
        QTest::newRow("empty is date's") << ""
                                         << "جدیدترین ها";
    }
    void sortLabels()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(SearchOptions::sortLabel(key), label);
    }

    void currentYearFromTheClock()
    {
        SearchOptions::setLocalDateClock([] { return QDate(2031, 1, 1); });
        QCOMPARE(SearchOptions::currentYear(), 2031);
        // An empty function brings the real date back. The clock outlives this test, so without
        // this line later calls in the same run would still see 2031.
        SearchOptions::setLocalDateClock({});
        QCOMPARE(SearchOptions::currentYear(), QDate::currentDate().year());
    }

    // The panel opens from the filters and submits what its controls hold.
    void panelStart_data()
    {
        // The columns follow one rating through the panel: the text in the filters, the id the
        // panel selects for it, and the text sent on submit.
        QTest::addColumn<QString>("ageRate");
        QTest::addColumn<qint64>("ageRateId");
        QTest::addColumn<QString>("sent");
        QTest::newRow("by name") << "R" << qint64(7) << "R";
        // No rating is named "3", so the text is taken as an id. Submitting sends the name
        // "PG-13", which means an id given as text comes back as a name.
        QTest::newRow("id as text") << "3" << qint64(3) << "PG-13";
        // Id 7 comes before the rating named "7" in ageRates(), so the panel selects "R" and sends
        // that, not the "7" it was given.
        QTest::newRow("the first match, by name or by id") << "7" << qint64(7) << "R";
        QTest::newRow("unknown is all, and dropped") << "NC-17" << qint64(-1) << "";
        // An ordinary number conversion would accept "+3" as 3, so this row requires a stricter
        // reading of ids.
        QTest::newRow("a sign is no id") << "+3" << qint64(-1) << "";
        QTest::newRow("none") << "" << qint64(-1) << "";
    }
    void panelStart()
    {
        QFETCH(QString, ageRate);
        QFETCH(qint64, ageRateId);
        QFETCH(QString, sent);
        const SearchFilters filters = everything().copyWith({.ageRate = ageRate});
        const auto values = SearchOptions::PanelValues::fromFilters(filters, ageRates());
        QCOMPARE(values.ageRateId, ageRateId);
        // "animations" has the numeric key 3 in the type table. The panel holds that key, and
        // toFilters() turns it back into the text.
        QCOMPARE(values.typeKey, 3);
        QCOMPARE(values.orderBy, QStringLiteral("popular"));
        const SearchFilters submitted = values.toFilters(ageRates());
        QCOMPARE(submitted.ageRate, sent);
        QCOMPARE(submitted.actor, QStringLiteral("Tom"));
        // Apart from the age rating and the trimmed actor, the trip through the panel must return
        // each field as it was. A new filter that the panel forgets to carry would fail here once
        // everything() sets it.
        QCOMPARE(submitted, everything().copyWith({.ageRate = sent, .actor = QStringLiteral("Tom")}));
    }

    void panelEdges()
    {
        using SearchOptions::PanelValues;
        // Defaults: everything on "all".
        const PanelValues start =
            PanelValues::fromFilters(SearchFilters{}.copyWith({.orderBy = QString()}), ageRates());
        // Key 0 stands for "all" in the type select, while age ratings use -1. The empty sort
        // order given above becomes "date", so the panel has a real sort selected.
        QCOMPARE(start.typeKey, 0);
        QCOMPARE(start.ageRateId, -1);
        QCOMPARE(start.orderBy, QStringLiteral("date"));
        QVERIFY(!start.toFilters(ageRates()).hasChipFilters());
        // An unknown type opens as "all"; blank names are empty.
        PanelValues values = PanelValues::fromFilters(SearchFilters{}.copyWith({.type = QStringLiteral("docs")}), {});
        QCOMPARE(values.typeKey, 0);
        values.actor = QStringLiteral("   ");
        // Neither type 9 nor rating 42 below is in its table. toFilters() turns such keys into
        // empty text, the same as "all", and does not pass them on.
        values.typeKey = 9;
        values.ageRateId = 42;
        const SearchFilters out = values.toFilters(ageRates());
        QCOMPARE(out.actor, QString());
        QCOMPARE(out.type, QString());
        QCOMPARE(out.ageRate, QString());
        // The years are not checked against each other.
        values.yearFrom = 2020;
        values.yearTo = 1990;
        // The range runs backwards, from 2020 to 1990, and the start year still comes out
        // unchanged. The empty rating list is allowed too.
        QCOMPARE(values.toFilters({}).yearFrom, 2020);
    }

    // The QML side: number keys that come back as reals still find their label.
    void labelsForQml()
    {
        // create() is the factory a QML engine would call. It is called by hand here with no
        // engine, so the test owns the object and deletes it at the end.
        SearchRules *tables = SearchRules::create(nullptr, nullptr);
        const QVariantList types = tables->typeEntries();
        // JavaScript numbers can arrive as doubles, so 2.0 has to match the integer key 2. The
        // fallback "f" would show up if it did not.
        QCOMPARE(tables->labelOf(types, QVariant(2.0), QStringLiteral("f")), QStringLiteral("سریال"));
        QCOMPARE(tables->labelOf(tables->sortEntries(), QStringLiteral("release"), QString()),
                 QStringLiteral("سال انتشار"));
        // The key is passed as an int and the result comes back as a map, the forms QML can
        // handle. The score is the only filter and the field text is empty, so this is a reset
        // that carries default filters.
        const QVariantMap removal =
            tables->removeChip(SearchFilters{}.copyWith({.imdb = 7}), int(Key::imdb), QString());
        QVERIFY(removal.value(QStringLiteral("reset")).toBool());
        QCOMPARE(removal.value(QStringLiteral("filters")).value<SearchFilters>(), SearchFilters{});
        delete tables;
    }
};

// Runs on a core application without a GUI, so these tests need no display. A test that creates
// windows or items would need a different main.
QTEST_GUILESS_MAIN(TestSearchRules)
#include "test_search_rules.moc"
