// The home page in the application view: which sections draw, the slider's controls, and
// where its cards and buttons lead.
#include "../main/shell_scene.h"

#include "screen/taxonomy_posts/taxonomy_posts_args.h"

#include <QSignalSpy>
#include <algorithm>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the plugin class of a statically linked QML module, so that the linker keeps it and
// its types are registered. The macro has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {
// Makes a post whose texts all derive from its id. Slides count from 100, row cards from 200 and
// the featured post is 300, so the id found on an opened page tells which part of the home page
// led there.
Post post(qint64 id)
{
    Post p;
    p.id = id;
    p.title = QStringLiteral("Title %1").arg(id);
    p.faTitle = QStringLiteral("عنوان %1").arg(id);
    p.imdbRate = QStringLiteral("7.%1").arg(id);
    p.years = {2020};
    return p;
}

SliderSection slider(int slides)
{
    SliderSection section;
    for (int i = 0; i < slides; ++i) {
        SliderPost slide;
        slide.post = post(100 + i);
        slide.time = QStringLiteral("2h");
        slide.summary = QStringLiteral("خلاصه");
        section.posts.append(slide);
    }
    return section;
}

// Builds a row whose taxonomy and id form a term link, which is what leadsOn() expects from its
// view-all button. With 0 posts the row still has its name, and the page must leave it out.
ListSection row(int posts)
{
    ListSection section;
    section.name = QStringLiteral("ژانر درام");
    section.taxonomy = QStringLiteral("genres");
    section.taxonomyId = QStringLiteral("12");
    for (int i = 0; i < posts; ++i)
        section.posts.append(post(200 + i));
    return section;
}

SingleSection featured()
{
    SingleSection section;
    section.post.post = post(300);
    section.post.faPlotMovie = QStringLiteral("داستان");
    return section;
}

// Returns the current page only if it is the home page, and null otherwise. Tests wait on it with
// QTRY_VERIFY before they look for anything inside the page.
QQuickItem *homeScreen(ShellScene &scene)
{
    QQuickItem *page = currentPage(scene.item("shellNavigator"));
    return page && page->objectName() == QLatin1String("homeScreen") ? page : nullptr;
}

// value() gives null for an index past the end instead of asserting, so the same call serves to
// find an item and to prove that none is shown.
QQuickItem *shownIn(ShellScene &scene, const char *name, int index = 0)
{
    return findShown(homeScreen(scene), QString::fromLatin1(name)).value(index);
}
} // namespace

