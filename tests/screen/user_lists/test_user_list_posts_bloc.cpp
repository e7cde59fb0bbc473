// The list posts controller against the fake service: repeats inside the first page stay,
// a later page adds only new titles, and only an empty page or one without a new title ends.
#include "screen/user_lists/bloc/user_list_posts_bloc.h"
#include "screen/user_lists/list_fixture.h"

#include <QTest>
#include <map>
#include <memory>

using PageIds = std::map<int, std::vector<qint64>>;
Q_DECLARE_METATYPE(PageIds)

class TestUserListPostsBloc : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    std::unique_ptr<UserListPostsBloc> bloc;

    const UserListPostsState &state() const { return bloc->state(); }
    void settle() { QTRY_VERIFY(!state().isLoadingKind()); }
    QList<int> pagesAsked() const
    {
        QList<int> pages;
        for (const FakeRequest &r : f->api->requests())
            pages.append(pageOf(r));
        return pages;
    }
    void serve(PageIds pages)
    {
        f->api->on("GET", QStringLiteral("/lists/12/posts"), [pages](const FakeRequest &request) {
            const auto at = pages.find(pageOf(request));
            return envelope(postsJson(at == pages.end() ? std::vector<qint64>{} : at->second));
        });
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<RepositoryFixture>();
        TempDb::apiKey = QStringLiteral("key-1");
        bloc = std::make_unique<UserListPostsBloc>(UserListPostsCalls::over(f->video.get()), 12);
    }
    void cleanup()
    {
        bloc->close();
        bloc.reset();
        f.reset();
    }

    // Loads page 1, then asks for more until paging ends; the titles held, the pages asked.
    void paging_data()
    {
        QTest::addColumn<PageIds>("pages");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::addColumn<QList<int>>("asked");

        QTest::newRow("repeats in page 1 stay, later repeats go")
            << PageIds{{1, {1, 2, 2, 3}}, {2, {3, 4, 4}}, {3, {1, 4}}} << QList<qint64>{1, 2, 2, 3, 4, 4}
            << QList<int>{1, 2, 3};
        QTest::newRow("a short page goes on, an empty page ends")
            << PageIds{{1, {1, 2, 3, 4, 5}}} << QList<qint64>{1, 2, 3, 4, 5} << QList<int>{1, 2};
        QTest::newRow("an empty first page ends at once") << PageIds{} << QList<qint64>{} << QList<int>{1};
    }
    void paging()
    {
        QFETCH(PageIds, pages);
        QFETCH(QList<qint64>, shown);
        QFETCH(QList<int>, asked);
        serve(pages);
        bloc->load();
        settle();
        for (int more = 0; more < 6 && state().hasMore; ++more) {
            bloc->loadMore();
            settle();
        }
        QCOMPARE(state().kind, UserListPostsKinds::Success);
        QVERIFY(!state().hasMore);
        QCOMPARE(idsOf(state().posts), shown);
        QCOMPARE(bloc->posts()->count(), int(shown.size()));
        QCOMPARE(pagesAsked(), asked);
        QCOMPARE(f->api->requests().first().path, QByteArray("/api/lists/12/posts"));
        // Past the end nothing more is asked.
        bloc->loadMore();
        QTest::qWait(30);
        QCOMPARE(pagesAsked(), asked);
    }

    // A failed first page is the error; a failed later page keeps the titles, and the next
    // load-more asks for the same page again.
    void failures()
    {
        f->api->on("GET", QStringLiteral("/lists/12/posts"), refusal("لیست پیدا نشد", 404));
        bloc->load();
        settle();
        QCOMPARE(state().kind, UserListPostsKinds::Error);
        QCOMPARE(state().message, QStringLiteral("لیست پیدا نشد"));

        bool laterFails = true;
        f->api->on("GET", QStringLiteral("/lists/12/posts"), [&laterFails](const FakeRequest &request) {
            if (pageOf(request) == 1)
                return envelope(postsJson({1, 2}));
            if (laterFails)
                return refusal("نشد", 500);
            return envelope(postsJson({3}));
        });
        f->api->clearRecord();
        bloc->load();
        settle();
        bloc->loadMore();
        settle();
        QCOMPARE(state().kind, UserListPostsKinds::Success);
        QVERIFY(state().hasMore);
        QCOMPARE(idsOf(state().posts), (QList<qint64>{1, 2}));
        laterFails = false;
        bloc->loadMore();
        settle();
        QCOMPARE(idsOf(state().posts), (QList<qint64>{1, 2, 3}));
        QCOMPARE(pagesAsked(), (QList<int>{1, 2, 2}));
    }
};

QTEST_MAIN(TestUserListPostsBloc)
#include "test_user_list_posts_bloc.moc"
