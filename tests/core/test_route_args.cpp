/*
 * Checks how loosely typed route extras, QVariants that may hold a number, a text, a map, an enum
 * or a ready argument object, become typed page arguments. The tests are mostly tables: a row
 * gives an extra and the expected result, and the test function calls one converter and compares.
 * The converters differ on purpose in what they accept and in how they fail, some with no result
 * and one with fallback values, so a rule seen in one table must not be carried over to another.
 * The last test sends a real JavaScript object through RouteExtra::normalized first.
 */
#include "core/route_extra.h"
#include "app/routes.h"
#include "screen/search/search_filters.h"
#include "screen/taxonomy_posts/taxonomy_posts_args.h"
#include "screen/top_250/top_250_type.h"
#include "screen/user_lists/user_list_editor_args.h"
#include "screen/user_lists/user_list_posts_args.h"
#include "screen/watch_status/bloc/watch_status_filter.h"

#include <QJSEngine>
#include <QTest>

#include "variant_map.h"

namespace {
// Holds a null pointer value, as a null from JavaScript does. It differs from an empty QVariant(),
// which the "nothing" rows use, and from a missing key.
const QVariant null = QVariant::fromValue(nullptr);

// Its id 31 is what the "edit 31" results below refer to.
UserList someList()
{
    UserList list;
    list.id = 31;
    list.title = QStringLiteral("Noir");
    return list;
}
} // namespace

