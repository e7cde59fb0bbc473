// The watchlist controller against the fake service: paging that keeps only new titles,
// removing one title, and clearing all, also against a service that never removes.
#include "repository/repository_fixture.h"
#include "screen/watchlist/bloc/watchlist_bloc.h"
#include "support/persian_texts.h"

#include <QTest>
#include <memory>
#include <vector>

namespace {
QByteArray postsJson(const std::vector<qint64> &ids)
{
    nlohmann::json list = nlohmann::json::array();
    for (qint64 id : ids)
        list.push_back({{"id", id},
                        {"title", "T" + std::to_string(id)},
                        {"fa_title", ""},
                        {"thumbnail", ""},
                        {"bg_thumbnail", ""},
                        {"imdb_rate", "7"},
                        {"has_dubbed", false},
                        {"genres_id", nlohmann::json::array()},
                        {"years", nlohmann::json::array()},
                        {"summary", ""}});
    return QByteArray::fromStdString(list.dump());
}

QList<qint64> idsOf(const QList<Post> &posts)
{
    QList<qint64> ids;
    for (const Post &post : posts)
        ids.append(post.id);
    return ids;
}

// A watchlist held by the service: pages of 20, and removal that really removes unless told.
struct HeldWatchlist
{
    std::vector<qint64> ids;
    bool removes = true;
    int slowAnswers = 0; // the next pages asked for come 300 ms late

    static HeldWatchlist upTo(qint64 last)
    {
        HeldWatchlist held;
        for (qint64 id = 1; id <= last; ++id)
            held.ids.push_back(id);
        return held;
    }

    void install(FakeService &api)
    {
        api.on("GET", QStringLiteral("/watchlist/list"), [this](const FakeRequest &request) {
            const int page = request.queryValue(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt();
            std::vector<qint64> slice;
            for (size_t at = size_t(page - 1) * 20; at < ids.size() && slice.size() < 20; ++at)
                slice.push_back(ids[at]);
            FakeAnswer answer = envelope(postsJson(slice));
            if (slowAnswers > 0) {
                --slowAnswers;
                answer.after(std::chrono::milliseconds(300));
            }
            return answer;
        });
        api.setFallback([this](const FakeRequest &request) {
            const QList<QByteArray> parts = request.path.split('/');
            // /api/watchlist/<id>/remove
            if (request.method == "POST" && parts.size() == 5 && parts[2] == "watchlist" && parts[4] == "remove") {
                const qint64 id = parts[3].toLongLong();
                if (removes)
                    std::erase(ids, id);
                return envelope("null");
            }
            return FakeAnswer::json(404, QByteArray(R"({"status":false,"message":"missing"})"));
        });
    }
};
} // namespace

class TestWatchlist : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    std::unique_ptr<WatchlistBloc> bloc;

