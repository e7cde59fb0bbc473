// The list editor's controller against the fake service: create and edit with their
// membership requests in sequence, the debounced search, and the create that never takes an
// older list of the same name nor makes a second list when saved again.
#include "screen/user_lists/bloc/user_list_editor_bloc.h"
#include "screen/user_lists/list_fixture.h"
#include "support/persian_texts.h"
#include "support/sample_lists.h"

#include <QTest>
#include <memory>

namespace {

Post post(qint64 id)
{
    Post p;
    p.id = id;
    p.title = QStringLiteral("T%1").arg(id);
    return p;
}

UserList listOf(qint64 id, const QString &title)
{
    UserList list;
    list.id = id;
    list.title = title;
    list.content = QStringLiteral("c");
    return list;
}

QString createdText() { return QStringLiteral("لیست جدید ایجاد شد"); }
QString createdButNotFilled() { return shownText(QStringLiteral("لیست ایجاد شد اما افزودن فیلمها ناموفق بود")); }

} // namespace

class TestUserListEditorBloc : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    SampleListStore store;
    std::unique_ptr<UserListEditorBloc> bloc;

    const UserListEditorState &state() const { return bloc->state(); }
    void make(const UserListEditorArgs &args)
    {
        if (bloc)
            bloc->close();
        bloc = std::make_unique<UserListEditorBloc>(UserListEditorCalls::over(f->user.get(), f->video.get()), args);
    }
    // "METHOD /api/path" of every request, with the post id of membership requests.
    QStringList sent() const
    {
        QStringList out;
        for (const FakeRequest &r : f->api->requests()) {
            QString line = QString::fromLatin1(r.method + ' ' + r.path);
            if (r.path.endsWith("_post"))
                line += QLatin1Char(' ') + QString::number(r.json().value("post_id", qint64(0)));
            out.append(line);
        }
        return out;
    }
    int count(const QByteArray &method, const QByteArray &pathEnd) const
    {
        int n = 0;
        for (const FakeRequest &r : f->api->requests())
            n += r.method == method && r.path.endsWith(pathEnd);
        return n;
    }
    void save()
    {
        bloc->submit();
        QTRY_VERIFY(!state().isSubmitting);
    }
    void select(std::initializer_list<qint64> ids)
    {
        for (qint64 id : ids)
            bloc->addPost(QVariant::fromValue(post(id)));
    }
    // Lists named as given, the service's order.
    void hold(std::initializer_list<std::pair<qint64, QString>> lists)
    {
        for (const auto &[id, title] : lists)
            store.lists.push_back({id, title, QString(), {}});
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<RepositoryFixture>();
        TempDb::apiKey = QStringLiteral("key-1");
        store = SampleListStore();
        store.nextId = 100;
        store.install(*f->api);
        f->api->on("GET", QStringLiteral("/advanced_search"), envelope(postsJson({41, 42})));
    }
    void cleanup()
    {
        if (bloc)
            bloc->close();
        bloc.reset();
        f.reset();
    }

    // The name and description go out trimmed while the fields keep them as typed; the
    // titles go to the list just made, never to an older list of that name, wherever the
    // new list shows among the user's lists.
    void createFillsTheNewList_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::addColumn<int>("listsBefore");
        QTest::newRow("new list first") << true << 3;
        QTest::newRow("new list last, on page 2") << false << 24;
    }
    void createFillsTheNewList()
    {
        QFETCH(bool, newestFirst);
        QFETCH(int, listsBefore);
        store.newestFirst = newestFirst;
        hold({{5, QStringLiteral("A")}});
        for (int i = 1; i < listsBefore; ++i)
            store.lists.push_back({10 + i, QStringLiteral("L%1").arg(i), QString(), {}});
        make(UserListEditorArgs::create());
        bloc->changeTitle(QStringLiteral(" A "));
        bloc->changeContent(QStringLiteral(" d "));
        select({11, 12});
        save();

        QVERIFY(state().submittedSuccessfully);
        QCOMPARE(state().feedbackText(), createdText());
        QVERIFY(!state().feedbackIsError);
        QCOMPARE(state().title, QStringLiteral(" A "));
        QCOMPARE(state().content, QStringLiteral(" d "));
        const FakeRequest create = f->api->requestsTo(QStringLiteral("/lists/create")).first();
        QCOMPARE(create.part("title")->data, QByteArray("A"));
        QCOMPARE(create.part("content")->data, QByteArray("d"));
        QCOMPARE(store.find(100)->posts, (std::vector<qint64>{11, 12}));
        QVERIFY(store.find(5)->posts.empty());
        QStringList adds = sent().filter(QStringLiteral("add_post"));
        QCOMPARE(adds, (QStringList{QStringLiteral("PUT /api/lists/100/add_post 11"),
                                    QStringLiteral("PUT /api/lists/100/add_post 12")}));
    }

    // Nothing selected: the list is made and the save ends well, with no look-up.
    void createWithNothingSelectedSucceedsWithoutLookup()
    {
        store.createdShown = false;
        make(UserListEditorArgs::create());
        bloc->changeTitle(QStringLiteral("B"));
        save();
        QVERIFY(state().submittedSuccessfully);
        QCOMPARE(state().feedbackText(), createdText());
        QCOMPARE(sent(), QStringList{QStringLiteral("POST /api/lists/create")});
    }

    // A blank name is refused before any request.
    void aBlankNameIsRefused()
    {
        make(UserListEditorArgs::create());
        bloc->changeTitle(QStringLiteral("   "));
        save();
        QCOMPARE(state().feedbackText(), QStringLiteral("نام لیست را وارد کنید"));
        QVERIFY(state().feedbackIsError);
        QVERIFY(!state().submittedSuccessfully);
        QVERIFY(f->api->requests().isEmpty());
    }

    // The new list cannot be found: the created-but-not-filled text, and saving again looks
    // for it again instead of creating another; once it shows, it is edited and filled.
    void aListNotFoundIsNeverCreatedTwice()
    {
        hold({{5, QStringLiteral("A")}});
        store.createdShown = false;
        make(UserListEditorArgs::create());
        bloc->changeTitle(QStringLiteral("A"));
        select({11});
        save();
        QCOMPARE(state().feedbackText(), createdButNotFilled());
        QVERIFY(state().feedbackIsError);
        QVERIFY(!state().submittedSuccessfully);
        QVERIFY(store.find(5)->posts.empty());

        bloc->clearFeedback();
        save();
        QCOMPARE(state().feedbackText(), createdButNotFilled());
        QCOMPARE(count("POST", "/lists/create"), 1);
        QCOMPARE(count("PUT", "/add_post"), 0);

        store.showCreated();
        bloc->changeTitle(QStringLiteral("A2"));
        save();
        QVERIFY(state().submittedSuccessfully);
        QCOMPARE(count("POST", "/lists/create"), 1);
        QCOMPARE(store.find(100)->title, QStringLiteral("A2"));
        QCOMPARE(store.find(100)->posts, std::vector<qint64>{11});
        QVERIFY(store.find(5)->posts.empty());
    }

    // A failed add after a create: saving again edits that list and sends only the titles
    // it does not hold yet.
    void saveAgainAfterAFailedAddMakesOneList()
    {
        store.refuseAdd = {12};
        make(UserListEditorArgs::create());
        bloc->changeTitle(QStringLiteral("C"));
        select({11, 12, 13});
        save();
        QCOMPARE(state().feedbackText(), QStringLiteral("افزودن ممکن نشد"));
        QVERIFY(!state().submittedSuccessfully);
        QCOMPARE(store.find(100)->posts, std::vector<qint64>{11});
        QCOMPARE(count("PUT", "/add_post"), 2); // 11, then 12 failed; 13 never sent

        store.refuseAdd.clear();
        f->api->clearRecord();
        save();
        QVERIFY(state().submittedSuccessfully);
        QCOMPARE(state().feedbackText(), createdText());
        QCOMPARE(sent(), (QStringList{QStringLiteral("PUT /api/lists/100/update"),
                                      QStringLiteral("PUT /api/lists/100/add_post 12"),
                                      QStringLiteral("PUT /api/lists/100/add_post 13")}));
        QCOMPARE(store.lists.size(), size_t(1));
        QCOMPARE(store.find(100)->posts, (std::vector<qint64>{11, 12, 13}));
    }

    // Edit: the first page of titles is the selection; removals go first in load order,
    // then additions, one at a time; the first failure stops the save.
    void editStopsAtTheFirstFailedRemoval()
    {
        store.lists.push_back({7, QStringLiteral("E"), QStringLiteral("x"), {1, 2, 3}});
        store.refuseRemove = {2};
        make(UserListEditorArgs::edit(listOf(7, QStringLiteral("E"))));
        QVERIFY(state().isLoading);
        bloc->start();
        QTRY_VERIFY(!state().isLoading);
        QCOMPARE(idsOf(state().selectedPosts), (QList<qint64>{1, 2, 3}));
        for (qint64 id : {1, 2, 3})
            bloc->removePost(id);
        select({4, 5});
        f->api->clearRecord();
        save();
        QCOMPARE(sent(), (QStringList{QStringLiteral("PUT /api/lists/7/update"),
                                      QStringLiteral("PUT /api/lists/7/remove_post 1"),
                                      QStringLiteral("PUT /api/lists/7/remove_post 2")}));
        QCOMPARE(state().feedbackText(), QStringLiteral("حذف ممکن نشد"));
        QVERIFY(state().feedbackIsError);
        QVERIFY(!state().isSubmitting);
        QCOMPARE(store.find(7)->posts, (std::vector<qint64>{2, 3}));
    }

    // Edit without a change of titles, a title removed and added back, or titles that failed
    // to load: only the update goes out.
    void editWithoutTitleChangesSendsOnlyTheUpdate_data()
    {
        QTest::addColumn<bool>("loadFails");
        QTest::addColumn<bool>("removeAndReadd");
        QTest::newRow("no change") << false << false;
        QTest::newRow("removed and added back") << false << true;
        QTest::newRow("titles failed to load") << true << false;
    }
    void editWithoutTitleChangesSendsOnlyTheUpdate()
    {
        QFETCH(bool, loadFails);
        QFETCH(bool, removeAndReadd);
        store.lists.push_back({7, QStringLiteral("E"), QStringLiteral("x"), {1, 2}});
        if (loadFails)
            f->api->on("GET", QStringLiteral("/lists/7/posts"), refusal("نشد", 500));
        make(UserListEditorArgs::edit(listOf(7, QStringLiteral("E"))));
        bloc->start();
        QTRY_VERIFY(!state().isLoading);
        if (loadFails) {
            QCOMPARE(state().feedbackText(), QStringLiteral("نشد"));
            QVERIFY(state().selectedPosts.isEmpty());
            bloc->clearFeedback();
        }
        if (removeAndReadd) {
            bloc->removePost(2);
            select({2});
        }
        f->api->clearRecord();
        save();
        QVERIFY(state().submittedSuccessfully);
        QCOMPARE(state().feedbackText(), QStringLiteral("لیست ویرایش شد"));
        QCOMPARE(sent(), QStringList{QStringLiteral("PUT /api/lists/7/update")});
        QVERIFY(f->api->requests().first().json() == (nlohmann::json{{"title", "E"}, {"content", "c"}}));
        QCOMPARE(store.find(7)->posts, (std::vector<qint64>{1, 2}));
    }

    // The search waits for a pause of 350 ms and at least two characters; its text goes out
    // percent-encoded.
    void searchQueryRules_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("searched");
        QTest::newRow("one character") << QStringList{QStringLiteral(" a ")} << QStringList{};
        QTest::newRow("typing on within the pause")
            << QStringList{QStringLiteral("ab"), QStringLiteral("abc")} << QStringList{QStringLiteral("s=abc")};
        QTest::newRow("plus signs") << QStringList{QStringLiteral(" C++ ")} << QStringList{QStringLiteral("s=C%2B%2B")};
    }
    void searchQueryRules()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, searched);
        make(UserListEditorArgs::create());
        for (const QString &text : typed)
            bloc->changeSearchQuery(text);
        QCOMPARE(state().showSearchPanel(), !searched.isEmpty());
        QTest::qWait(UserListEditorBloc::debounceMs + 250);
        QTRY_VERIFY(!state().isSearching);
        QStringList queries;
        for (const FakeRequest &r : f->api->requestsTo(QStringLiteral("/advanced_search")))
            queries.append(QString::fromLatin1(r.rawQuery.split('&').first()));
        QCOMPARE(queries, searched);
        if (!searched.isEmpty()) {
            const FakeRequest r = f->api->requestsTo(QStringLiteral("/advanced_search")).first();
            const QString missing = QStringLiteral("missing");
            QCOMPARE(r.queryValue(QStringLiteral("page")).value_or(missing), QStringLiteral("1"));
            QCOMPARE(r.queryValue(QStringLiteral("network")).value_or(missing), QStringLiteral("0"));
            QCOMPARE(r.queryValue(QStringLiteral("is_dubbed")).value_or(missing), QString());
            QCOMPARE(idsOf(state().searchResults), (QList<qint64>{41, 42}));
        }
    }

    // Lowering the query to one character during a search drops its answer.
    void aShortQueryDropsTheRunningSearch()
    {
        f->api->on("GET", QStringLiteral("/advanced_search"),
                   envelope(postsJson({41})).after(std::chrono::milliseconds(400)));
        make(UserListEditorArgs::create());
        bloc->changeSearchQuery(QStringLiteral("ab"));
        QVERIFY(f->api->waitForRequests(1));
        bloc->changeSearchQuery(QStringLiteral("a"));
        QVERIFY(!state().isSearching);
        QVERIFY(!state().showSearchPanel());
        QTest::qWait(600);
        QVERIFY(state().searchResults.isEmpty());
        QVERIFY(!state().isSearching);
        QVERIFY(!state().hasFeedback());
    }

    // Adding drops repeats and ends the search; removing takes every entry of that id.
    void addingAndRemoving()
    {
        make(UserListEditorArgs::create());
        bloc->changeSearchQuery(QStringLiteral("ab"));
        QTRY_COMPARE(state().searchResults.size(), 2);
        bloc->addPost(QVariant::fromValue(state().searchResults.first()));
        QCOMPARE(idsOf(state().selectedPosts), QList<qint64>{41});
        QCOMPARE(state().searchQuery, QString());
        QVERIFY(state().searchResults.isEmpty());
        QVERIFY(!state().showSearchPanel());
        select({41, 43});
        QCOMPARE(idsOf(state().selectedPosts), (QList<qint64>{41, 43}));
        bloc->removePost(41);
        QCOMPARE(idsOf(state().selectedPosts), QList<qint64>{43});
        // A debounced search typed before an add never brings results back.
        bloc->changeSearchQuery(QStringLiteral("xy"));
        select({44});
        QTest::qWait(UserListEditorBloc::debounceMs + 150);
        QVERIFY(state().searchResults.isEmpty());
        QCOMPARE(f->api->requestsTo(QStringLiteral("/advanced_search")).size(), 1);
    }
};

QTEST_MAIN(TestUserListEditorBloc)
#include "test_user_list_editor_bloc.moc"
