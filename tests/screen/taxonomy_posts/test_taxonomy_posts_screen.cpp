/*
 * Drives the taxonomy posts page inside the shell with a scripted list of posts, and checks which
 * pages it requests, what it shows and where things are drawn. A test fills in a Pages value,
 * wraps it in a TaxonomyScene and opens the route. The page's bloc then calls into Pages::serve,
 * which records each request and answers it from a zero timer, or leaves the answer to the test
 * while hold is set. Test and bloc share that one Pages object, so a change to hold between two
 * requests governs the next one. The bloc's calls keep its address, so it has to be declared
 * before the scene.
 */
#include "screen/main/shell_scene.h"

#include "screen/taxonomy_posts/bloc/taxonomy_posts_bloc.h"
#include "support/pending_answer.h"
#include "support/persian_texts.h"

#include <QCoroSignal>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <limits>
#include <memory>
#include <optional>

// The module is linked in statically; without this reference the linker may drop its registration
// and the engine would not find its types.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// One page asked for; answered at once or when the test says.
class Pending : public PendingAnswer<DataState<QList<Post>>>
{
public:
    int page = 0;
    QString query;

    // Answers with posts numbered from firstId upwards: succeed(21, 20) gives ids 21 to 40. A
    // count of 0 is still a success, with an empty page.
    void succeed(int firstId, int count)
    {
        QList<Post> posts;
        for (int i = 0; i < count; ++i) {
            Post post;
            post.id = firstId + i;
            post.title = QStringLiteral("Title %1").arg(firstId + i);
            posts.append(post);
        }
        finish(DataSuccess<QList<Post>>(posts));
    }
    void fail(const QString &message) { finish(DataError<QList<Post>>(message)); }
};

// The pages of one list: `perPage` new posts for each page up to `lastPage`, then empty
// pages; with `hold` every request waits for the test.
struct Pages
{
    // Also the step between the first ids of two pages, so ids continue without gaps or repeats as
    // long as it stays the same during a test.
    int perPage = 20;
    int lastPage = 1000;
    // Read when a request comes in. Setting it later does not hold back an answer whose timer is
    // already started.
    bool hold = false;
    // In the order of asking, answered ones included. A test answers the newest through last().
    QList<std::shared_ptr<Pending>> calls;

    // Repeats are kept, so a retry of page 2 shows up as {1, 2, 2} rather than vanishing.
    QList<int> requested() const
    {
        QList<int> pages;
        for (const auto &call : calls)
            pages.append(call->page);
        return pages;
    }

    // Not a coroutine itself: it runs through without co_await, so the request is in calls as soon
    // as the bloc has made it, before any answer.
    QCoro::Task<DataState<QList<Post>>> serve(int page, QString query)
    {
        auto pending = std::make_shared<Pending>();
        pending->page = page;
        pending->query = std::move(query);
        calls.append(pending);
        if (!hold) {
            // Beyond lastPage the answer is a success without posts, not an error. With lastPage
            // 3, page 4 is the first empty one.
            const int count = page <= lastPage ? perPage : 0;
            // The answer comes in a later turn of the event loop, never inside the call, so the
            // loading state exists first. The lambda's shared pointer keeps the request alive
            // until the timer fires. The ids follow from the page: page 3 of 20 starts at 1 + 2 *
            // 20 = 41.
            QTimer::singleShot(0, pending.get(), [pending, page, count, per = perPage] {
                pending->succeed(1 + (page - 1) * per, count);
            });
        }
        return answerOf(pending);
    }

    // The returned functions capture this, so this object must stay where it is for as long as a
    // bloc holds them.
    TaxonomyPostsCalls fetch()
    {
        TaxonomyPostsCalls f;
        // Writes the arguments into one string that tests compare whole, so a filter that is
        // dropped or swapped shows. Genre 5 with the series type gives "genres/5 genre=0
        // type=series order_by= imdb=0".
        f.getPostWithTaxonomy = [this](QString taxonomy, qint64 termId, qint64 genreId, QString type, QString orderBy,
                                       qint64 imdb, int page) {
            return serve(page, QStringLiteral("%1/%2 genre=%3 type=%4 order_by=%5 imdb=%6")
                                   .arg(taxonomy)
                                   .arg(termId)
                                   .arg(genreId)
                                   .arg(type, orderBy)
                                   .arg(imdb));
        };
        // Used for lists opened by post type instead of by a term. The five unnamed text arguments
        // do not enter the recorded string.
        f.getPosts = [this](QString archiveType, qint64 genre, qint64 imdb, QString orderBy, QString, QString, QString,
                            QString, QString, int page) {
            return serve(
                page,
                QStringLiteral("%1 genre=%2 imdb=%3 order_by=%4").arg(archiveType).arg(genre).arg(imdb).arg(orderBy));
        };
        return f;
    }
};