    const WatchlistState &state() const { return bloc->state(); }
    QList<FakeRequest> requests(const QByteArray &method) const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : f->api->requests())
            if (r.method == method)
                out.append(r);
        return out;
    }
    void loadFirst()
    {
        bloc->load();
        QTRY_VERIFY(!state().isLoadingKind());
    }
    // Page 1 of what the service holds is shown and page 2 is on its way for 300 ms; nothing
    // is recorded yet.
    void startASlowSecondPage(HeldWatchlist &held)
    {
        held.install(*f->api);
        loadFirst();
        held.slowAnswers = 1;
        f->api->clearRecord();
        bloc->loadMore();
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<RepositoryFixture>();
        TempDb::apiKey = QStringLiteral("key-1");
        bloc = std::make_unique<WatchlistBloc>(WatchlistCalls::over(f->video.get()));
    }
    void cleanup()
    {
        bloc->close();
        bloc.reset();
        f.reset();
    }

    // A short page goes on; a later page keeps only new titles and ends when it has none.
    void pagingKeepsOnlyNewTitles()
    {
        f->api->on("GET", QStringLiteral("/watchlist/list"), [](const FakeRequest &request) {
            const QString page = request.queryValue(QStringLiteral("page")).value_or(QString());
            if (page == QLatin1String("1"))
                return envelope(postsJson({1, 2, 3, 4, 5}));
            if (page == QLatin1String("2"))
                return envelope(postsJson({4, 5, 6}));
            return envelope(postsJson({6, 5}));
        });
        loadFirst();
        QCOMPARE(state().kind, WatchlistKinds::Success);
        QVERIFY(state().hasMore);
        bloc->loadMore();
        QTRY_COMPARE(state().kind, WatchlistKinds::Success);
        QCOMPARE(idsOf(state().posts), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(bloc->items()->count(), 6);
        QVERIFY(state().hasMore);
        bloc->loadMore();
        QTRY_VERIFY(!state().hasMore);
        QCOMPARE(idsOf(state().posts), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        bloc->loadMore();
        QTest::qWait(50);
        const QList<FakeRequest> gets = requests("GET");
        QCOMPARE(gets.size(), 3);
        QCOMPARE(gets.at(1).rawQuery, QByteArray("page=2"));
    }

    void aFailedFirstPageIsTheError()
    {
        f->api->on("GET", QStringLiteral("/watchlist/list"), refusal("نشد", 500));
        loadFirst();
        QCOMPARE(state().kind, WatchlistKinds::Error);
        QCOMPARE(state().message, QStringLiteral("نشد"));
    }

    // One POST with no body; the card goes without a reload or a message. A failure keeps it
    // with the error; an entry without an id sends nothing.
    void removingOneTitle()
    {
        HeldWatchlist held{{1, 2, 3}};
        held.install(*f->api);
        loadFirst();
        f->api->clearRecord();
        bloc->remove(2);
        QCOMPARE(state().busyPostId(), 2);
        QVERIFY(state().isBusy());
        bloc->remove(3); // dropped while busy
        bloc->clearAll();
        QTRY_VERIFY(!state().isBusy());
        QCOMPARE(f->api->requests().size(), 1);
        const FakeRequest removal = f->api->requests().first();
        QCOMPARE(removal.method, QByteArray("POST"));
        QCOMPARE(removal.path, QByteArray("/api/watchlist/2/remove"));
        QVERIFY(removal.body.isEmpty());
        QCOMPARE(idsOf(state().posts), (QList<qint64>{1, 3}));
        QCOMPARE(bloc->items()->count(), 2);
        QVERIFY(!state().hasFeedback());

        bloc->remove(0);
        QTest::qWait(50);
        QCOMPARE(f->api->requests().size(), 1);

        f->api->setFallback([](const FakeRequest &) { return refusal("حذف نشد"); });
        bloc->remove(3);
        QTRY_VERIFY(state().hasFeedback());
        QCOMPARE(state().feedbackText(), QStringLiteral("حذف نشد"));
        QVERIFY(state().feedbackIsError);
        QVERIFY(!state().isBusy());
        QCOMPARE(idsOf(state().posts), (QList<qint64>{1, 3}));
        bloc->clearFeedback();
        QVERIFY(!state().hasFeedback());
    }

    // The cards carry no busy mark while a further page loads: a removal confirmed then
    // waits for that page and runs after it, once per title, one after another.
    void aRemovalDuringAFurtherPageRunsAfterIt()
    {
        HeldWatchlist held = HeldWatchlist::upTo(25);
        startASlowSecondPage(held);
        QCOMPARE(state().kind, WatchlistKinds::LoadingMore);
        bloc->remove(3);
        bloc->remove(5);
        bloc->remove(3);
        QTest::qWait(100);
        QVERIFY(requests("POST").isEmpty());
        QTRY_COMPARE(requests("POST").size(), 2);
        QTRY_VERIFY(state().isSuccess() && !state().isBusy());
        QCOMPARE(requests("POST").at(0).path, QByteArray("/api/watchlist/3/remove"));
        QCOMPARE(requests("POST").at(1).path, QByteArray("/api/watchlist/5/remove"));
        QCOMPARE(state().postCount(), 23);
        QVERIFY(!idsOf(state().posts).contains(3) && !idsOf(state().posts).contains(5));
        QVERIFY(idsOf(state().posts).contains(25));
        QTest::qWait(100);
        QCOMPARE(requests("POST").size(), 2);
    }

    // Clearing all, confirmed while a further page loads, starts once that page is in.
    void clearAllDuringAFurtherPageRunsAfterIt()
    {
        HeldWatchlist held = HeldWatchlist::upTo(25);
        startASlowSecondPage(held);
        bloc->clearAll();
        QTest::qWait(100);
        QVERIFY(requests("POST").isEmpty());
        QTRY_VERIFY(state().isSuccess() && state().postCount() == 0 && !state().isClearingAll);
        QCOMPARE(requests("POST").size(), 25);
        QVERIFY(held.ids.empty());
    }

    // Page 1 is removed and asked again until it comes back empty.
    void clearAllOverTwoPages()
    {
        HeldWatchlist held = HeldWatchlist::upTo(25);
        held.install(*f->api);
        loadFirst();
        f->api->clearRecord();
        bloc->clearAll();
        QVERIFY(state().isClearingAll);
        QTRY_VERIFY(!state().isClearingAll);
        QCOMPARE(state().kind, WatchlistKinds::Success);
        QCOMPARE(state().postCount(), 0);
        QVERIFY(!state().hasMore);
        QCOMPARE(state().feedbackText(), shownText(QStringLiteral("همه علاقهمندیها حذف شدند")));
        QVERIFY(!state().feedbackIsError);
        QCOMPARE(bloc->items()->count(), 0);
        QCOMPARE(requests("POST").size(), 25);
        QCOMPARE(requests("GET").size(), 3);
        QVERIFY(held.ids.empty());
    }

    // A service that accepts every removal but keeps the titles: the loop stops at the first
    // title it sees again, with the error, and the list is read again from page 1.
    void clearAllEndsWhenTheServiceKeepsTitles()
    {
        HeldWatchlist held{{7, 8}, false};
        held.install(*f->api);
        loadFirst();
        f->api->clearRecord();
        QList<WatchlistState> seen;
        connect(bloc.get(), &WatchlistBloc::stateChanged, this, [&] { seen << state(); });
        bloc->clearAll();
        QTRY_COMPARE(requests("GET").size(), 3); // page 1, page 1 again, the reload
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(requests("POST").size(), 2);
        QVERIFY(seen.at(0).isClearingAll);
        QCOMPARE(seen.at(1).feedbackText(), QStringLiteral("خطایی رخ داده است"));
        QVERIFY(seen.at(1).feedbackIsError);
        QVERIFY(!seen.at(1).isClearingAll);
        QCOMPARE(idsOf(seen.at(1).posts), (QList<qint64>{7, 8}));
        QVERIFY(!seen.at(2).hasFeedback());
        QCOMPARE(idsOf(state().posts), (QList<qint64>{7, 8}));
    }

    void clearAllNeedsTitlesAndIdleness()
    {
        f->api->on("GET", QStringLiteral("/watchlist/list"), envelope("[]"));
        loadFirst();
        f->api->clearRecord();
        bloc->clearAll();
        QTest::qWait(50);
        QVERIFY(f->api->requests().isEmpty());
        QVERIFY(!state().isClearingAll);
    }
};

QTEST_MAIN(TestWatchlist)
#include "test_watchlist.moc"