class TestRouteArgs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticketRule_data()
    {
        // In rows with found false the id and type are fillers; the test returns before it
        // compares them.
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<bool>("found");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("type");
        const QString ticket = QStringLiteral("ticket");
        const QString report = QStringLiteral("report");
        QTest::newRow("an integer") << QVariant(12) << true << qint64(12) << ticket;
        // Five billion does not fit in 32 bits, so this row fails if the id passes through an int
        // on its way.
        QTest::newRow("a long integer") << QVariant(qlonglong(5000000000)) << true << qint64(5000000000) << ticket;
        QTest::newRow("a whole real, as QML numbers come") << QVariant(12.0) << true << qint64(12) << ticket;
        // A fraction makes the id invalid; it is not cut down to 12.
        QTest::newRow("a real with a fraction") << QVariant(12.5) << false << qint64(0) << ticket;
        QTest::newRow("id as decimal text") << QVariant(variantMap({{"id", "12"}})) << true << qint64(12) << ticket;
        QTest::newRow("id as signed text") << QVariant(variantMap({{"id", "-3"}})) << true << qint64(-3) << ticket;
        // A good type cannot make up for a bad id: the whole extra is refused.
        QTest::newRow("id not a number, with a type")
            << QVariant(variantMap({{"id", "x"}, {"type", "report"}})) << false << qint64(0) << ticket;
        // Text must be a plain decimal number with an optional sign. Neither blanks nor the 0x
        // form in the next row are accepted.
        QTest::newRow("id text with a blank") << QVariant(variantMap({{"id", " 12"}})) << false << qint64(0) << ticket;
        QTest::newRow("id text in hexadecimal")
            << QVariant(variantMap({{"id", "0x1F"}})) << false << qint64(0) << ticket;
        QTest::newRow("empty type stays ticket")
            << QVariant(variantMap({{"id", 5}, {"type", ""}})) << true << qint64(5) << ticket;
        QTest::newRow("report") << QVariant(variantMap({{"id", 5}, {"type", "report"}})) << true << qint64(5) << report;
        // The type is matched against a known word and not passed on. Anything but "report" gives
        // "ticket", so free text from an extra never becomes the type.
        QTest::newRow("another type stays ticket")
            << QVariant(variantMap({{"id", 5}, {"type", "../admin"}})) << true << qint64(5) << ticket;
        QTest::newRow("a type that is no text")
            << QVariant(variantMap({{"id", 5}, {"type", 1}})) << true << qint64(5) << ticket;
        QTest::newRow("a whole real id in a map") << QVariant(variantMap({{"id", 9.0}})) << true << qint64(9) << ticket;
        // Text is accepted as an id inside a map, as in the "12" row above, but not as the bare
        // extra.
        QTest::newRow("a plain text") << QVariant(QStringLiteral("12")) << false << qint64(0) << ticket;
        QTest::newRow("id null") << QVariant(variantMap({{"id", null}})) << false << qint64(0) << ticket;
        QTest::newRow("no id") << QVariant(variantMap({{"type", "report"}})) << false << qint64(0) << ticket;
        // QVariant would turn true into the number 1, so the type has to be checked before any
        // conversion.
        QTest::newRow("a bool") << QVariant(true) << false << qint64(0) << ticket;
        QTest::newRow("nothing") << QVariant() << false << qint64(0) << ticket;
    }
    void ticketRule()
    {
        QFETCH(QVariant, extra);
        QFETCH(bool, found);
        QFETCH(qint64, id);
        QFETCH(QString, type);
        // The leading :: is required, because inside the class the plain name means this test
        // function.
        const auto ticket = ::ticketRule(extra);
        QCOMPARE(ticket.has_value(), found);
        if (!found)
            return;
        QCOMPARE(ticket->id, id);
        QCOMPARE(ticket->type, type);
    }

    void userListPostsArgs_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<bool>("found");
        QTest::addColumn<qint64>("listId");
        QTest::addColumn<QString>("title");
        // The title expected when the map has none or has null.
        const QString mine = QStringLiteral("لیست من");
        UserListPostsArgs given;
        given.listId = 4;
        given.title = QStringLiteral("Given");
        QTest::newRow("the arguments themselves") << QVariant::fromValue(given) << true << qint64(4) << "Given";
        QTest::newRow("listId as text") << QVariant(variantMap({{"listId", "12"}})) << true << qint64(12) << mine;
        // A null listId counts as absent, so id is used instead. The number 7 as title becomes the
        // text "7".
        QTest::newRow("id when listId is null, title in text form")
            << QVariant(variantMap({{"listId", null}, {"id", 5}, {"title", 7}})) << true << qint64(5) << "7";
        QTest::newRow("id as text") << QVariant(variantMap({{"id", "12"}})) << true << qint64(12) << mine;
        // A real title keeps its ".0", where QString::number(42.0) would give "42".
        QTest::newRow("a real title keeps its fraction digit")
            << QVariant(variantMap({{"listId", 7}, {"title", 42.0}})) << true << qint64(7) << "42.0";
        QTest::newRow("a bool title") << QVariant(variantMap({{"listId", 7}, {"title", true}})) << true << qint64(7)
                                      << "true";
        // An empty title is a title and stays. Compare the next row, where null brings in the
        // default.
        QTest::newRow("an empty title stays empty")
            << QVariant(variantMap({{"listId", 7}, {"title", ""}})) << true << qint64(7) << "";
        QTest::newRow("null title gives the default")
            << QVariant(variantMap({{"id", "7"}, {"title", null}})) << true << qint64(7) << mine;
        // The way back to id is open for a missing or null listId. One that is present but
        // unreadable refuses the whole extra, even though id is 5.
        QTest::newRow("listId not a number, even with a good id")
            << QVariant(variantMap({{"listId", "abc"}, {"id", 5}})) << false << qint64(0) << "";
        // Stricter than ticketRule, which accepts 12.0: a real is refused here even when it is
        // whole.
        QTest::newRow("a real id, even whole") << QVariant(variantMap({{"listId", 7.0}})) << false << qint64(0) << "";
        QTest::newRow("an id text with a blank")
            << QVariant(variantMap({{"listId", " 7"}})) << false << qint64(0) << "";
        QTest::newRow("no id") << QVariant(variantMap({{"title", "x"}})) << false << qint64(0) << "";
        // A bare number is refused as well, although ticketRule takes 12 as an id.
        QTest::newRow("a bare int") << QVariant(12) << false << qint64(0) << "";
        QTest::newRow("nothing") << QVariant() << false << qint64(0) << "";
    }
    void userListPostsArgs()
    {
        QFETCH(QVariant, extra);
        QFETCH(bool, found);
        QFETCH(qint64, listId);
        QFETCH(QString, title);
        const auto args = UserListPostsArgs::fromExtra(extra);
        QCOMPARE(args.has_value(), found);
        if (!found)
            return;
        QCOMPARE(args->listId, listId);
        QCOMPARE(args->title, title);
    }

    void userListEditorArgs_data()
    {
        QTest::addColumn<QVariant>("extra");
        // The result is written as one text so that a row can state the mode and the list
        // together; the test builds the same text from the arguments.
        QTest::addColumn<QString>("result"); // "none", "create", or "edit <list id>"
        const QVariant list = QVariant::fromValue(someList());
        const QVariant editMode = QVariant::fromValue(UserListEditorMode::edit);
        const QVariant createMode = QVariant::fromValue(UserListEditorMode::create);
        QTest::newRow("the arguments themselves")
            << QVariant::fromValue(UserListEditorArgs::edit(someList())) << "edit 31";
        // Create needs no list, so the word alone is enough, while "edit" alone gives nothing
        // because it lacks the list to edit.
        QTest::newRow("the text create") << QVariant(QStringLiteral("create")) << "create";
        QTest::newRow("the create mode") << createMode << "create";
        QTest::newRow("edit with a list") << QVariant(variantMap({{"mode", "edit"}, {"list", list}})) << "edit 31";
        QTest::newRow("the edit mode with a list")
            << QVariant(variantMap({{"mode", editMode}, {"list", list}})) << "edit 31";
        QTest::newRow("edit without a list") << QVariant(variantMap({{"mode", "edit"}})) << "none";
        // The list must be a real UserList value. A map with the same id is not converted into
        // one.
        QTest::newRow("edit with a map for a list")
            << QVariant(variantMap({{"mode", "edit"}, {"list", variantMap({{"id", 31}})}})) << "none";
        // A list given along with create is dropped: the test also checks that create arguments
        // hold none.
        QTest::newRow("create in a map") << QVariant(variantMap({{"mode", "create"}, {"list", list}})) << "create";
        QTest::newRow("the create mode in a map") << QVariant(variantMap({{"mode", createMode}})) << "create";
        QTest::newRow("the text edit alone") << QVariant(QStringLiteral("edit")) << "none";
        QTest::newRow("a number") << QVariant(42) << "none";
        // A number is read as the enum value: 0 is create and 1 is edit. The number 42 matches
        // neither and gives nothing.
        QTest::newRow("the create mode's number") << QVariant(0) << "create";
        QTest::newRow("the edit mode's number with a list")
            << QVariant(variantMap({{"mode", 1}, {"list", list}})) << "edit 31";
        QTest::newRow("the edit mode's number alone") << QVariant(1) << "none";
        QTest::newRow("nothing") << QVariant() << "none";
    }
    void userListEditorArgs()
    {
        QFETCH(QVariant, extra);
        QFETCH(QString, result);
        const auto args = UserListEditorArgs::fromExtra(extra);
        QString seen = QStringLiteral("none");
        // An edit must carry a list and a create must not, and both are checked before the text is
        // built.
        if (args && args->isEdit()) {
            QVERIFY(args->list().has_value());
            seen = QStringLiteral("edit %1").arg(args->list()->id);
        } else if (args) {
            QVERIFY(!args->list().has_value());
            seen = QStringLiteral("create");
        }
        QCOMPARE(seen, result);
    }

    void taxonomyPostsArgs_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QStringList>(
            "fields"); // taxonomy, id, title, postTypes, broadcastStatus, dlboxType, miniSerial, free, dubbed, orderBy
        const QString archive = QStringLiteral("آرشیو");
        // What an extra that is neither a map nor the argument type gives: the genres taxonomy
        // with id 0 and the default title.
        const QStringList fallback{"genres", "0", archive, "", "", "", "", "", "", ""};
        TaxonomyPostsArgs given;
        given.taxonomy = QStringLiteral("country");
        given.id = 3;
        given.title = QStringLiteral("Iran");
        QTest::newRow("the arguments themselves")
            << QVariant::fromValue(given) << QStringList{"country", "3", "Iran", "", "", "", "", "", "", ""};
        QTest::newRow("a term with a text id")
            << QVariant(variantMap({{"taxonomy", "genres"}, {"id", "12"}, {"title", "Drama"}}))
            << QStringList{"genres", "12", "Drama", "", "", "", "", "", "", ""};
        // An unreadable id becomes 0 and the missing title the default. This converter has no
        // "none" result, so the page gets usable fields for every extra.
        QTest::newRow("a term with a bad id and no title")
            << QVariant(variantMap({{"taxonomy", "genres"}, {"id", "x"}}))
            << QStringList{"genres", "0", archive, "", "", "", "", "", "", ""};
        // A taxonomy that is not null selects the term form, which reads just the taxonomy, id and
        // title here; postTypes and free stay empty. The empty title is kept.
        QTest::newRow("a term with an int id, archive keys ignored")
            << QVariant(variantMap(
                   {{"taxonomy", "cast"}, {"id", 40}, {"title", ""}, {"postTypes", "series"}, {"free", true}}))
            << QStringList{"cast", "40", "", "", "", "", "", "", "", ""};
        // A whole real is not accepted as an id here either, so 12.0 gives 0 and not 12.
        QTest::newRow("a term with a whole real id") << QVariant(variantMap({{"taxonomy", "genres"}, {"id", 12.0}}))
                                                     << QStringList{"genres", "0", archive, "", "", "", "", "", "", ""};
        QTest::newRow("a term with a null id")
            << QVariant(variantMap({{"taxonomy", "genres"}, {"id", null}, {"title", null}}))
            << QStringList{"genres", "0", archive, "", "", "", "", "", "", ""};
        // Without a taxonomy the map is read in the archive form. A flag is on for the bool true
        // and the text "1", but not for the number 1, which is why dubbed stays empty.
        QTest::newRow("the archive form and its flags")
            << QVariant(variantMap({{"postTypes", "series"},
                                    {"miniSerial", true},
                                    {"free", "1"},
                                    {"dubbed", 1},
                                    {"broadcastStatus", "on_air,ended"},
                                    {"dlboxType", "full"},
                                    {"orderBy", "imdb_rate"},
                                    {"title", "Series"}}))
            << QStringList{"", "0", "Series", "series", "on_air,ended", "full", "on", "on", "", "imdb_rate"};
        // A null taxonomy counts as absent and gives the archive form. The flag texts are
        // case-sensitive, so "True" is off, as is "yes".
        QTest::newRow("flags that are not on")
            << QVariant(variantMap({{"taxonomy", null}, {"miniSerial", "True"}, {"free", "yes"}, {"dubbed", false}}))
            << QStringList{"", "0", archive, "", "", "", "", "", "", ""};
        QTest::newRow("flag texts on and true")
            << QVariant(variantMap({{"miniSerial", "on"}, {"free", "true"}, {"dubbed", null}}))
            << QStringList{"", "0", archive, "", "", "", "on", "on", "", ""};
        // A text is not taken as a taxonomy name. The fallback just happens to be genres, the same
        // as for the number 7.
        QTest::newRow("a text") << QVariant(QStringLiteral("genres")) << fallback;
        QTest::newRow("a number") << QVariant(7) << fallback;
        QTest::newRow("nothing") << QVariant() << fallback;
    }
    void taxonomyPostsArgs()
    {
        QFETCH(QVariant, extra);
        QFETCH(QStringList, fields);
        const TaxonomyPostsArgs a = TaxonomyPostsArgs::fromExtra(extra);
        // The order must match the one listed at the fields column, as the two lists are compared
        // position by position.
        const QStringList seen{a.taxonomy,  QString::number(a.id), a.title, a.postTypes, a.broadcastStatus,
                               a.dlboxType, a.miniSerial,          a.free,  a.dubbed,    a.orderBy};
        QCOMPARE(seen, fields);
    }

    void watchStatusFilter_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<int>("filter"); // -1: none
        QTest::newRow("watched") << QVariant::fromValue(WatchStatusFilter::watched) << int(WatchStatusFilter::watched);
        QTest::newRow("not watched") << QVariant::fromValue(WatchStatusFilter::notWatched)
                                     << int(WatchStatusFilter::notWatched);
        // The numbers follow the enum: 0 is notWatched, 1 is watching and 2 is watched.
        QTest::newRow("its number") << QVariant(2) << int(WatchStatusFilter::watched);
        // A whole real is accepted here, since QML may hand over its numbers as reals; 1.5 further
        // down is refused.
        QTest::newRow("its number as a QML real") << QVariant(1.0) << int(WatchStatusFilter::watching);
        QTest::newRow("its number as a long") << QVariant(qint64(0)) << int(WatchStatusFilter::notWatched);
        QTest::newRow("its name") << QVariant(QStringLiteral("watched")) << int(WatchStatusFilter::watched);
        // One past the last constant. The range has to be checked, because a cast alone would
        // produce a value that no constant names.
        QTest::newRow("a number past the constants") << QVariant(3) << -1;
        QTest::newRow("a negative number") << QVariant(-1) << -1;
        QTest::newRow("a fractional real") << QVariant(1.5) << -1;
        // Text is matched by name, exactly and with its case, so neither "2" nor "Watched" is
        // found.
        QTest::newRow("a number as text") << QVariant(QStringLiteral("2")) << -1;
        QTest::newRow("another name") << QVariant(QStringLiteral("Watched")) << -1;
        QTest::newRow("a bool") << QVariant(true) << -1;
        // A value of another enum type is refused even though it could be converted to a number in
        // range.
        QTest::newRow("another enum") << QVariant::fromValue(Top250Type::series) << -1;
        QTest::newRow("nothing") << QVariant() << -1;
    }
    void watchStatusFilter()
    {
        QFETCH(QVariant, extra);
        QFETCH(int, filter);
        const auto seen = watchStatusFilterFromExtra(extra);
        // An empty result is shown as -1, which none of the constants uses.
        QCOMPARE(seen ? int(*seen) : -1, filter);
    }

    void enumTexts()
    {
        // The segment form is lower case with an underscore, while the text forms below give the
        // type name, a dot and the constant.
        QCOMPARE(watchStatusFilterSegment(WatchStatusFilter::notWatched), QStringLiteral("not_watched"));
        QCOMPARE(watchStatusFilterText(WatchStatusFilter::watching), QStringLiteral("WatchStatusFilter.watching"));
        QCOMPARE(top250TypeText(Top250Type::series), QStringLiteral("Top250Type.series"));
        QCOMPARE(userListEditorModeText(UserListEditorMode::edit), QStringLiteral("UserListEditorMode.edit"));
    }

    void searchFilters()
    {
        const SearchFilters defaults;
        QCOMPARE(defaults.orderBy, QStringLiteral("date"));
        QVERIFY(!defaults.hasChipFilters());
        const SearchFilters dubbed = defaults.copyWith({.isDubbed = true});
        QVERIFY(dubbed.isDubbed);
        // A given false is a value and not "keep", so it switches the flag off again and the
        // result equals the defaults.
        QCOMPARE(dubbed.copyWith({.isDubbed = false}), defaults);
        QVERIFY(dubbed.hasChipFilters());
        QCOMPARE(dubbed.network(), 0);
        // The order and blank names are no chips.
        QVERIFY(!defaults.copyWith({.orderBy = QStringLiteral("imdb_rate"), .actor = QStringLiteral("  ")})
                     .hasChipFilters());
        // Blanks around a name do not matter as long as something else is left; the two blanks
        // given as actor above count as no name.
        QVERIFY(defaults.copyWith({.director = QStringLiteral(" Kiarostami ")}).hasChipFilters());
        // One end of the year range is enough to count as a filter.
        QVERIFY(defaults.copyWith({.yearTo = 1999}).hasChipFilters());
        QCOMPARE(defaults.copyWith({.genreId = 4, .country = 2}).genreId, qint64(4));
    }

    void extrasFromQml()
    {
        // A JavaScript object handed to the router arrives as a plain map.
        QJSEngine engine;
        // The round brackets make JavaScript read the braces as an object and not as a block of
        // statements.
        const QJSValue object = engine.evaluate(QStringLiteral("({ id: 12, type: 'report' })"));
        // The extra holds a QJSValue at first, which ticketRule would not see as a map, so it has
        // to be normalized before the rule is applied.
        const QVariant extra = RouteExtra::normalized(QVariant::fromValue(object));
        const auto ticket = ::ticketRule(extra);
        QVERIFY(ticket.has_value());
        QCOMPARE(ticket->id, qint64(12));
        QCOMPARE(ticket->type, QStringLiteral("report"));
    }
};

// A core application is enough, as the converters and the JavaScript engine need no window.
QTEST_GUILESS_MAIN(TestRouteArgs)
#include "test_route_args.moc"
