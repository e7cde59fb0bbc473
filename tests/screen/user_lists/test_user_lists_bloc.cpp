// The lists page's controller against the fake service: paging by page size, the previews
// of cards in view that lack them, two at a time, and deletion one at a time.
#include "screen/user_lists/bloc/user_lists_bloc.h"
#include "screen/user_lists/list_fixture.h"
#include "support/sample_lists.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <memory>

class TestUserListsBloc : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    SampleListStore store;
    std::unique_ptr<UserListsBloc> bloc;

    const UserListsState &state() const { return bloc->state(); }
    void settle() { QTRY_VERIFY(!state().isLoadingKind()); }
    void holdLists(int n, qint64 firstId = 1)
    {
        for (int i = 0; i < n; ++i)
            store.lists.push_back({firstId + i, QStringLiteral("L%1").arg(firstId + i), QString(), {}});
    }
    int requestsTo(const QByteArray &pathEnd) const
    {
        int n = 0;
        for (const FakeRequest &r : f->api->requests())
            n += r.path.endsWith(pathEnd);
        return n;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<RepositoryFixture>();
        TempDb::apiKey = QStringLiteral("key-1");
        store = SampleListStore();
        store.postJson = [](qint64 id) { return postJson(id); };
        store.install(*f->api);
        bloc = std::make_unique<UserListsBloc>(UserListsCalls::over(f->user.get(), f->video.get()));
    }
    void cleanup()
    {
        bloc->close();
        bloc.reset();
        f.reset();
    }

    // A page of 20 goes on, a shorter one ends; an empty later page leaves the lists as they were.
    void paging_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("pagesAsked");
        QTest::addColumn<bool>("moreAfterFirst");
        QTest::newRow("exactly 20") << 20 << 2 << true;
        QTest::newRow("19") << 19 << 1 << false;
        QTest::newRow("1") << 1 << 1 << false;
        QTest::newRow("none") << 0 << 1 << false;
        QTest::newRow("45") << 45 << 3 << true;
    }
    void paging()
    {
        QFETCH(int, held);
        QFETCH(int, pagesAsked);
        QFETCH(bool, moreAfterFirst);
        holdLists(held);
        bloc->load();
        settle();
        QCOMPARE(state().kind, UserListsKinds::Success);
        QCOMPARE(state().hasMore, moreAfterFirst);
        while (state().hasMore) {
            bloc->loadMore();
            settle();
        }
        bloc->loadMore();
        QTest::qWait(30);
        QCOMPARE(state().listCount(), held);
        QCOMPARE(bloc->lists()->count(), held);
        QCOMPARE(requestsTo("/api/lists"), pagesAsked);
    }

    // A failed first page is the error; a failed later page keeps the lists and is asked again.
    void failedPages()
    {
        f->api->on("GET", QStringLiteral("/lists"), refusal("نشد", 500));
        bloc->load();
        settle();
        QCOMPARE(state().kind, UserListsKinds::Error);
        QCOMPARE(state().message, QStringLiteral("نشد"));

        holdLists(25);
        bool failLater = true;
        f->api->on("GET", QStringLiteral("/lists"), [this, &failLater](const FakeRequest &request) {
            if (pageOf(request) > 1 && failLater)
                return refusal("نشد", 500);
            return *store.answer(request);
        });
        f->api->clearRecord();
        bloc->load();
        settle();
        bloc->loadMore();
        settle();
        QCOMPARE(state().kind, UserListsKinds::Success);
        QVERIFY(state().hasMore);
        QCOMPARE(state().listCount(), 20);
        failLater = false;
        bloc->loadMore();
        settle();
        QCOMPARE(state().listCount(), 25);
        QVERIFY(!state().hasMore);
        QStringList pages;
        for (const FakeRequest &r : f->api->requestsTo(QStringLiteral("/lists")))
            pages.append(QString::fromLatin1(r.rawQuery));
        QCOMPARE(pages, (QStringList{QStringLiteral("page=1"), QStringLiteral("page=2"), QStringLiteral("page=2")}));
    }

    // Cards that lack images take the last three posters and the last background of their
    // first page of titles; a list without titles asks for nothing.
    void previews()
    {
        const nlohmann::json lists = nlohmann::json::array(
            {{{"ID", "1"}, {"title", "five"}, {"posts_count", 5}},
             {{"ID", "2"}, {"title", "empty"}, {"posts_count", 0}},
             {{"ID", "3"},
              {"title", "no background"},
              {"posts_count", 2},
              {"thumbnails", nlohmann::json::array({"https://img.test/old1.jpg", "https://img.test/old2.jpg"})}},
             {{"ID", "4"},
              {"title", "complete"},
              {"posts_count", 1},
              {"thumbnails", nlohmann::json::array({"https://img.test/k.jpg"})},
              {"background_thumbnail", "https://img.test/kb.jpg"}}});
        f->api->on("GET", QStringLiteral("/lists"), envelope(QByteArray::fromStdString(lists.dump())));
        store.lists = {{1, QString(), QString(), {11, 12, 13, 14, 15}}, {3, QString(), QString(), {31, 32}}};
        bloc->load();
        settle();
        QCOMPARE(state().listCount(), 4);
        QCOMPARE(requestsTo("/posts"), 0); // the page is shown before any preview is asked
        for (qint64 id : {1, 2, 3, 4})
            bloc->wantPreview(id);
        QTRY_COMPARE(state().lists[2].thumbnails.size(), 2);
        QTRY_COMPARE(bloc->previewsInFlight(), 0);
        QCOMPARE(state().kind, UserListsKinds::Success);
        const QList<UserList> got = state().lists;
        QCOMPARE(got[0].thumbnails,
                 (QStringList{QStringLiteral("https://img.test/p13.jpg"), QStringLiteral("https://img.test/p14.jpg"),
                              QStringLiteral("https://img.test/p15.jpg")}));
        QCOMPARE(got[0].background, QStringLiteral("https://img.test/b15.jpg"));
        QVERIFY(got[1].thumbnails.isEmpty());
        QCOMPARE(got[1].previewThumbnails(), QStringList());
        QCOMPARE(got[2].thumbnails,
                 (QStringList{QStringLiteral("https://img.test/p31.jpg"), QStringLiteral("https://img.test/p32.jpg")}));
        QCOMPARE(got[2].background, QStringLiteral("https://img.test/b32.jpg"));
        QCOMPARE(got[3].background, QStringLiteral("https://img.test/kb.jpg"));
        QCOMPARE(requestsTo("/api/lists/1/posts"), 1);
        QCOMPARE(requestsTo("/api/lists/2/posts"), 0);
        QCOMPARE(requestsTo("/api/lists/3/posts"), 1);
        QCOMPARE(requestsTo("/api/lists/4/posts"), 0);
    }

    // A page of 10,000 lists is shown at once; previews go out for the lists asked for, two
    // at a time, in the order asked, and once each; a list that left the view before its
    // turn is not asked; closing asks nothing more. Meanwhile another page's call gets
    // through. Each preview is answered 150 ms after it came, so the requests the service
    // holds at any moment are those that came less than 150 ms before.
    void previewsTwoAtATime()
    {
        nlohmann::json lists = nlohmann::json::array();
        for (int id = 1; id <= 10000; ++id)
            lists.push_back({{"ID", id}, {"title", "L" + std::to_string(id)}, {"posts_count", 3}});
        f->api->on("GET", QStringLiteral("/lists"), envelope(QByteArray::fromStdString(lists.dump())));
        QElapsedTimer clock;
        clock.start();
        QList<std::pair<qint64, qint64>> previews; // list id, arrival in ms
        const QRegularExpression postsOf(QStringLiteral("^/api/lists/(\\d+)/posts$"));
        f->api->setFallback([&](const FakeRequest &request) {
            const QRegularExpressionMatch match = postsOf.match(QString::fromLatin1(request.path));
            if (!match.hasMatch())
                return FakeAnswer::json(404, QByteArray(R"({"status":false,"message":"no such endpoint"})"));
            previews.append({match.captured(1).toLongLong(), clock.elapsed()});
            return envelope(postsJson({7, 8})).after(std::chrono::milliseconds(150));
        });
        bloc->load();
        QTRY_COMPARE_WITH_TIMEOUT(state().kind, UserListsKinds::Success, 10000);
        QCOMPARE(state().listCount(), 10000);
        QCOMPARE(bloc->lists()->count(), 10000);
        QVERIFY(previews.isEmpty());

        for (qint64 id : {5, 6, 7, 8, 9, 10, 5})
            bloc->wantPreview(id);
        bloc->dropPreview(9); // scrolled away before its turn
        QTRY_COMPARE_WITH_TIMEOUT(previews.size(), 2, 5000);
        QCOMPARE(bloc->previewsInFlight(), 2);
        // Another page's call is not held up by the previews.
        QElapsedTimer otherCall;
        otherCall.start();
        std::optional<qint64> answeredAfter;
        fireAndForget([](UserRepository *user, QElapsedTimer *since, std::optional<qint64> *after) -> QCoro::Task<> {
            const DataState<QList<UserList>> other = co_await user->getUserLists(2);
            if (!other.isError())
                *after = since->elapsed();
        }(f->user.get(), &otherCall, &answeredAfter));
        QTRY_VERIFY_WITH_TIMEOUT(answeredAfter.has_value(), 1000);
        QCOMPARE(pageOf(f->api->requestsTo(QStringLiteral("/lists")).last()), 2);
        QTRY_COMPARE_WITH_TIMEOUT(previews.size(), 5, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(bloc->previewsInFlight(), 0, 5000);
        QList<qint64> asked;
        for (const auto &[id, at] : previews)
            asked.append(id);
        QCOMPARE(asked, (QList<qint64>{5, 6, 7, 8, 10}));
        for (const auto &[id, at] : previews) {
            int held = 0;
            for (const auto &[otherId, otherAt] : previews)
                held += otherAt <= at && at < otherAt + 150;
            QVERIFY2(held <= UserListsBloc::kPreviewsAtOnce,
                     qPrintable(QStringLiteral("%1 held when list %2 came").arg(held).arg(id)));
        }
        QTRY_COMPARE(state().lists[4].thumbnails.size(), 2);
        QVERIFY(state().lists[8].thumbnails.isEmpty()); // list 9 was dropped

        // Closed with two on their way and more wanted: nothing further goes out.
        for (qint64 id : {11, 12, 13, 14})
            bloc->wantPreview(id);
        QTRY_COMPARE_WITH_TIMEOUT(previews.size(), 7, 5000);
        bloc->close();
        bloc->wantPreview(15);
        QTest::qWait(600);
        QCOMPARE(previews.size(), 7);
    }

    // One deletion at a time; success drops the list with the confirmation, failure keeps it.
    void deleting()
    {
        holdLists(3);
        bloc->load();
        settle();
        f->api->clearRecord();
        bloc->remove(2);
        QCOMPARE(state().busyListId(), 2);
        bloc->remove(3);
        QTRY_VERIFY(!state().deletingListId);
        QCOMPARE(idsOf(state().lists), (QList<qint64>{1, 3}));
        QCOMPARE(bloc->lists()->count(), 2);
        QCOMPARE(state().feedbackText(), QStringLiteral("لیست حذف شد"));
        QVERIFY(!state().feedbackIsError);
        QCOMPARE(f->api->requests().size(), 1);
        QCOMPARE(f->api->requests().first().method, QByteArray("DELETE"));
        QCOMPARE(f->api->requests().first().target, QByteArray("/api/lists/2/delete?method=delete"));
        QVERIFY(f->api->requests().first().body.isEmpty());
        bloc->clearFeedback();
        QVERIFY(!state().hasFeedback());

        f->api->on("DELETE", QStringLiteral("/lists/3/delete"), refusal("حذف نشد"));
        bloc->remove(3);
        QTRY_VERIFY(state().hasFeedback());
        QVERIFY(!state().deletingListId);
        QCOMPARE(state().feedbackText(), QStringLiteral("حذف نشد"));
        QVERIFY(state().feedbackIsError);
        QCOMPARE(idsOf(state().lists), (QList<qint64>{1, 3}));
    }
};

QTEST_MAIN(TestUserListsBloc)
#include "test_user_lists_bloc.moc"
