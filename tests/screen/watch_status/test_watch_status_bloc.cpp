/*
 * Drives WatchStatusBloc with no window and no network. FakeShelves supplies its calls and keeps
 * each one open until the test answers it by index, so tests can look at the state in between and
 * give answers late, failed or out of order. An answer takes effect inside the finishing call,
 * which is why the checks follow it directly with no waiting. The tests cover paging, switching
 * shelves, removals that must not overlap, and silence after close.
 */
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "support/pending_answer.h"

#include <QTest>

#include <memory>

using Ids = QList<qint64>;

namespace {

// An open page request that remembers what was asked for, so a test can check the arguments before
// answering.
struct PendingPage : PendingResult<QList<Post>>
{
    QString segment;
    int page = 0;

    // Fills in nothing but the ids, because the tests tell posts apart by id alone.
    void succeed(const Ids &ids)
    {
        QList<Post> posts;
        for (qint64 id : ids) {
            Post post;
            post.id = id;
            posts.append(post);
        }
        finish(DataSuccess<QList<Post>>(posts));
    }
};

struct PendingDelete : PendingResult<NoData>
{
    QString segment;
    qint64 postId = 0;
};

// Every call waits for the test's answer.
struct FakeShelves
{
    // Entries are never taken out, so an index is the order of asking and the size is the total
    // number of requests so far. Many tests use an unchanged size to show that nothing was sent.
    QList<std::shared_ptr<PendingPage>> pages;
    QList<std::shared_ptr<PendingDelete>> deletes;

    WatchStatusCalls calls()
    {
        WatchStatusCalls c;
        // Captures this, so the FakeShelves must outlive the bloc; each test declares it first,
        // and it is therefore destroyed last.
        c.getWatchStatusPosts = [this](QString segment, int page) {
            auto pending = std::make_shared<PendingPage>();
            pending->segment = segment;
            pending->page = page;
            // Added before the task is returned, so the test finds the request as soon as the bloc
            // has asked.
            pages.append(pending);
            return PendingResult<QList<Post>>::answerOf(pending);
        };
        c.deleteWatchStatusPost = [this](QString segment, qint64 postId) {
            auto pending = std::make_shared<PendingDelete>();
            pending->segment = segment;
            pending->postId = postId;
            deletes.append(pending);
            return PendingResult<NoData>::answerOf(pending);
        };
        return c;
    }
};

// Consecutive ids from the first one: range(20, 19) gives 20 to 38.
Ids range(qint64 from, int count)
{
    Ids ids;
    for (int i = 0; i < count; ++i)
        ids.append(from + i);
    return ids;
}

// Keeps order and repeats, so a comparison also catches a title shown twice or out of place.
Ids idsOf(const WatchStatusState &state)
{
    Ids ids;
    for (const Post &post : state.posts)
        ids.append(post.id);
    return ids;
}

} // namespace

