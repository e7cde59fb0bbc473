// The search page in the shell over a fake search: debounce, launch filters, chips, the
// advanced panel, the sort menu and the load-more rules. After every action the
// controller's filters equal the page's.
#include "search_fakes.h"

#include "../main/shell_scene.h"
#include "support/persian_texts.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

SearchLaunchArgs dubbedArgs()
{
    return SearchLaunchArgs{QStringLiteral("دوبله فارسی"), SearchFilters{}.copyWith({.isDubbed = true})};
}

struct SearchScene
{
    FakeSearch &fake;
    ShellScene scene;

    SearchScene(FakeSearch &f, QSize size = QSize(1280, 720))
        : fake(f), scene(
                       [&f](Locator &registry) {
                           registry.makeSearchBloc = [&f] { return std::make_unique<SearchBloc>(f.bind()); };
                       },
                       size)
    { }

    void open(const QVariant &extra = QVariant())
    {
        scene.router().go(QStringLiteral("/search"), extra);
        scene.settle();
        QTRY_VERIFY(page());
    }
    QQuickItem *page() { return scene.item("searchScreen"); }
    QQuickItem *item(const char *name) { return find(page(), QString::fromLatin1(name)); }
    QQuickItem *grid() { return item("searchGrid"); }
    SearchBloc *bloc() { return page()->property("controller").value<SearchBloc *>(); }
    SearchFilters pageFilters() { return page()->property("pageFilters").value<SearchFilters>(); }
    bool filtersAgree() { return bloc()->filters() == pageFilters(); }
    void type(const QString &text) { item("searchField")->setProperty("text", text); }
    bool hintShown() { return item("searchHint")->isVisible(); }
    QStringList chipLabels()
    {
        QStringList labels;
        for (QQuickItem *chip : findShown(page(), QStringLiteral("searchFilterChip")))
            labels.append(chip->property("label").toString());
        return labels;
    }
    void clickChip(int at) { click(&scene.view, findShown(page(), QStringLiteral("searchFilterChip")).at(at)); }
    double maxY()
    {
        return grid()->property("originY").toDouble() + grid()->property("contentHeight").toDouble() - grid()->height();
    }
    void scrollTo(double y)
    {
        grid()->setProperty("contentY", y);
        QTest::qWait(50);
    }
    // The shown entries of an open popup menu of the page.
    QList<QQuickItem *> menuEntries(QObject *menu, const char *name)
    {
        QQuickItem *content = menu->property("contentItem").value<QQuickItem *>();
        return findAll(content, QString::fromLatin1(name));
    }
};

} // namespace

class TestSearchScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    void init()
    {
        resetSession();
        TempDb::setGenres({Genre{5, QStringLiteral("درام")}, Genre{8, QStringLiteral("کمدی")}});
        TempDb::setCountries({Taxonomy{2, QStringLiteral("ایران")}});
        TempDb::setLanguages({Taxonomy{3, QStringLiteral("فارسی")}});
        TempDb::setAgeRates({Taxonomy{3, QStringLiteral("PG-13")}});
    }

    // Without an argument: the hint and no request until 2 characters stand for 350 ms;
    // quick typing makes one request with the last text.
    void debounceOneRequest()
    {
        FakeSearch fake;
        fake.hold = false;
        fake.perPage = 40; // more than fills the grid
        SearchScene scene(fake);
        scene.open();
        QVERIFY(scene.hintShown());
        QCOMPARE(scene.item("searchHintText")->property("text").toString(),
                 QStringLiteral("برای جست و جو حداقل 2 کاراکتر وارد نمایید."));
        QCOMPARE(scene.item("searchField")->property("placeholderText").toString(),
                 QStringLiteral("جستجو فیلم، سریال و ..."));
        QVERIFY(!scene.item("searchHeading")->isVisible());
        scene.type(QStringLiteral("a"));
        scene.type(QStringLiteral("ab"));
        scene.type(QStringLiteral("abc "));
        QTest::qWait(200);
        QVERIFY(fake.calls.isEmpty());
        QTRY_COMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.last().query, QStringLiteral("abc"));
        QTRY_VERIFY(scene.grid()->isVisible());
        QVERIFY(!scene.hintShown());
        QVERIFY(scene.filtersAgree());
        // Cut back to one letter: the hint at once, then the controller resets.
        scene.type(QStringLiteral("a"));
        QVERIFY(scene.hintShown());
        QVERIFY(!scene.grid()->isVisible());
        QTRY_COMPARE(scene.bloc()->state().kind, SearchKinds::Initial);
        QCOMPARE(fake.calls.size(), 1);
    }

    // From the dubbed tag: the heading, the chip and results without a query. Removing the
    // last chip shows the hint with no request; a query typed then is not dubbed-only.
    void launchArgsThenLastChipRemoved()
    {
        FakeSearch fake;
        fake.hold = false;
        fake.perPage = 40; // more than fills the grid
        SearchScene scene(fake);
        scene.open(QVariant::fromValue(dubbedArgs()));
        QTRY_COMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.last().query, QString());
        QVERIFY(fake.last().filters.isDubbed);
        QCOMPARE(scene.item("searchHeading")->property("text").toString(), QStringLiteral("دوبله فارسی"));
        QVERIFY(scene.item("searchHeading")->isVisible());
        QCOMPARE(scene.chipLabels(), QStringList{QStringLiteral("فقط دوبله")});
        QTRY_VERIFY(scene.grid()->isVisible());
        QVERIFY(scene.filtersAgree());

        // A letter keeps the results; 350 ms later the hint, while the chip stays.
        scene.type(QStringLiteral("x"));
        QVERIFY(scene.grid()->isVisible());
        QTRY_COMPARE(scene.bloc()->state().kind, SearchKinds::Initial);
        QVERIFY(scene.hintShown());
        QCOMPARE(scene.chipLabels(), QStringList{QStringLiteral("فقط دوبله")});
        scene.type(QString());
        QTest::qWait(400);
        const int before = int(fake.calls.size());

        scene.clickChip(0);
        QTRY_VERIFY(scene.chipLabels().isEmpty());
        QVERIFY(scene.hintShown());
        QVERIFY(scene.filtersAgree());
        QCOMPARE(scene.bloc()->filters(), SearchFilters{});
        QTest::qWait(100);
        QCOMPARE(int(fake.calls.size()), before);
        scene.type(QStringLiteral("ab"));
        QTRY_COMPARE(int(fake.calls.size()), before + 1);
        QVERIFY(!fake.last().filters.isDubbed);
    }

    // A chip removed while the field holds a query searches with the query and the rest;
    // after the query was cut to one letter, removing one of two chips still searches.
    void chipRemovedWithQueryOrOtherChips()
    {
        FakeSearch fake;
        fake.hold = false;
        fake.perPage = 40; // more than fills the grid
        SearchScene scene(fake);
        SearchLaunchArgs args = dubbedArgs();
        args.filters.genreId = 5;
        args.filters.imdb = 7;
        scene.open(QVariant::fromValue(args));
        QTRY_COMPARE(scene.chipLabels(),
                     (QStringList{QStringLiteral("ژانر: درام"), QStringLiteral("امتیاز IMDb: بالای 7"),
                                  QStringLiteral("فقط دوبله")}));
        scene.type(QStringLiteral("ab"));
        QTRY_COMPARE(fake.calls.size(), 2);
        scene.clickChip(0);
        QTRY_COMPARE(fake.calls.size(), 3);
        QCOMPARE(fake.last().query, QStringLiteral("ab"));
        QCOMPARE(fake.last().filters.genreId, 0);
        QCOMPARE(fake.last().filters.imdb, 7);
        QVERIFY(scene.bloc()->isFilterSearch());
        QVERIFY(scene.filtersAgree());

        scene.type(QStringLiteral("a"));
        QTRY_COMPARE(scene.bloc()->state().kind, SearchKinds::Initial);
        QVERIFY(scene.hintShown());
        scene.clickChip(0);
        QTRY_COMPARE(fake.calls.size(), 4);
        QCOMPARE(fake.last().query, QStringLiteral("a"));
        QTRY_VERIFY(scene.grid()->isVisible());
        QVERIFY(!scene.hintShown());
        QVERIFY(scene.filtersAgree());
    }

    // A sort choice, also the current one, searches again with something to search and is
    // held for later without.
    void sortMenu()
    {
        FakeSearch fake;
        fake.hold = false;
        fake.perPage = 40; // more than fills the grid
        SearchScene scene(fake);
        scene.open();
        QQuickItem *sort = scene.item("searchSort");
        QCOMPARE(find(sort, "sortValue")->property("text").toString(), QStringLiteral("جدیدترین ها"));
        QObject *menu = sort->findChild<QObject *>(QStringLiteral("searchSortMenu"));
        const auto choose = [&](int at) {
            click(&scene.scene.view, sort);
            QTRY_VERIFY(menu->property("opened").toBool());
            QTest::qWait(50); // laid out
            const QList<QQuickItem *> entries = scene.menuEntries(menu, "searchSortEntry");
            QCOMPARE(entries.size(), 5);
            click(&scene.scene.view, entries.at(at));
            QTRY_VERIFY(!menu->property("opened").toBool());
        };
        choose(4);
        QCOMPARE(find(sort, "sortValue")->property("text").toString(), shownText(QStringLiteral("محبوبترین")));
        QTest::qWait(50);
        QVERIFY(fake.calls.isEmpty());
        QVERIFY(scene.filtersAgree());
        scene.type(QStringLiteral("ab"));
        QTRY_COMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.last().filters.orderBy, QStringLiteral("popular"));
        choose(4);
        QTRY_COMPARE(fake.calls.size(), 2);
        QCOMPARE(fake.last().page, 1);
        QVERIFY(scene.filtersAgree());
    }

    // The panel: a click beside it discards its changes; submit applies them, closes it and
    // runs a filters search with the field's text.
    void advancedPanel()
    {
        FakeSearch fake;
        fake.hold = false;
        fake.perPage = 40; // more than fills the grid
        SearchScene scene(fake);
        scene.open();
        QQuickItem *toggle = scene.item("searchPanelToggle");
        click(&scene.scene.view, toggle);
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = findShown(scene.page(), QStringLiteral("searchAdvancedPanel")).value(0)));
        QTest::qWait(50); // laid out
        // Opened with the defaults: "all" everywhere, the sort's own label, the toggle off.
        for (const char *name : {"genreSelect", "ageRateSelect", "typeSelect", "languageSelect", "countrySelect",
                                 "yearFromSelect", "yearToSelect"})
            QCOMPARE(find(panel, QString::fromLatin1(name))->property("valueLabel").toString(), QStringLiteral("همه"));
        QCOMPARE(find(panel, "imdbSelect")->property("valueLabel").toString(), QStringLiteral("همه امتیاز ها"));
        QCOMPARE(find(panel, "sortSelect")->property("valueLabel").toString(), QStringLiteral("جدیدترین ها"));
        QVERIFY(!find(panel, "dubbedToggle")->property("on").toBool());
        // Every caption whole beside its value.
        for (QQuickItem *caption : findShown(panel, QStringLiteral("selectCaption")))
            QVERIFY2(caption->width() >= caption->implicitWidth() - 0.5,
                     qPrintable(caption->property("text").toString()));

        // Change a control, then click outside: nothing applied.
        click(&scene.scene.view, find(panel, "dubbedToggle"));
        QVERIFY(find(panel, "dubbedToggle")->property("on").toBool());
        clickAt(&scene.scene.view, scene.page(), QPointF(scene.page()->width() - 20, scene.page()->height() - 20));
        QTRY_VERIFY(findShown(scene.page(), QStringLiteral("searchAdvancedPanel")).isEmpty());
        QCOMPARE(scene.pageFilters(), SearchFilters{});
        QVERIFY(fake.calls.isEmpty());

        // Opened again it starts from the page filters; pick a genre from its menu.
        click(&scene.scene.view, toggle);
        QTRY_VERIFY((panel = findShown(scene.page(), QStringLiteral("searchAdvancedPanel")).value(0)));
        QTest::qWait(50);
        QVERIFY(!find(panel, "dubbedToggle")->property("on").toBool());
        QQuickItem *genre = find(panel, "genreSelect");
        click(&scene.scene.view, genre);
        QObject *menu = genre->findChild<QObject *>(QStringLiteral("selectMenu"));
        QTRY_VERIFY(menu->property("opened").toBool());
        QTest::qWait(50);
        QList<QQuickItem *> options;
        QTRY_COMPARE((options = scene.menuEntries(menu, "selectOption")).size(), 3);
        click(&scene.scene.view, options.at(2));
        QTRY_COMPARE(genre->property("valueLabel").toString(), QStringLiteral("کمدی"));
        find(panel, "actorField")->setProperty("text", QStringLiteral("  Tom  "));
        scene.item("searchField")->setProperty("text", QString()); // the field stays empty
        click(&scene.scene.view, find(panel, "panelSubmit"));
        QTRY_VERIFY(findShown(scene.page(), QStringLiteral("searchAdvancedPanel")).isEmpty());
        QTRY_COMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.last().query, QString());
        QCOMPARE(fake.last().filters.genreId, 8);
        QCOMPARE(fake.last().filters.actor, QStringLiteral("Tom"));
        QCOMPARE(scene.chipLabels(), (QStringList{QStringLiteral("ژانر: کمدی"), QStringLiteral("بازیگر: Tom")}));
        QVERIFY(scene.filtersAgree());
        QTRY_VERIFY(scene.grid()->isVisible());
    }

    // A first page that does not fill the grid asks for the next by itself until the end.
    void shortPagesFillTheGrid()
    {
        FakeSearch fake;
        fake.hold = false;
        fake.perPage = 10;
        fake.lastPage = 2;
        SearchScene scene(fake, QSize(1600, 1400));
        scene.open();
        scene.type(QStringLiteral("ab"));
        QTRY_COMPARE(fake.pages(), (QList<int>{1, 2, 3}));
        QTRY_COMPARE(scene.grid()->property("postCount").toInt(), 20);
        QTest::qWait(200);
        QCOMPARE(fake.pages(), (QList<int>{1, 2, 3}));
        QVERIFY(!scene.bloc()->state().hasMore);
    }

    // A failed later page is asked again only when the user scrolls, never by itself.
    void failedLaterPageWaitsForTheUser()
    {
        FakeSearch fake;
        fake.hold = false;
        fake.perPage = 40; // more than fills the grid
        SearchScene scene(fake);
        scene.open();
        scene.type(QStringLiteral("ab"));
        QTRY_COMPARE(scene.grid()->property("postCount").toInt(), 40);
        QTest::qWait(100);
        QCOMPARE(fake.pages(), QList<int>{1});
        fake.hold = true;
        scene.scrollTo(scene.maxY());
        QTRY_COMPARE(fake.pages(), (QList<int>{1, 2}));
        QTRY_COMPARE(findShown(scene.page(), QStringLiteral("postShimmerCard")).size() > 0, true);
        fake.last().fail(QStringLiteral("offline"));
        QTRY_VERIFY(!scene.bloc()->state().isLoadingMore);
        QTest::qWait(300);
        QCOMPARE(fake.pages(), (QList<int>{1, 2}));
        QCOMPARE(scene.grid()->property("postCount").toInt(), 40);
        // The user's next scroll: a wheel step at the end, where nothing moves.
        wheelOver(&scene.scene.view, scene.grid());
        QTRY_COMPARE(fake.pages(), (QList<int>{1, 2, 2}));
    }

    // A search under another page asks for nothing, not even when the window changes size
    // under it while the page on top keeps drawing; back on top, scrolling pages on.
    void hiddenSearchAsksNothing()
    {
        FakeSearch fake;
        fake.hold = false;
        SearchScene scene(fake);
        scene.open();
        scene.type(QStringLiteral("ab"));
        const QString ab = QStringLiteral("ab");
        QTRY_COMPARE(fake.pages(ab), (QList<int>{1, 2}));
        QTest::qWait(200);
        QCOMPARE(fake.pages(ab), (QList<int>{1, 2}));
        QQuickItem *hidden = scene.page();

        fake.hold = true; // the page on top shows its placeholders the whole time
        scene.scene.router().open(QStringLiteral("/search"), QVariant::fromValue(dubbedArgs()));
        scene.scene.settle();
        QTRY_VERIFY(!hidden->isVisible());
        QTRY_COMPARE(fake.pages(QString()), QList<int>{1});
        for (const QSize size : {QSize(1000, 640), QSize(1440, 900), QSize(1280, 720)}) {
            scene.scene.view.resize(size);
            QTest::qWait(150);
        }
        QTest::qWait(300);
        QCOMPARE(fake.pages(ab), (QList<int>{1, 2}));

        fake.hold = false;
        scene.scene.router().pop();
        scene.scene.settle();
        QTRY_VERIFY(hidden->isVisible());
        QCOMPARE(fake.pages(ab), (QList<int>{1, 2}));
        QQuickItem *grid = find(hidden, QStringLiteral("searchGrid"));
        grid->setProperty("contentY", grid->property("originY").toDouble() + grid->property("contentHeight").toDouble()
                                          - grid->height());
        QTRY_COMPARE(fake.pages(ab), (QList<int>{1, 2, 3}));
    }

    // A later page that keeps failing is asked again once per wheel step over the grid, not
    // at every step of the scroll the wheel starts, and never without one.
    void failedPageOncePerWheelStep()
    {
        FakeSearch fake;
        fake.hold = false;
        fake.perPage = 40;
        fake.failFrom = 2;
        SearchScene scene(fake);
        scene.open();
        scene.type(QStringLiteral("ab"));
        QTRY_COMPARE(scene.grid()->property("postCount").toInt(), 40);
        // Within reach of the end, but not at it: the first wheel step still moves the grid.
        scene.scrollTo(scene.maxY() - 300);
        QTRY_COMPARE(fake.pages(), (QList<int>{1, 2}));
        QTest::qWait(300);
        QCOMPARE(fake.pages(), (QList<int>{1, 2}));
        for (int step = 1; step <= 3; ++step) {
            wheelOver(&scene.scene.view, scene.grid());
            QTRY_VERIFY(!scene.grid()->property("moving").toBool());
            QTest::qWait(300);
            QCOMPARE(fake.pages().size(), 2 + step);
            QCOMPARE(fake.pages().last(), 2);
        }
        QCOMPARE(scene.grid()->property("postCount").toInt(), 40);
    }

    // A failed first page is the message alone, drawn as plain text; an empty one says so.
    void errorAndEmpty()
    {
        FakeSearch fake;
        SearchScene scene(fake);
        scene.open();
        scene.type(QStringLiteral("ab"));
        QTRY_COMPARE(fake.calls.size(), 1);
        QVERIFY(scene.item("searchShimmer")->isVisible());
        QCOMPARE(scene.item("searchShimmer")->property("count").toInt(), 20);
        fake.last().fail(QStringLiteral("<b>خطا</b>"));
        QTRY_VERIFY(scene.item("searchError")->isVisible());
        QCOMPARE(scene.item("searchError")->property("text").toString(), QStringLiteral("<b>خطا</b>"));
        QCOMPARE(scene.item("searchError")->property("textFormat").toInt(), int(Qt::PlainText));
        scene.type(QStringLiteral("abc"));
        QTRY_COMPARE(fake.calls.size(), 2);
        fake.last().succeed({});
        QTRY_VERIFY(scene.item("searchNoResults")->isVisible());
        QCOMPARE(scene.item("searchNoResults")->property("text").toString(),
                 shownText(QStringLiteral("نتیجهای یافت نشد")));
    }
};

QTEST_MAIN(TestSearchScreen)
#include "test_search_screen.moc"