// Runs the real application view on sections stored through TempDb, then reads the items by object
// name and clicks them. Each test stores its sections first, builds its own scene and waits for
// the home page.
class TestHomeScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    void init() { resetSession(); }
    // Runs after each row, also after a failed one, so stored sections do not reach the next test.
    void cleanup() { TempDb::setHomeSections({}); }

    void sliderControls_data()
    {
        QTest::addColumn<int>("slides");
        QTest::addColumn<bool>("moving");
        QTest::newRow("one slide stands still") << 1 << false;
        QTest::newRow("three slides move on") << 3 << true;
    }
    void sliderControls()
    {
        QFETCH(int, slides);
        QFETCH(bool, moving);
        TempDb::setHomeSections({slider(slides)});
        ShellScene scene;
        QTRY_VERIFY(homeScreen(scene));
        QQuickItem *carousel = shownIn(scene, "homeSlider");
        QVERIFY(carousel);
        QCOMPARE(carousel->height(), 590.0);
        QCOMPARE(carousel->property("autoplayRunning").toBool(), moving);
        QCOMPARE(bool(shownIn(scene, "sliderArrows")), moving);
        // One dot per slide, and no dots at all when there is just one slide to show.
        QCOMPARE(findShown(homeScreen(scene), QStringLiteral("sliderDot")).size(), moving ? slides : 0);
        QCOMPARE(bool(shownIn(scene, "sliderStrip")), moving);
        // A lone slide is drawn by a separate item in place of the strip, so exactly one of the
        // two is visible.
        QCOMPARE(bool(shownIn(scene, "sliderSingle")), !moving);
    }

    // With five slides on the first: the left arrow goes on, the right one back, and a dot
    // jump takes the shorter way round.
    void sliderMoves_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("dot");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("passed"); // slides the strip went through on the way
        // A dot of -1 marks an arrow, which is looked up at index 0.
        QTest::newRow("left arrow: next") << "sliderArrowNext" << -1 << 1 << 1;
        // Going back from slide 0 wraps round to slide 4 in a single step.
        QTest::newRow("right arrow: previous") << "sliderArrowPrevious" << -1 << 4 << 1;
        QTest::newRow("last dot: one back") << "sliderDot" << 4 << 4 << 1;
        // Passes through slide 1 on the way to 2, so the index changes twice.
        QTest::newRow("third dot: two on") << "sliderDot" << 2 << 2 << 2;
    }
    void sliderMoves()
    {
        QFETCH(QString, control);
        QFETCH(int, dot);
        QFETCH(int, index);
        QFETCH(int, passed);
        TempDb::setHomeSections({slider(5)});
        ShellScene scene(QSize(1400, 800));
        QTRY_VERIFY(homeScreen(scene));
        QQuickItem *carousel = shownIn(scene, "homeSlider");
        QCOMPARE(carousel->property("currentIndex").toInt(), 0);
        // Created after the starting index is checked and before the click, so it counts only the
        // changes the click causes. The signal is named as text because the carousel is known here
        // only as a QQuickItem.
        QSignalSpy changes(carousel, SIGNAL(currentIndexChanged()));
        QQuickItem *target = shownIn(scene, qPrintable(control), dot < 0 ? 0 : dot);
        QVERIFY(target);
        click(&scene.view, target);
        // Read without waiting, while the move is still under way: a manual change must hold
        // autoplay off from the click on.
        QVERIFY(carousel->property("manualChange").toBool());
        QVERIFY(!carousel->property("autoplayRunning").toBool());
        QTRY_COMPARE(carousel->property("currentIndex").toInt(), index);
        // The change count is final only when the move has ended, so this wait has to come before
        // it is compared.
        QTRY_VERIFY(!carousel->property("manualChange").toBool());
        QCOMPARE(changes.size(), passed);
        QVERIFY(carousel->property("autoplayRunning").toBool());
        // Only the slide shown and its neighbours exist, with their pictures, and the one
        // shown fills the carousel.
        const QList<QQuickItem *> slides = findShown(carousel, QStringLiteral("homeSliderItem"));
        QCOMPARE(slides.size(), 3);
        // A slide counts as shown when its left edge lies within a pixel of the carousel's, and
        // exactly one may do so.
        const auto shown = std::count_if(slides.begin(), slides.end(), [carousel](QQuickItem *slide) {
            return qAbs(slide->mapToItem(carousel, QPointF(0, 0)).x()) < 1;
        });
        QCOMPARE(shown, 1);
    }

    void autoplayHoldsWhilePressed()
    {
        TempDb::setHomeSections({slider(3)});
        ShellScene scene;
        QTRY_VERIFY(homeScreen(scene));
        QQuickItem *carousel = shownIn(scene, "homeSlider");
        QVERIFY(carousel->property("autoplayRunning").toBool());
        // The mouse functions take window coordinates, so the point is mapped from the carousel to
        // the scene.
        const QPoint inside = carousel->mapToScene(QPointF(carousel->width() / 3, 100)).toPoint();
        QTest::mousePress(&scene.view, Qt::LeftButton, Qt::NoModifier, inside);
        QTRY_VERIFY(!carousel->property("autoplayRunning").toBool());
        QTest::mouseRelease(&scene.view, Qt::LeftButton, Qt::NoModifier, inside);
        QTRY_VERIFY(carousel->property("autoplayRunning").toBool());
        // A press and release on the spot is not a swipe, so the slide stays the same.
        QCOMPARE(carousel->property("currentIndex").toInt(), 0);
    }

    void emptySectionsTakeNoHeight()
    {
        // The genres section has a title but no genres, so a heading alone does not keep a section
        // on the page.
        TempDb::setHomeSections({SliderSection{}, row(0), GenresSection{QStringLiteral("ژانرها")}, NoticesSection{}});
        ShellScene scene;
        QTRY_VERIFY(homeScreen(scene));
        QQuickItem *list = shownIn(scene, "homeList");
        QVERIFY(list);
        QCOMPARE(list->property("count").toInt(), 0);
        // The 24 px that remain belong to the list itself, as it has no rows.
        QTRY_COMPARE(list->property("contentHeight").toDouble(), 24.0);
    }

    void sectionsInOrder()
    {
        TempDb::setHomeSections({featured(), row(3), SliderSection{}, row(2)});
        ShellScene scene;
        QTRY_VERIFY(homeScreen(scene));
        QQuickItem *list = shownIn(scene, "homeList");
        // Four sections are stored, but the empty slider gets no place in the list, which leaves
        // three.
        QCOMPARE(list->property("count").toInt(), 3);
        QTRY_VERIFY(shownIn(scene, "homeSingleSection"));
        QCOMPARE(shownIn(scene, "homeSingleSection")->height(), 395.0);
        QTRY_COMPARE(findShown(homeScreen(scene), QStringLiteral("homeListSection")).size(), 2);
        // A new section list rebuilds the page.
        TempDb::setHomeSections({row(1)});
        // Reads the same list item as before the change, so the list must outlive the new sections
        // and only its rows are replaced.
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QTRY_VERIFY(!shownIn(scene, "homeSingleSection"));
    }

    // Every card and button leads on, with what it shows as the route's extra.
    void leadsOn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("location");
        QTest::addColumn<qint64>("postId"); // -1: the view-all arguments
        // The casts are needed because a plain int would not match the qint64 column.
        QTest::newRow("a row's card") << "poster"
                                      << "/post-details" << qint64(200);
        QTest::newRow("view all") << "viewAllButton"
                                  << "/taxonomy-posts" << qint64(-1);
        QTest::newRow("a slide's more info") << "sliderMoreInfo"
                                             << "/post-details" << qint64(100);
        QTest::newRow("featured: play online") << "playOnlineButton"
                                               << "/post-details" << qint64(300);
        QTest::newRow("featured: more info") << "moreInfoButton"
                                             << "/post-details" << qint64(300);
    }
    void leadsOn()
    {
        QFETCH(QString, button);
        QFETCH(QString, location);
        QFETCH(qint64, postId);
        // A single slide does not move on by itself, so its button stays in place for the click.
        TempDb::setHomeSections({slider(1), featured(), row(2)});
        // The slider and the featured block alone take 590 + 395 = 985 px, so the window is made
        // tall enough for the row below them to be visible and clickable.
        ShellScene scene(QSize(1400, 1400));
        QTRY_VERIFY(homeScreen(scene));
        QTRY_VERIFY(shownIn(scene, qPrintable(button)));
        click(&scene.view, shownIn(scene, qPrintable(button)));
        QTRY_COMPARE(scene.router().shellLocation(), location);
        const QVariant extra = scene.router().shell()->top()->extra();
        if (postId >= 0) {
            QCOMPARE(extra.value<Post>().id, postId);
        } else {
            // The arguments repeat the values set in row(), with the id turned from text into a
            // number and the section's name used as the title.
            const auto args = extra.value<TaxonomyPostsArgs>();
            QCOMPARE(args.taxonomy, QStringLiteral("genres"));
            QCOMPARE(args.id, qint64(12));
            QCOMPARE(args.title, QStringLiteral("ژانر درام"));
        }
        // The push keeps the home page below.
        QCOMPARE(scene.router().shell()->depth(), 2);
    }
};

// Unlike the rules test, this one needs a GUI application, because it opens windows and sends
// mouse events.
QTEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
