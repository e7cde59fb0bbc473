// The search page as it looks, over the sample catalogue with its generated posters:
// screenshots under Xvfb of the results of a Persian query and of the open advanced panel.
#include "../main/shell_scene.h"

#include "screen/search/bloc/search_bloc.h"
#include "screen/search/search_options.h"
#include "support/sample_endpoints.h"
#include "support/sample_search.h"
#include "support/screenshots.h"

#include <QtQml/qqmlextensionplugin.h>

// Renders the search page in a full shell scene and checks it by what appears in the window. Both
// tests build a ShellScene whose search bloc comes from sampleCalls(), so searches are answered
// from sample data while the pictures are fetched from the storage that initTestCase() starts;
// that storage must exist before a scene is made. init() refills the genre, country, language and
// age rating tables ahead of each test row. look() then walks from hint to results to open panel,
// saving a grab at each stage, and the second test opens the panel at two window sizes and picks
// each sort option in turn.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

class TestSearchLook : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> m_storage;

    // The sample catalogue's search, answered at once, its pictures from the storage.
    SearchCalls sampleCalls()
    {
        // Only the query, the dubbed flag, the genre and the page number reach the sample data.
        // The other filters and the sort order have no effect on the answer, and the cancel token
        // is ignored.
        SearchCalls calls;
        // Copied into the closure by value, because the bloc calls the search long after this
        // method has returned.
        const QString origin = m_storage->origin();
        calls.search = [origin](QString query, CancelToken, int page,
                                SearchFilters filters) -> QCoro::Task<DataState<QList<Post>>> {
            QByteArray json =
                sampleSearchPage({{QStringLiteral("s"), query},
                                  {QStringLiteral("is_dubbed"), filters.isDubbed ? QStringLiteral("on") : QString()},
                                  {QStringLiteral("genre_id"), QString::number(filters.genreId)},
                                  {QStringLiteral("page"), QString::number(page)}});
            // The sample names its pictures at a fixed local address, which is swapped here for
            // the storage's own origin. The opening quote is part of the match, so only JSON
            // strings that begin with this prefix change.
            json.replace("\"http://127.0.0.1/img/", "\"" + origin.toUtf8() + "/img/");
            QList<Post> posts;
            for (const Json &item : Json::parse(json.toStdString()))
                posts.append(Post::fromJson(item));
            co_return DataSuccess<QList<Post>>(posts);
        };
        return calls;
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareViews();
        m_storage = FakeService::plain();
        installSampleStorage(*m_storage);
        // Pins the date behind SearchOptions::currentYear(), so that anything built from the
        // current year looks the same in the screenshots whatever the calendar says.
        SearchOptions::setLocalDateClock([] { return QDate(2025, 6, 1); });
    }
    void init()
    {
        // The reset comes first and the tables are filled after it, all before a test body builds
        // its scene.
        resetSession();
        const StartupData startup =
            StartupData::fromJson(Json::parse(fixture(QStringLiteral("startup.json")).toStdString()));
        TempDb::setGenres(startup.genres);
        const SearchTaxonomies taxonomies =
            SearchTaxonomies::fromJson(Json::parse(fixture(QStringLiteral("search_taxonomies.json")).toStdString()));
        TempDb::setCountries(taxonomies.countries);
        TempDb::setLanguages(taxonomies.languages);
        TempDb::setAgeRates(taxonomies.ageRates);
    }

    void look()
    {
        // The factory builds fresh calls for each bloc it makes. It captures this test object,
        // which outlives the scene on the stack.
        ShellScene scene([this](Locator &registry) {
            registry.makeSearchBloc = [this] { return std::make_unique<SearchBloc>(sampleCalls()); };
        });
        scene.go(QStringLiteral("/search"));
        QQuickItem *page = nullptr;
        // The assignment sits inside the macro so that the lookup is repeated on each try.
        // value(0) gives nullptr for an empty list, which keeps the wait going until the page is
        // shown.
        QTRY_VERIFY((page = findShown(scene.root(), QStringLiteral("searchScreen")).value(0)));
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("search_hint"));

        // Writing the property puts the whole word in at once, with no key events or Persian
        // keyboard layout needed. The page starts the search itself, so the results have to be
        // waited for.
        find(page, "searchField")->setProperty("text", QStringLiteral("باغ"));
        QQuickItem *grid = find(page, "searchGrid");
        QTRY_VERIFY(grid->isVisible());
        QTRY_VERIFY(!findShown(grid, QStringLiteral("posterImage")).isEmpty());
        QTRY_COMPARE(findShown(grid, QStringLiteral("posterImage")).value(0)->property("status").toInt(), 1);
        // The card whose poster is read below has its own picture (a loaded machine may take
        // longer over one card than another).
        QQuickItem *card = findShown(grid, QStringLiteral("postWidget")).value(0);
        QTRY_COMPARE(find(card, "posterImage")->property("status").toInt(), 1);
        // The grab below is taken once and its pixel is checked without a retry, so the page gets
        // time to settle first.
        QTest::qWait(600);
        const QImage results = scene.view.grabWindow();
        Screenshots::save(results, QStringLiteral("search_results"));
        // The page background around the bar, and posters that are not the background.
        const QPoint inPoster = card->mapToScene(QPointF(card->width() / 2, 100)).toPoint();
        // The sampled point is the middle of the card, 100 units below its top. Scene units are
        // used directly as image pixels, which holds at a device pixel ratio of 1.
        QVERIFY2(!Screenshots::near(results.pixel(inPoster), 0xFF0B0B0D, 12),
                 qPrintable(Screenshots::colourName(results.pixel(inPoster))));
        // The first card sits at the right edge: the grid runs right to left.
        QVERIFY(card->mapToScene(QPointF(0, 0)).x() > scene.view.width() / 2);

        click(&scene.view, find(page, "searchPanelToggle"));
        QTRY_VERIFY(!findShown(page, QStringLiteral("searchAdvancedPanel")).isEmpty());
        QTest::qWait(300);
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("search_panel"));
    }

    // In the open panel every select shows its value whole beside its caption, whichever
    // sort is chosen from its menu.
    void panelValuesShowWhole_data()
    {
        // The width also goes into the screenshot's name, so a new row needs a width of its own or
        // it would write to the same name as another row.
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void panelValuesShowWhole()
    {
        QFETCH(QSize, size);
        ShellScene scene(
            [this](Locator &registry) {
                registry.makeSearchBloc = [this] { return std::make_unique<SearchBloc>(sampleCalls()); };
            },
            size);
        scene.go(QStringLiteral("/search"));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = findShown(scene.root(), QStringLiteral("searchScreen")).value(0)));
        QQuickItem *toggle = find(page, "searchPanelToggle");
        QTest::mouseMove(&scene.view, centreOf(toggle) + QPoint(-40, 20));
        click(&scene.view, toggle);
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = findShown(page, QStringLiteral("searchAdvancedPanel")).value(0)));
        QTest::qWait(300);
        // A failed check returns from this lambda only: the test is marked as failed, but the loop
        // below still goes on to the next option. The label passed in tells the failures apart.
        const auto checkWhole = [&](const QString &when) {
            // Layout is finished in the polish step, so widths and truncation read before it could
            // belong to the previous value.
            QQuickTest::qWaitForPolish(&scene.view);
            const QList<QQuickItem *> values = findShown(panel, QStringLiteral("selectValue"));
            // Nine selects: genre, age rating, type, language, country, the two years, score and
            // sort. The count also keeps the loop below from passing over an empty list.
            QCOMPARE(values.size(), 9);
            for (QQuickItem *value : values)
                QVERIFY2(!value->property("truncated").toBool(),
                         qPrintable(QStringLiteral("%1: %2 in %3 of %4")
                                        .arg(when, value->property("text").toString())
                                        .arg(value->width())
                                        .arg(value->implicitWidth())));
            // The half unit allows for fractional layout widths: with an implicit width of 60, a
            // caption 59.6 wide passes and one 59.4 wide fails.
            for (QQuickItem *caption : findShown(panel, QStringLiteral("selectCaption")))
                QVERIFY2(!caption->property("truncated").toBool() && caption->width() >= caption->implicitWidth() - 0.5,
                         qPrintable(when + QStringLiteral(": ") + caption->property("text").toString()));
        };
        checkWhole(QStringLiteral("opened"));
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("search_panel_sort_%1").arg(size.width()));

        QQuickItem *sort = find(panel, "sortSelect");
        for (int n = 0; n < 5; ++n) {
            click(&scene.view, sort);
            // The menu is a popup, which is a QObject and not an item, so it is found through the
            // object tree and its entries through its contentItem.
            QObject *menu = sort->findChild<QObject *>(QStringLiteral("selectMenu"));
            QTRY_VERIFY(menu->property("opened").toBool());
            QTest::qWait(100);
            QList<QQuickItem *> options;
            // The entries are looked up afresh on each try and in each pass, so no item pointer is
            // carried over from an earlier opening of the menu.
            QTRY_COMPARE(
                (options = findAll(menu->property("contentItem").value<QQuickItem *>(), QStringLiteral("selectOption")))
                    .size(),
                5);
            // Read before the click, so that nothing has to touch the option item once its menu
            // has closed.
            const QString label =
                options.at(n)->property("modelData").toMap().value(QStringLiteral("label")).toString();
            QTest::mouseMove(&scene.view, centreOf(options.at(n)));
            click(&scene.view, options.at(n));
            QTRY_VERIFY(!menu->property("opened").toBool());
            QTRY_COMPARE(sort->property("valueLabel").toString(), label);
            checkWhole(label);
        }
    }
};

QTEST_MAIN(TestSearchLook)
#include "test_search_look.moc"