// The route argument that opens one genre's list; the id comes back in the recorded query behind
// "genres/".
QVariantMap genreExtra(qint64 id, const QString &title)
{
    return {{QStringLiteral("taxonomy"), QStringLiteral("genres")},
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), title}};
}

// The shell over a registry whose taxonomy controllers ask `pages`.
struct TaxonomyScene
{
    Pages &pages;
    ShellScene scene;

    // The factory runs for each page opened and gives it a bloc of its own, but all of them report
    // to the same Pages, so requested() covers the whole scene.
    TaxonomyScene(Pages &p, QSize size)
        : pages(p), scene(
                        [&p](Locator &registry) {
                            registry.makeTaxonomyPostsBloc = [&p](const TaxonomyPostsArgs &args) {
                                return std::make_unique<TaxonomyPostsBloc>(p.fetch(), args);
                            };
                        },
                        size)
    { }

    void open(const QVariant &extra)
    {
        scene.router().push(QStringLiteral("/taxonomy-posts"), extra);
        scene.settle();
        QTRY_VERIFY(page());
    }
    // Looked up anew on each call, so there is no stored pointer to go stale when the router
    // replaces the page.
    QQuickItem *page() { return scene.item("taxonomyPostsScreen"); }
    QQuickItem *item(const char *name) { return find(page(), QString::fromLatin1(name)); }
    QQuickItem *grid() { return item("taxonomyGrid"); }
    TaxonomyPostsBloc *bloc() { return page()->property("controller").value<TaxonomyPostsBloc *>(); }
    // Taken from the grid's own property rather than by counting cards, as cards outside the
    // visible part need not exist.
    int count() { return grid()->property("postCount").toInt(); }
    // The largest contentY, with the last content at the window's bottom. originY is added because
    // an item view may move its origin away from 0: origin 0, content 2000 and height 600 give
    // 1400.
    double maxY()
    {
        return grid()->property("originY").toDouble() + grid()->property("contentHeight").toDouble() - grid()->height();
    }
    // Sets the position directly, without a wheel or drag. The pause gives the page time to react,
    // so a following check that nothing was requested means something.
    void scrollTo(double y)
    {
        grid()->setProperty("contentY", y);
        QTest::qWait(50);
    }
};

} // namespace

class TestTaxonomyPostsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    // Runs before each test and each data row. Genre 5 is the one the tests open, so the locked
    // genre field can show its name.
    void init() { TempDb::setGenres({Genre{5, QStringLiteral("درام")}, Genre{8, QStringLiteral("کمدی")}}); }

    // A first page too short to fill the page asks for the next by itself, page after
    // page, until a page ends paging; then nothing more is asked.
    void aShortListFillsItselfUntilTheEnd()
    {
        Pages pages;
        pages.perPage = 6;
        pages.lastPage = 3;
        TaxonomyScene scene(pages, QSize(1600, 1200));
        scene.open(genreExtra(5, QStringLiteral("درام")));
        // Three pages of 6 make 18 posts, too few for a window 1200 px high. Page 4 is requested
        // as well, because only its empty answer tells that the list has ended.
        QTRY_COMPARE(pages.requested(), (QList<int>{1, 2, 3, 4}));
        QTRY_COMPARE(scene.count(), 18);
        // Leaves time for a surplus request; comparing at once would pass before it could be made.
        QTest::qWait(300);
        QCOMPARE(pages.requested(), (QList<int>{1, 2, 3, 4}));
        QVERIFY(!scene.bloc()->state().hasMore);
        QVERIFY(scene.grid()->isVisible());
    }

    // A grid taller than its window asks for page 2 only within 400 px of its end, and
    // keeps its place when the page arrives.
    void aLongListAsksNearTheEndAndKeepsItsPlace()
    {
        Pages pages;
        pages.perPage = 20;
        TaxonomyScene scene(pages, QSize(1280, 720));
        scene.open(genreExtra(5, QStringLiteral("درام")));
        QTRY_COMPARE(scene.count(), 20);
        QTest::qWait(200);
        QCOMPARE(pages.requested(), QList<int>{1});
        // Condition for the rest of the test: with less than 400 px to scroll, page 2 would be due
        // from the start.
        QVERIFY(scene.maxY() > 400);
        pages.hold = true;
        // 420 px before the end is 20 px short of the limit, so nothing may be requested yet.
        scene.scrollTo(scene.maxY() - 420);
        QCOMPARE(pages.requested(), QList<int>{1});
        // Kept as a fixed position, since maxY() changes once the spinner row and then the new
        // posts lengthen the content.
        const double nearEnd = scene.maxY() - 380;
        scene.scrollTo(nearEnd);
        QTRY_COMPARE(pages.requested(), (QList<int>{1, 2}));
        // While the page loads: the spinner row, and no second request however far one goes.
        QTRY_VERIFY(scene.item("taxonomyLoadingMore")->isVisible());
        // Leaves the 400 px zone's edge and comes back to it while page 2 is still open, which
        // would trigger a second request if loading did not block it.
        scene.scrollTo(scene.maxY());
        scene.scrollTo(nearEnd);
        QCOMPARE(pages.requested(), (QList<int>{1, 2}));
        pages.calls.last()->succeed(21, 20);
        QTRY_COMPARE(scene.count(), 40);
        QCOMPARE(scene.grid()->property("contentY").toDouble(), nearEnd);
        QVERIFY(!scene.item("taxonomyLoadingMore")->isVisible());
        // The 20 new posts must move the end more than 400 px away again; otherwise a request for
        // page 3 would be right and the last check wrong.
        QVERIFY(scene.maxY() - nearEnd > 400);
        QTest::qWait(100);
        QCOMPARE(pages.requested(), (QList<int>{1, 2}));
    }

    // A failed later page keeps the grid; it is asked again only when the user scrolls.
    void aFailedLaterPageWaitsForTheUser()
    {
        Pages pages;
        TaxonomyScene scene(pages, QSize(1280, 720));
        scene.open(genreExtra(5, QStringLiteral("درام")));
        QTRY_COMPARE(scene.count(), 20);
        pages.hold = true;
        scene.scrollTo(scene.maxY());
        QTRY_COMPARE(pages.requested(), (QList<int>{1, 2}));
        pages.calls.last()->fail(QStringLiteral("خطای شبکه"));
        QTRY_COMPARE(scene.bloc()->state().kind, TaxonomyPostsKinds::Success);
        // The view still stands at the end, inside the 400 px zone, so an automatic retry would
        // show up during this wait.
        QTest::qWait(200);
        QCOMPARE(pages.requested(), (QList<int>{1, 2}));
        QVERIFY(scene.grid()->isVisible());
        QCOMPARE(scene.count(), 20);
        // The user's next scroll: a wheel step at the end, where nothing moves.
        wheelOver(&scene.scene.view, scene.grid());
        // The failed page 2 is requested again, not page 3: a failure does not advance the page
        // number.
        QTRY_COMPARE(pages.requested(), (QList<int>{1, 2, 2}));
    }

    // With no posts to keep, a failure takes the grid's place with a message and a retry button.
    // The retry goes back through the placeholders, and an empty success then shows the empty
    // state instead of the error.
    void aFailedFirstPageOffersOneRetry()
    {
        Pages pages;
        pages.hold = true;
        TaxonomyScene scene(pages, QSize(1280, 720));
        scene.open(genreExtra(5, QStringLiteral("درام")));
        QTRY_COMPARE(pages.requested(), QList<int>{1});
        QVERIFY(scene.item("taxonomyGridShimmer")->isVisible());
        QTRY_COMPARE(findShown(scene.item("taxonomyGridShimmer"), QStringLiteral("taxonomyShimmerCard")).size(), 20);
        pages.calls.last()->fail(QStringLiteral("<b>اتصال</b> برقرار نشد"));
        QTRY_VERIFY(scene.item("taxonomyError")->isVisible());
        QCOMPARE(scene.item("taxonomyErrorMessage")->property("text").toString(),
                 QStringLiteral("<b>اتصال</b> برقرار نشد"));
        // The message holds tags on purpose: as plain text they appear as characters, where an
        // automatic format could turn them into bold type.
        QCOMPARE(scene.item("taxonomyErrorMessage")->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!scene.grid()->isVisible());
        click(&scene.scene.view, scene.item("taxonomyRetry"));
        QTRY_COMPARE(pages.requested(), (QList<int>{1, 1}));
        // One click must stay one request, so time is given for a second one to appear.
        QTest::qWait(100);
        QCOMPARE(pages.requested(), (QList<int>{1, 1}));
        QTRY_VERIFY(scene.item("taxonomyGridShimmer")->isVisible());
        pages.calls.last()->succeed(1, 0);
        QTRY_VERIFY(scene.item("taxonomyEmpty")->isVisible());
        QCOMPARE(find(scene.item("taxonomyEmpty"), "emptyStateMessage")->property("text").toString(),
                 QStringLiteral("محتوایی در این دسته پیدا نشد"));
    }

    // A genre's list locks the genre field on that genre; the other filters send all four
    // values, and the list starts again from page 1.
    void filtersOfAGenreList()
    {
        Pages pages;
        pages.perPage = 40;
        TaxonomyScene scene(pages, QSize(1280, 720));
        scene.open(genreExtra(5, QStringLiteral("درام")));
        QTRY_COMPARE(scene.count(), 40);
        QCOMPARE(scene.item("taxonomyTitle")->property("value").toString(), QStringLiteral("درام"));
        QQuickItem *genreField = scene.item("genreField");
        QVERIFY(!genreField->isEnabled());
        QCOMPARE(find(genreField, "fieldValue")->property("text").toString(), QStringLiteral("درام"));
        QVERIFY(!find(genreField, "fieldArrow")->isVisible());
        // Moves away from the top first; otherwise the later check that the new list starts there
        // would hold without any reset.
        scene.scrollTo(300);
        const QList<QQuickItem *> chips = findAll(scene.item("taxonomyFilters"), QStringLiteral("typeChip"));
        click(&scene.scene.view, chips.at(2)); // series
        QTRY_COMPARE(pages.requested(), (QList<int>{1, 1}));
        // The genre filter stays 0 because the genre is already part of the address as "genres/5";
        // the filters not yet chosen go out as empty text and 0.
        QCOMPARE(pages.calls.last()->query, QStringLiteral("genres/5 genre=0 type=series order_by= imdb=0"));
        QTRY_COMPARE(scene.count(), 40);
        // A new first page starts at the top.
        QCOMPARE(scene.grid()->property("contentY").toDouble(), scene.grid()->property("originY").toDouble());
        QVERIFY(chips.at(2)->property("selected").toBool());
        // The selected chip again: the same filters, loaded again.
        click(&scene.scene.view, chips.at(2));
        QTRY_COMPARE(pages.requested(), (QList<int>{1, 1, 1}));
        QCOMPARE(pages.calls.last()->query, QStringLiteral("genres/5 genre=0 type=series order_by= imdb=0"));
        // A sort choice keeps the type chosen before.
        QTRY_COMPARE(scene.count(), 40);
        QQuickItem *sortField = scene.item("sortField");
        click(&scene.scene.view, sortField);
        // The menu is a popup, an object and not an item of the visual tree, so it is found among
        // the field's object children.
        QObject *menu = sortField->findChild<QObject *>(QStringLiteral("filterMenu"));
        QTRY_VERIFY(menu->property("opened").toBool());
        QQuickItem *list = menu->property("contentItem").value<QQuickItem *>();
        // The entries are created on opening, so they are waited for before the third one is
        // clicked.
        QTRY_VERIFY(findAll(list, QStringLiteral("filterItem")).size() >= 3);
        click(&scene.scene.view, findAll(list, QStringLiteral("filterItem")).at(2));
        QTRY_COMPARE(pages.requested(), (QList<int>{1, 1, 1, 1}));
        QCOMPARE(pages.calls.last()->query, QStringLiteral("genres/5 genre=0 type=series order_by=modified imdb=0"));
        QTRY_COMPARE(find(sortField, "fieldValue")->property("text").toString(),
                     shownText(QStringLiteral("بهروزترین")));
    }

    // A card is 162 px wide or its cell's width when that is less; it and its placeholder
    // stay inside their cell and inside the page's content, in every column.
    void cardsFitTheirCells_data()
    {
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cardWidth");
        // The gaps of 16 px come off first: three columns have two gaps, so (400 - 32) / 3 =
        // 122.67. Each row's column count is the smallest that keeps cells within 170 px.
        QTest::newRow("400") << 400 << 3 << (400.0 - 2 * 16) / 3;
        QTest::newRow("800") << 800 << 5 << (800.0 - 4 * 16) / 5;
        QTest::newRow("1152 (a 1280 px window)") << 1152 << 7 << (1152.0 - 6 * 16) / 7;
        // Six columns would give (1280 - 80) / 6 = 200, so there are seven of (1280 - 96) / 7 =
        // 169.14, and the card stops at 162.
        QTest::newRow("1280: cells wider than the card") << 1280 << 7 << 162.0;
        QTest::newRow("1920") << 1920 << 11 << (1920.0 - 10 * 16) / 11;
    }
    void cardsFitTheirCells()
    {
        QFETCH(int, contentWidth);
        QFETCH(int, columns);
        QFETCH(double, cardWidth);
        Pages pages;
        pages.hold = true;
        // The sidebar takes 80 px of the window, the page's margins 2 x 24.
        TaxonomyScene scene(pages, QSize(contentWidth + 80 + 48, 900));
        scene.open(genreExtra(5, QStringLiteral("درام")));
        QQuickItem *content = scene.item("taxonomyContent");
        QCOMPARE(content->property("innerWidth").toDouble(), double(contentWidth));
        const QRectF area = content->mapRectToScene(content->boundingRect()).adjusted(24, 0, -24, 0);
        // Takes the items that share the smallest top as the first row, then checks their number,
        // width and spacing. Used for placeholders and cards alike, so both must follow the same
        // geometry.
        const auto checkRow = [&](const QList<QQuickItem *> &items) {
            QVERIFY(items.size() >= columns);
            double top = std::numeric_limits<double>::max();
            for (QQuickItem *item : items)
                top = std::min(top, item->mapToScene(QPointF(0, 0)).y());
            QList<QRectF> firstRow;
            for (QQuickItem *item : items) {
                QVERIFY2(qAbs(item->width() - cardWidth) < 0.02, qPrintable(QString::number(item->width())));
                const QRectF rect = item->mapRectToScene(item->boundingRect());
                QVERIFY2(rect.left() >= area.left() - 0.01 && rect.right() <= area.right() + 0.01,
                         qPrintable(QStringLiteral("%1..%2 outside %3..%4")
                                        .arg(rect.left())
                                        .arg(rect.right())
                                        .arg(area.left())
                                        .arg(area.right())));
                if (qFuzzyCompare(rect.top(), top))
                    firstRow.append(rect);
            }
            QCOMPARE(firstRow.size(), columns);
            // The items come in no promised left-to-right order, and the gap check compares
            // neighbours.
            std::sort(firstRow.begin(), firstRow.end(),
                      [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
            // At least 16 rather than exactly: a card narrower than its cell leaves more, at 1280
            // px about 7 px more.
            for (int i = 1; i < firstRow.size(); ++i)
                QVERIFY(firstRow.at(i).left() - firstRow.at(i - 1).right() >= 16 - 0.01);
        };

        QTRY_COMPARE(pages.requested(), QList<int>{1});
        checkRow(findShown(scene.item("taxonomyGridShimmer"), QStringLiteral("taxonomyShimmerCard")));
        // A failing check inside the lambda returns only from the lambda, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;

        pages.calls.last()->succeed(1, 20);
        QTRY_COMPARE(scene.count(), 20);
        const QList<QQuickItem *> cards = findShown(scene.grid(), QStringLiteral("postWidget"));
        checkRow(cards);
        if (QTest::currentTestFailed())
            return;
        // The poster and its badges are laid out in the card's width.
        for (QQuickItem *card : cards) {
            QCOMPARE(find(card, "poster")->width(), card->width());
            QQuickItem *badges = find(card, "badges");
            // The badges end 6 px before the card's right edge, at 156 in a card of 162. That
            // holds only if they are placed by the card's real width.
            QVERIFY(qAbs(badges->x() + badges->width() - (card->width() - 1 - 5)) < 0.01);
        }
    }

    // The last row keeps 24 px free below it; while the next page loads, the spinner's 80 px
    // row follows 24 px below the last row and ends 48 px above the bottom.
    void spaceBelowTheLastRow()
    {
        Pages pages;
        pages.perPage = 20;
        TaxonomyScene scene(pages, QSize(1280, 720));
        scene.open(genreExtra(5, QStringLiteral("درام")));
        QTRY_COMPARE(scene.count(), 20);
        pages.lastPage = 1;
        pages.hold = true;
        // Measured 266 px down from each card's top, the largest value being the last row's.
        const auto lastRowBottom = [&scene] {
            double bottom = 0;
            for (QQuickItem *card : findShown(scene.grid(), QStringLiteral("postWidget")))
                bottom = std::max(bottom, card->mapToScene(QPointF(0, 266)).y());
            return bottom;
        };
        // The bottom of what shows of the grid: the page's content area.
        const auto gridBottom = [&scene] {
            QQuickItem *content = scene.item("taxonomyContent");
            return content->mapToScene(QPointF(0, content->height())).y();
        };

        scene.scrollTo(scene.maxY());
        QTRY_COMPARE(pages.requested(), (QList<int>{1, 2}));
        QQuickItem *spinner = scene.item("taxonomyLoadingMore");
        QTRY_VERIFY(spinner->isVisible());
        // The spinner row has lengthened the content since the first scroll, so the end has to be
        // reached a second time.
        scene.scrollTo(scene.maxY());
        const QRectF spinnerRect = spinner->mapRectToScene(spinner->boundingRect());
        QCOMPARE(spinnerRect.height(), 80.0);
        QCOMPARE(spinnerRect.top() - lastRowBottom(), 24.0);
        // Together with the 24 px gap and the 80 px row, 152 px lie between the last card and the
        // bottom while loading.
        QCOMPARE(gridBottom() - spinnerRect.bottom(), 48.0);

        pages.calls.last()->succeed(21, 0);
        QTRY_VERIFY(!scene.bloc()->state().hasMore);
        QTRY_VERIFY(!spinner->isVisible());
        // Without the spinner row the end lies higher, so the position is set afresh before
        // measuring.
        scene.scrollTo(scene.maxY());
        QCOMPARE(gridBottom() - lastRowBottom(), 24.0);
    }

    // Opened by post type, the page goes through getPosts and leaves the genre field free to use.
    // At this window the content is 1280 - 80 - 48 = 1152 px wide, which makes cells of 150.86 px,
    // and the cards fill them.
    void gridCellsOfAtMost170()
    {
        Pages pages;
        pages.perPage = 20;
        TaxonomyScene scene(pages, QSize(1280, 720));
        scene.open(QVariantMap{{QStringLiteral("postTypes"), QStringLiteral("series")},
                               {QStringLiteral("title"), QStringLiteral("سریال")}});
        QTRY_COMPARE(scene.count(), 20);
        QCOMPARE(pages.calls.first()->query, QStringLiteral("series genre=0 imdb=0 order_by="));
        QVERIFY(scene.item("genreField")->isEnabled());
        QList<QQuickItem *> cards = findShown(scene.grid(), QStringLiteral("postWidget"));
        QVERIFY(cards.size() >= 2);
        QQuickItem *grid = scene.grid();
        // cellWidth includes the 16 px gap, which is taken off to get the room for the card.
        const double cell = grid->property("cellWidth").toDouble() - 16;
        QVERIFY(cell <= 170);
        QCOMPARE(grid->property("cellHeight").toDouble(), 266.0 + 32);
        for (QQuickItem *card : cards) {
            QCOMPARE(card->width(), std::min(162.0, cell));
            QCOMPARE(card->property("posterHeight").toDouble(), 214.0);
            QVERIFY(card->property("showGenres").toBool());
            QVERIFY(!card->property("hoverOverlay").toBool());
        }
    }
};

QTEST_MAIN(TestTaxonomyPostsScreen)
#include "test_taxonomy_posts_screen.moc"
