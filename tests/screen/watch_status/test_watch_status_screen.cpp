/*
 * Runs the watch status page inside the app's shell and judges it by what is on screen and what
 * was asked for. Shelves invents the titles and logs each request, and ShelfScene puts it behind
 * the bloc factory, opens the route and finds items by name. Answers come from the event loop, so
 * expected changes are polled with the QTRY macros, while a check that nothing more happened is
 * preceded by a fixed wait.
 */
#include "screen/main/shell_scene.h"

#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "screen/watch_status/widgets/shelf_delete.h"
#include "support/pending_answer.h"
#include "support/persian_texts.h"
#include "support/screenshots.h"

#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// Shelves of `perPage` titles a page, answered from the event loop; removals succeed.
struct Shelves
{
    // 20 is the full page size after which the bloc expects more; a smaller number makes the first
    // page the last.
    int perPage = 20;
    // Pages beyond this one succeed with no titles, so 0 makes the whole shelf empty.
    int lastPage = 1;
    int failFrom = 0; // pages from this one on fail (0: none)
    // Every page request in order, including those that will fail. The log is written when the
    // call is made, before any answer.
    QList<QPair<QString, int>> asked;
    QList<QPair<QString, qint64>> removed;

    WatchStatusCalls calls()
    {
        WatchStatusCalls c;
        c.getWatchStatusPosts = [this](QString segment, int page) -> QCoro::Task<DataState<QList<Post>>> {
            asked.append({segment, page});
            QList<Post> posts;
            for (int i = 0; page <= lastPage && i < perPage; ++i) {
                Post post;
                // Ids run on across pages: with 20 a page, page 2 starts at (2 - 1) * 20 + 0 + 1 =
                // 21.
                post.id = (page - 1) * perPage + i + 1;
                post.title = QStringLiteral("Title %1").arg(post.id);
                // Every second title has a Persian name. The second card has i = 1 and id 2, so it
                // has one; the first card has none.
                post.faTitle = i % 2 ? QStringLiteral("عنوان %1").arg(post.id) : QString();
                posts.append(post);
            }
            auto pending = std::make_shared<PendingResult<QList<Post>>>();
            const bool fails = failFrom > 0 && page >= failFrom;
            // Zero delay still means after control returns to the event loop, so the page passes
            // through its loading state first. The lambda holds the shared pointer and thereby
            // keeps the pending answer alive until the timer has fired.
            QTimer::singleShot(0, pending.get(), [pending, posts, fails] {
                if (fails)
                    pending->finish(DataError<QList<Post>>(QStringLiteral("offline")));
                else
                    pending->finish(DataSuccess<QList<Post>>(posts));
            });
            return PendingResult<QList<Post>>::answerOf(pending);
        };
        c.deleteWatchStatusPost = [this](QString segment, qint64 postId) -> QCoro::Task<DataState<NoData>> {
            removed.append({segment, postId});
            auto pending = std::make_shared<PendingResult<NoData>>();
            QTimer::singleShot(0, pending.get(), [pending] { pending->finish(DataSuccess<NoData>(NoData{})); });
            return PendingResult<NoData>::answerOf(pending);
        };
        return c;
    }
};

struct ShelfScene
{
    ShellScene scene;

    // The factory keeps a reference to shelves, so the Shelves object must outlive this one; the
    // tests declare it first.
    ShelfScene(Shelves &shelves, QSize size)
        : scene(
            [&shelves](Locator &registry) {
                registry.makeWatchStatusBloc = [&shelves] {
                    return std::make_unique<WatchStatusBloc>(shelves.calls());
                };
            },
            size)
    { }

    // The extra value picks the shelf, as a WatchStatusFilter does in the first test; an empty one
    // opens not_watched.
    void open(const QVariant &extra)
    {
        scene.router().push(QStringLiteral("/watch-status-posts"), extra);
        scene.settle();
        QTRY_VERIFY(page());
    }
    QQuickItem *page() { return scene.item("watchStatusScreen"); }
    QQuickItem *grid() { return find(page(), QStringLiteral("shelfGrid")); }
    QList<QQuickItem *> cards() { return findShown(grid(), QStringLiteral("shelfCard")); }
    // The dialog is not a child of the page, so the search starts at the window's content item.
    QQuickItem *overlayShown(const char *name)
    {
        return findShown(scene.view.contentItem(), QString::fromLatin1(name)).value(0);
    }
};

} // namespace

class TestWatchStatusScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    // QTest runs this before each test and each data row, so no session state carries over from
    // one to the next.
    void init() { resetSession(); }

    void theTabsNameTheShelfAndSwitchIt()
    {
        Shelves shelves;
        ShelfScene s(shelves, QSize(1280, 720));
        s.open(QVariant::fromValue(WatchStatusFilter::watched));
        // The grid is looked up anew on each poll and may still be null, hence the check before
        // isVisible.
        QTRY_VERIFY(s.grid() && s.grid()->isVisible());
        // value(0) yields an empty pair when nothing was asked, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(shelves.asked.value(0), qMakePair(QStringLiteral("watched"), 1));
        QCOMPARE(find(s.page(), "shelfTitle")->property("text").toString(),
                 shownText(QStringLiteral("قفسهی فیلمهام:")));
        QVERIFY(find(s.page(), "shelfTabWatched")->property("selected").toBool());
        QVERIFY(!find(s.page(), "shelfTabNotWatched")->property("selected").toBool());
        QCOMPARE(find(s.page(), "shelfTabNotWatched")->property("label").toString(),
                 shownText(QStringLiteral("میخوام ببینم")));
        QCOMPARE(find(s.page(), "shelfTabWatching")->property("label").toString(),
                 shownText(QStringLiteral("دارم میبینم")));
        Screenshots::save(s.scene.view.grabWindow(), QStringLiteral("watch_status_watched"));

        // The selected, loaded tab asks nothing; another tab loads its shelf.
        const int before = shelves.asked.size();
        click(&s.scene.view, find(s.page(), "shelfTabWatched"));
        QTest::qWait(50);
        QCOMPARE(shelves.asked.size(), before);
        click(&s.scene.view, find(s.page(), "shelfTabWatching"));
        // Looks anywhere in the log, since a further page of the same shelf may be requested right
        // after the first.
        QTRY_VERIFY(shelves.asked.contains(qMakePair(QStringLiteral("watching"), 1)));
        QTRY_VERIFY(find(s.page(), "shelfTabWatching")->property("selected").toBool());
    }

    // 20 titles that fit the window without a scroll bar still ask for the next page.
    void aShelfThatCannotScrollAsksForMore()
    {
        Shelves shelves;
        shelves.perPage = 20;
        shelves.lastPage = 1;
        // The window is large enough to show all 20 titles. Page 1 is full, so page 2 is
        // requested; it lies beyond lastPage, comes back empty and ends paging with two requests.
        ShelfScene s(shelves, QSize(1920, 1200));
        s.open(QVariant());
        QTRY_COMPARE(shelves.asked.size(), 2);
        QCOMPARE(shelves.asked[0], qMakePair(QStringLiteral("not_watched"), 1));
        QCOMPARE(shelves.asked[1], qMakePair(QStringLiteral("not_watched"), 2));
        // An empty later page must not bring up the message meant for an empty shelf.
        QTRY_VERIFY(find(s.page(), "shelfEmpty") == nullptr || !find(s.page(), "shelfEmpty")->isVisible());
        QTest::qWait(100);
        QCOMPARE(shelves.asked.size(), 2); // the empty second page ended paging
    }

    // A shelf that cannot scroll, whose second page fails: asked again only by a wheel step
    // over it, once per step, never by itself.
    void aFailedSecondPageWaitsForTheWheel()
    {
        Shelves shelves;
        // Three pages exist and the second fails, so the bloc still believes there is more to
        // fetch.
        shelves.lastPage = 3;
        shelves.failFrom = 2;
        ShelfScene s(shelves, QSize(1920, 1200));
        s.open(QVariant());
        QTRY_COMPARE(shelves.asked.size(), 2);
        QTRY_COMPARE(s.cards().size(), 20);
        // Long enough for a page that retries by itself to give itself away with a third request.
        QTest::qWait(500);
        QCOMPARE(shelves.asked.size(), 2);
        // The first step brings the count to 3 and the second to 4, both for page 2. The wait
        // inside the loop shows that one step does not set off several requests.
        for (int step = 1; step <= 2; ++step) {
            wheelOver(&s.scene.view, s.grid());
            QTRY_COMPARE(shelves.asked.size(), 2 + step);
            QTest::qWait(300);
            QCOMPARE(shelves.asked.size(), 2 + step);
            QCOMPARE(shelves.asked.last(), qMakePair(QStringLiteral("not_watched"), 2));
        }
        QCOMPARE(s.cards().size(), 20);
    }

    void anEmptyShelfSaysSo()
    {
        Shelves shelves;
        shelves.lastPage = 0;
        ShelfScene s(shelves, QSize(1280, 720));
        s.open(QVariant());
        // The item is part of the page from the start and only its visibility changes, so it can
        // be fetched once before the answer is in.
        QQuickItem *empty = find(s.page(), "shelfEmpty");
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->property("message").toString(), QStringLiteral("نتیجه ای برای قفسه فیلم های شما پیدا نشد."));
    }

    void aRemovalAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void aRemovalAsksFirst()
    {
        QFETCH(bool, confirm);
        Shelves shelves;
        // Five titles are fewer than a full page, so no second page is requested and the final
        // count of 1 proves that a removal does not reload.
        shelves.perPage = 5;
        ShelfScene s(shelves, QSize(1280, 720));
        s.open(QVariant());
        QTRY_COMPARE(s.cards().size(), 5);
        // The second title has a Persian title: the question names it.
        QQuickItem *card = s.cards()[1];
        QQuickItem *remove = findShown(card, QStringLiteral("removeButton")).value(0);
        QVERIFY(remove);
        click(&s.scene.view, remove);
        QTRY_VERIFY(s.overlayShown("shelfDeleteConfirm"));
        QCOMPARE(s.overlayShown("shelfDeleteMessage")->property("text").toString(),
                 ShelfDelete::question(ShelfDelete::ShelfRemove, QStringLiteral("عنوان 2"), QStringLiteral("Title 2")));
        if (confirm)
            Screenshots::save(s.scene.view.grabWindow(), QStringLiteral("watch_status_delete_dialog"));
        click(&s.scene.view, s.overlayShown(confirm ? "shelfDeleteConfirm" : "shelfDeleteCancel"));
        QTRY_VERIFY(!s.overlayShown("shelfDeleteDialog"));
        if (confirm) {
            // The card goes only after the removal has been answered, so this waits for the whole
            // round trip.
            QTRY_COMPARE(s.cards().size(), 4);
            QCOMPARE(shelves.removed, (QList<QPair<QString, qint64>>{{QStringLiteral("not_watched"), 2}}));
        } else {
            // There is no event to wait for after a no, so a removal sent by mistake gets time to
            // appear.
            QTest::qWait(100);
            QCOMPARE(s.cards().size(), 5);
            QVERIFY(shelves.removed.isEmpty());
        }
        QCOMPARE(shelves.asked.size(), 1); // no reload
    }

    // The dialog's buttons over posters: a click answers the dialog and opens no title.
    void aDialogButtonKeepsItsClick_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("confirm") << "shelfDeleteConfirm";
        QTest::newRow("cancel") << "shelfDeleteCancel";
    }
    void aDialogButtonKeepsItsClick()
    {
        QFETCH(QString, button);
        Shelves shelves;
        ShelfScene s(shelves, QSize(1280, 720));
        s.open(QVariant());
        QTRY_COMPARE(s.cards().size(), 20);
        click(&s.scene.view, findShown(s.cards()[0], QStringLiteral("removeButton")).value(0));
        QTRY_VERIFY(s.overlayShown(qPrintable(button)));
        QQuickItem *answer = s.overlayShown(qPrintable(button));
        // Over the grid of posters.
        QTRY_VERIFY(s.grid()->mapRectToScene(s.grid()->boundingRect()).contains(centreOf(answer)));
        const QPoint at = centreOf(answer);
        // Moves the pointer there first, so that anything under the button that reacts to hovering
        // has had its chance before the click.
        QTest::mouseMove(&s.scene.view, at);
        click(&s.scene.view, answer);
        QTRY_VERIFY(!s.overlayShown("shelfDeleteDialog"));
        // Opening a title would change the route, possibly a moment after the click, so the
        // location is read after a pause.
        QTest::qWait(300);
        QCOMPARE(s.scene.router().location(), QStringLiteral("/watch-status-posts"));
        // Confirm removes exactly one title and cancel none, which shows that the click also
        // reached the button.
        QCOMPARE(shelves.removed.size(), button == QLatin1String("shelfDeleteConfirm") ? 1 : 0);
    }
};

QTEST_MAIN(TestWatchStatusScreen)
#include "test_watch_status_screen.moc"