class TestWatchStatusBloc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The filter arrives as a loose QVariant. The enum and its number both select a shelf; an
    // empty value or one of another type falls back to not_watched.
    void opensTheNamedShelf_data()
    {
        QTest::addColumn<QVariant>("filter");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<int>("shown");
        QTest::newRow("none") << QVariant() << "not_watched" << int(WatchStatusFilter::notWatched);
        QTest::newRow("watched") << QVariant::fromValue(WatchStatusFilter::watched) << "watched"
                                 << int(WatchStatusFilter::watched);
        QTest::newRow("watching as a number")
            << QVariant(int(WatchStatusFilter::watching)) << "watching" << int(WatchStatusFilter::watching);
        QTest::newRow("another kind") << QVariant(QStringLiteral("x")) << "not_watched"
                                      << int(WatchStatusFilter::notWatched);
    }

    void opensTheNamedShelf()
    {
        QFETCH(QVariant, filter);
        QFETCH(QString, segment);
        QFETCH(int, shown);
        FakeShelves fake;
        WatchStatusBloc bloc(fake.calls());
        bloc.load(filter);
        // The shelf is already marked as selected while its first page loads. Pages count from 1.
        QCOMPARE(bloc.state().kind, WatchStatusKinds::Loading);
        QCOMPARE(bloc.state().filterValue(), shown);
        QCOMPARE(fake.pages.size(), 1);
        QCOMPARE(fake.pages[0]->segment, segment);
        QCOMPARE(fake.pages[0]->page, 1);
    }

    void pagesEndBelowTwentyAndKeepRepeats()
    {
        FakeShelves fake;
        WatchStatusBloc bloc(fake.calls());
        bloc.load();
        // A full page of 20 is taken as a sign that more may follow.
        fake.pages[0]->succeed(range(1, 20));
        QVERIFY(bloc.state().isSuccess());
        QVERIFY(bloc.state().hasMore);
        bloc.loadMore();
        QCOMPARE(bloc.state().kind, WatchStatusKinds::LoadingMore);
        bloc.loadMore(); // in flight: nothing more
        QCOMPARE(fake.pages.size(), 2);
        QCOMPARE(fake.pages[1]->page, 2);
        // A later page that fails leaves the grid and asks the same page again.
        fake.pages[1]->fail(QStringLiteral("خطا"));
        QVERIFY(bloc.state().isSuccess());
        QVERIFY(!bloc.state().hasFeedback());
        QCOMPARE(bloc.state().postCount(), 20);
        bloc.loadMore();
        // The failure did not advance the page number; otherwise page 2 would be skipped for good.
        QCOMPARE(fake.pages[2]->page, 2);
        // Title 20 again, and 19 titles in all: shown twice, and the end.
        fake.pages[2]->succeed(range(20, 19));
        // 20 posts and 19 more make 39, since the repeated id 20 is not merged. 19 is below 20, so
        // this page is the last.
        QCOMPARE(bloc.state().postCount(), 39);
        QCOMPARE(idsOf(bloc.state()).count(20), 2);
        // The list model behind posts() has to stay in step with the state's own list.
        QCOMPARE(bloc.posts()->count(), 39);
        QVERIFY(!bloc.state().hasMore);
        bloc.loadMore();
        QCOMPARE(fake.pages.size(), 3);
    }

    void anEmptyFirstPageEnds()
    {
        FakeShelves fake;
        WatchStatusBloc bloc(fake.calls());
        bloc.load();
        // A success that carries no data at all counts as an empty page, not as an error.
        fake.pages[0]->finish(DataSuccess<QList<Post>>(std::nullopt));
        QVERIFY(bloc.state().isSuccess());
        QCOMPARE(bloc.state().postCount(), 0);
        QVERIFY(!bloc.state().hasMore);
        bloc.loadMore();
        QCOMPARE(fake.pages.size(), 1);
    }

    void aLateAnswerForAnotherShelfIsDropped()
    {
        FakeShelves fake;
        WatchStatusBloc bloc(fake.calls());
        bloc.load();
        bloc.selectFilter(int(WatchStatusFilter::watched));
        QCOMPARE(fake.pages.size(), 2);
        QCOMPARE(fake.pages[1]->segment, QStringLiteral("watched"));
        // The answers come in reverse order. If the older one were accepted, ids 100 to 119 would
        // show under the watched tab.
        fake.pages[1]->succeed({7, 8});
        fake.pages[0]->succeed(range(100, 20)); // the old shelf answers last
        QCOMPARE(idsOf(bloc.state()), (Ids{7, 8}));
        QCOMPARE(bloc.state().filter, WatchStatusFilter::watched);
        QCOMPARE(bloc.posts()->count(), 2);
        // A removal now goes to the shown shelf.
        bloc.deletePost(7);
        QCOMPARE(fake.deletes[0]->segment, QStringLiteral("watched"));
    }

    void theSelectedTabReloadsOnlyAfterAFailure()
    {
        FakeShelves fake;
        WatchStatusBloc bloc(fake.calls());
        bloc.load();
        fake.pages[0]->succeed({1});
        // This shelf is selected and loaded, so choosing it again sends nothing.
        bloc.selectFilter(int(WatchStatusFilter::notWatched));
        QCOMPARE(fake.pages.size(), 1);

        bloc.selectFilter(int(WatchStatusFilter::watching));
        fake.pages[1]->fail(QStringLiteral("خطای شبکه"));
        // A failing first page gives an error state, unlike a failing later page, which keeps the
        // posts already shown. The filter stays on the failed shelf so that it can be asked for
        // again.
        QCOMPARE(bloc.state().kind, WatchStatusKinds::Error);
        QCOMPARE(bloc.state().message, QStringLiteral("خطای شبکه"));
        QCOMPARE(bloc.state().filter, WatchStatusFilter::watching);
        bloc.selectFilter(int(WatchStatusFilter::watching));
        QCOMPARE(fake.pages.size(), 3);
        QCOMPARE(fake.pages[2]->segment, QStringLiteral("watching"));
        // The retry reloads the current shelf.
        fake.pages[2]->fail(QStringLiteral("خطای شبکه"));
        // Without an argument, load keeps the current shelf; it falls back to not_watched only on
        // a bloc where no other was chosen.
        bloc.load();
        QCOMPARE(fake.pages[3]->segment, QStringLiteral("watching"));
    }

    void removals()
    {
        FakeShelves fake;
        WatchStatusBloc bloc(fake.calls());
        bloc.load();
        // Id 2 appears twice, and one removal must take out both copies, leaving 1 and 3.
        fake.pages[0]->succeed({1, 2, 3, 2});

        // No id: nothing is sent.
        bloc.deletePost(0);
        QCOMPARE(fake.deletes.size(), 0);

        bloc.deletePost(2);
        QCOMPARE(bloc.state().deletingPostId, std::optional<qint64>(2));
        // Ignored, not kept for later: once the first removal is answered, no deletion is running.
        bloc.deletePost(3); // one at a time
        QCOMPARE(fake.deletes.size(), 1);
        QCOMPARE(fake.deletes[0]->segment, QStringLiteral("not_watched"));
        QCOMPARE(fake.deletes[0]->postId, 2);
        fake.deletes[0]->finish(DataSuccess<NoData>(NoData{}));
        QCOMPARE(idsOf(bloc.state()), (Ids{1, 3}));
        QCOMPARE(bloc.posts()->count(), 2);
        QVERIFY(!bloc.state().deletingPostId);
        QVERIFY(!bloc.state().hasFeedback());
        QCOMPARE(fake.pages.size(), 1); // no reload

        bloc.deletePost(3);
        // A refused removal keeps the post, frees the bloc for the next removal and leaves an
        // error message that stays until it is cleared.
        fake.deletes[1]->fail(QStringLiteral("حذف نشد"));
        QCOMPARE(idsOf(bloc.state()), (Ids{1, 3}));
        QVERIFY(!bloc.state().deletingPostId);
        QCOMPARE(bloc.state().feedbackText(), QStringLiteral("حذف نشد"));
        QVERIFY(bloc.state().feedbackIsError);
        bloc.clearFeedback();
        QVERIFY(!bloc.state().hasFeedback());
        QVERIFY(bloc.state().isSuccess());
    }

    // A removal confirmed while a further page loads runs once that page is in; one for a
    // shelf left meanwhile is forgotten.
    void aRemovalDuringAFurtherPageRunsAfterIt()
    {
        FakeShelves fake;
        WatchStatusBloc bloc(fake.calls());
        bloc.load();
        fake.pages[0]->succeed(range(1, 20));
        bloc.loadMore();
        QCOMPARE(bloc.state().kind, WatchStatusKinds::LoadingMore);
        bloc.deletePost(4);
        bloc.deletePost(6);
        // Both removals wait, because the list is still about to grow. They are then sent one by
        // one in the order given, 6 only after 4 has been answered.
        QCOMPARE(fake.deletes.size(), 0);
        fake.pages[1]->succeed(range(21, 20));
        QCOMPARE(fake.deletes.size(), 1);
        QCOMPARE(fake.deletes[0]->postId, 4);
        fake.deletes[0]->finish(DataSuccess<NoData>(NoData{}));
        QCOMPARE(fake.deletes.size(), 2);
        QCOMPARE(fake.deletes[1]->postId, 6);
        fake.deletes[1]->finish(DataSuccess<NoData>(NoData{}));
        // Two pages of 20 less the two removed posts.
        QCOMPARE(bloc.state().posts.size(), 38);
        QVERIFY(!bloc.state().deletingPostId);

        bloc.loadMore();
        QCOMPARE(bloc.state().kind, WatchStatusKinds::LoadingMore);
        bloc.deletePost(7);
        bloc.selectFilter(int(WatchStatusFilter::watched));
        // The new shelf also holds a post 7. A removal still remembered from the old shelf would
        // now be sent, and the count of 2 would rise.
        fake.pages.last()->succeed({7, 8});
        QCOMPARE(fake.deletes.size(), 2);
    }

    void aRemovalAnsweredAfterAShelfSwitchChangesNothing()
    {
        FakeShelves fake;
        WatchStatusBloc bloc(fake.calls());
        bloc.load();
        fake.pages[0]->succeed({1, 2});
        // Post 1 is on both shelves. The late success belongs to the old one, so it must not take
        // post 1 out of the shelf now shown.
        bloc.deletePost(1);
        bloc.selectFilter(int(WatchStatusFilter::watched));
        fake.pages[1]->succeed({1, 5});
        fake.deletes[0]->finish(DataSuccess<NoData>(NoData{}));
        QCOMPARE(idsOf(bloc.state()), (Ids{1, 5}));
    }

    void aClosedControllerEmitsNothing()
    {
        FakeShelves fake;
        WatchStatusBloc bloc(fake.calls());
        bloc.load();
        // The bloc object still exists here; close alone must stop the open request from changing
        // the state.
        bloc.close();
        fake.pages[0]->succeed({1});
        QCOMPARE(bloc.state().kind, WatchStatusKinds::Loading);
    }
};

QTEST_MAIN(TestWatchStatusBloc)
#include "test_watch_status_bloc.moc"
