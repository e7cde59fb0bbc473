// The search controller over a fake request the test answers in any order, and over the
// real repository against the fake HTTPS service.
#include "search_fakes.h"

#include "../../repository/repository_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

QList<qint64> idsOf(const QList<Post> &posts)
{
    QList<qint64> ids;
    for (const Post &post : posts)
        ids.append(post.id);
    return ids;
}

SearchFilters dubbed() { return SearchFilters{}.copyWith({.isDubbed = true}); }

} // namespace

class TestSearchBloc : public QObject
{
    Q_OBJECT

    FakeSearch fake;
    std::unique_ptr<SearchBloc> bloc;

    const SearchState &state() const { return bloc->state(); }

private Q_SLOTS:
    void init()
    {
        fake = FakeSearch{};
        bloc = std::make_unique<SearchBloc>(fake.bind());
    }
    void cleanup()
    {
        bloc.reset();
        QCoreApplication::processEvents();
    }

    // The query is trimmed; under 2 characters nothing is asked and the controller is back
    // at the start, also after a filters search was shown.
    void queryLength_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("sent");
        QTest::newRow("spaces around") << "  ab  " << true << "ab";
        QTest::newRow("one letter") << "a" << false << "";
        QTest::newRow("one letter in spaces") << "  a   " << false << "";
        QTest::newRow("blank") << "   " << false << "";
        QTest::newRow("persian") << " جنگ " << true << "جنگ";
    }
    void queryLength()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asks);
        QFETCH(QString, sent);
        QCOMPARE(SearchBloc::isQuery(typed), asks);
        bloc->submitFilters(QString(), dubbed());
        fake.last().succeed({1, 2});
        QCOMPARE(state().kind, SearchKinds::Success);
        QSignalSpy emitted(bloc.get(), &SearchBloc::stateChanged);

        bloc->search(typed);
        QCOMPARE(fake.calls.size(), asks ? 2 : 1);
        QCOMPARE(state().kind, asks ? SearchKinds::Loading : SearchKinds::Initial);
        QCOMPARE(emitted.size(), 1);
        QVERIFY(!bloc->isFilterSearch());
        if (asks) {
            QCOMPARE(fake.last().query, sent);
            QCOMPARE(fake.last().page, 1);
            // A query search keeps the filters submitted before.
            QCOMPARE(fake.last().filters, dubbed());
        } else {
            QCOMPARE(bloc->posts()->count(), 0);
            QVERIFY(!bloc->isFetching());
        }
    }

    // "ab" then "abc": the first is cancelled; its late answer changes nothing, and only the
    // second's request clears the in-flight flag.
    void onlyTheLastQueryCounts()
    {
        bloc->search(QStringLiteral("ab"));
        bloc->search(QStringLiteral("abc"));
        QCOMPARE(fake.calls.size(), 2);
        PendingSearch &first = *fake.calls.at(0);
        PendingSearch &second = *fake.calls.at(1);
        QVERIFY(first.token.isCancelled());
        QVERIFY(!second.token.isCancelled());

        first.answer.reset(); // not yet failed by the cancel listener
        first.succeed({1, 2, 3});
        QCOMPARE(state().kind, SearchKinds::Loading);
        QVERIFY(bloc->isFetching());

        second.succeed({7, 8});
        QCOMPARE(state().kind, SearchKinds::Success);
        QCOMPARE(idsOf(state().posts), (Ids{7, 8}));
        QCOMPARE(bloc->posts()->count(), 2);
        QVERIFY(!bloc->isFetching());
        QCOMPARE(bloc->query(), QStringLiteral("abc"));
    }

    // The same trimmed text again searches again from page 1.
    void sameQueryAgainStartsOver()
    {
        bloc->search(QStringLiteral("ab"));
        fake.last().succeed(idRange(1, 10));
        bloc->loadMore();
        fake.last().succeed(idRange(11, 20));
        QCOMPARE(bloc->page(), 2);
        bloc->search(QStringLiteral("ab "));
        QCOMPARE(fake.last().page, 1);
        QCOMPARE(state().kind, SearchKinds::Loading);
        QCOMPARE(bloc->posts()->count(), 0);
    }

    // A reset while a request is in flight: nothing of it shows, and a new search can start
    // at once.
    void resetInFlight()
    {
        bloc->search(QStringLiteral("abc"));
        PendingSearch &first = fake.last();
        bloc->reset();
        QCOMPARE(state().kind, SearchKinds::Initial);
        QVERIFY(!bloc->isFetching());
        QVERIFY(first.token.isCancelled());

        bloc->search(QStringLiteral("xyz"));
        QCOMPARE(fake.calls.size(), 2);
        first.answer.reset();
        first.succeed({1});
        QCOMPARE(state().kind, SearchKinds::Loading);
        fake.last().succeed({5});
        QCOMPARE(idsOf(state().posts), Ids{5});
    }

    // A reset carries filters when asked to, and keeps them otherwise.
    void resetWithFilters()
    {
        bloc->submitFilters(QStringLiteral("x"), dubbed());
        QCOMPARE(bloc->filters(), dubbed());
        bloc->reset();
        QCOMPARE(bloc->filters(), dubbed());
        QSignalSpy filtersChanged(bloc.get(), &SearchBloc::filtersChanged);
        bloc->resetWithFilters(SearchFilters{});
        QCOMPARE(bloc->filters(), SearchFilters{});
        QCOMPARE(filtersChanged.size(), 1);
        QCOMPARE(state().kind, SearchKinds::Initial);
        bloc->search(QStringLiteral("ab"));
        QVERIFY(!fake.last().filters.isDubbed);
    }

    // A filters submit searches with the trimmed query of any length, also empty.
    void filtersSubmit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one letter") << " a "
                                    << "a";
        QTest::newRow("query") << "ab "
                               << "ab";
    }
    void filtersSubmit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        bloc->submitFilters(typed, dubbed());
        QCOMPARE(fake.last().query, sent);
        QCOMPARE(fake.last().filters, dubbed());
        QVERIFY(bloc->isFilterSearch());
        QCOMPARE(state().kind, SearchKinds::Loading);
        fake.last().succeed(idRange(1, 10));
        QVERIFY(state().hasMore);
        // A filters search pages without a query.
        bloc->loadMore();
        QCOMPARE(fake.last().page, 2);
    }

    // An order change searches again only when there is something to search; otherwise it
    // emits nothing and the next search carries it.
    void orderChange()
    {
        QSignalSpy emitted(bloc.get(), &SearchBloc::stateChanged);
        bloc->changeOrder(QStringLiteral("popular"));
        QCOMPARE(emitted.size(), 0);
        QVERIFY(fake.calls.isEmpty());
        QCOMPARE(bloc->filters().orderBy, QStringLiteral("popular"));
        bloc->search(QStringLiteral("ab"));
        QCOMPARE(fake.last().filters.orderBy, QStringLiteral("popular"));
        fake.last().succeed(idRange(1, 10));
        bloc->changeOrder(QStringLiteral("imdb_rate"));
        QCOMPARE(fake.calls.size(), 2);
        QVERIFY(fake.calls.first()->answer);
        QCOMPARE(fake.last().page, 1);
        QCOMPARE(fake.last().filters.orderBy, QStringLiteral("imdb_rate"));
        QCOMPARE(state().kind, SearchKinds::Loading);
    }

    // The end rules: each row is the first page, then the next, and what follows.
    void endRules_data()
    {
        QTest::addColumn<Ids>("first");
        QTest::addColumn<bool>("hasMoreAfterFirst");
        QTest::addColumn<Ids>("second");
        QTest::addColumn<Ids>("shown");
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("7 first: the end") << idRange(1, 7) << false << Ids{} << idRange(1, 7) << false;
        QTest::newRow("empty first: the end") << Ids{} << false << Ids{} << Ids{} << false;
        QTest::newRow("10 of which 3 new")
            << idRange(1, 10) << true << (idRange(8, 10) + idRange(11, 17)) << idRange(1, 17) << true;
        QTest::newRow("all held: nothing added, the end")
            << idRange(1, 10) << true << idRange(1, 10) << idRange(1, 10) << false;
        QTest::newRow("empty next: the end") << idRange(1, 10) << true << Ids{} << idRange(1, 10) << false;
        QTest::newRow("short next: the end") << idRange(1, 10) << true << idRange(11, 19) << idRange(1, 19) << false;
        QTest::newRow("repeats count toward a full page")
            << idRange(1, 10) << true << (idRange(1, 7) + idRange(11, 13)) << idRange(1, 13) << true;
    }
    void endRules()
    {
        QFETCH(Ids, first);
        QFETCH(bool, hasMoreAfterFirst);
        QFETCH(Ids, second);
        QFETCH(Ids, shown);
        QFETCH(bool, hasMore);

        bloc->search(QStringLiteral("ab"));
        fake.last().succeed(first);
        QCOMPARE(state().kind, SearchKinds::Success);
        QCOMPARE(state().hasMore, hasMoreAfterFirst);
        QVERIFY(!state().isLoadingMore);
        if (hasMoreAfterFirst) {
            bloc->loadMore();
            QCOMPARE(fake.last().page, 2);
            QVERIFY(state().isLoadingMore);
            QCOMPARE(idsOf(state().posts), first);
            fake.last().succeed(second);
        } else {
            bloc->loadMore();
            QCOMPARE(fake.calls.size(), 1);
        }
        QCOMPARE(state().kind, SearchKinds::Success);
        QCOMPARE(idsOf(state().posts), shown);
        QCOMPARE(bloc->posts()->count(), int(shown.size()));
        QCOMPARE(state().hasMore, hasMore);
        QVERIFY(!state().isLoadingMore);
    }

    // A failed later page keeps the list, shows no message and asks the same page next time;
    // a failed first page is the message.
    void failures()
    {
        bloc->search(QStringLiteral("ab"));
        fake.last().fail(QStringLiteral("<b>خطا</b>"));
        QCOMPARE(state().kind, SearchKinds::Error);
        QCOMPARE(state().message, QStringLiteral("<b>خطا</b>"));

        bloc->search(QStringLiteral("abc"));
        fake.last().succeed(idRange(1, 10));
        bloc->loadMore();
        fake.last().fail(QStringLiteral("offline"));
        QCOMPARE(state().kind, SearchKinds::Success);
        QCOMPARE(idsOf(state().posts), idRange(1, 10));
        QVERIFY(state().hasMore);
        QVERIFY(!state().isLoadingMore);
        QVERIFY(state().laterPageFailed);
        QVERIFY(state().message.isEmpty());
        bloc->loadMore();
        QCOMPARE(fake.last().page, 2);
        fake.last().succeed(idRange(11, 20));
        QVERIFY(!state().laterPageFailed);
        QCOMPARE(bloc->posts()->count(), 20);
    }

    // Load-more is held back at the end, while a request is in flight, while the first page
    // loads, and with nothing to search.
    void loadMoreGuards()
    {
        bloc->loadMore();
        QVERIFY(fake.calls.isEmpty());
        bloc->search(QStringLiteral("ab"));
        bloc->loadMore();
        QCOMPARE(fake.calls.size(), 1);
        fake.last().succeed(idRange(1, 10));
        bloc->loadMore();
        bloc->loadMore();
        QCOMPARE(fake.pages(), (QList<int>{1, 2}));
        fake.last().succeed(idRange(11, 15));
        QVERIFY(bloc->hasReachedEnd());
        bloc->loadMore();
        QCOMPARE(fake.calls.size(), 2);
        // After a query is cut back to one letter there is nothing to page.
        bloc->search(QStringLiteral("a"));
        bloc->loadMore();
        QCOMPARE(fake.calls.size(), 2);
    }

    // A new search during a later page cancels it; its answer is dropped.
    void newSearchDuringLaterPage()
    {
        bloc->search(QStringLiteral("ab"));
        fake.last().succeed(idRange(1, 10));
        bloc->loadMore();
        PendingSearch &later = fake.last();
        bloc->search(QStringLiteral("cd"));
        QVERIFY(later.token.isCancelled());
        later.answer.reset();
        later.succeed(idRange(11, 20));
        QCOMPARE(state().kind, SearchKinds::Loading);
        QCOMPARE(bloc->posts()->count(), 0);
        fake.last().succeed(idRange(50, 52));
        QCOMPARE(idsOf(state().posts), idRange(50, 52));
    }

    // Closed while a request waits: it is cancelled and its answer emits nothing.
    void closedWhileWaiting()
    {
        bloc->search(QStringLiteral("ab"));
        PendingSearch &pending = fake.last();
        QSignalSpy emitted(bloc.get(), &SearchBloc::stateChanged);
        bloc->close();
        QVERIFY(pending.token.isCancelled());
        pending.answer.reset();
        pending.succeed({1});
        QCOMPARE(emitted.size(), 0);

        // Destroyed while waiting: no crash when the answer comes.
        bloc = std::make_unique<SearchBloc>(fake.bind());
        bloc->search(QStringLiteral("cd"));
        std::shared_ptr<PendingSearch> orphan = fake.calls.last();
        bloc.reset();
        orphan->answer.reset();
        orphan->succeed({2});
    }
};

// The controller over the real repository and HTTPS client: the query keys in order, the
// typed text percent-encoded so that it arrives as typed.
class TestSearchContract : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<RepositoryFixture>(); }
    void cleanup() { f.reset(); }

    void queryKeys_data()
    {
        QTest::addColumn<bool>("isDubbed");
        QTest::addColumn<QString>("dubbedValue");
        QTest::newRow("dubbed") << true << "on";
        QTest::newRow("not dubbed") << false << "";
    }
    void queryKeys()
    {
        QFETCH(bool, isDubbed);
        QFETCH(QString, dubbedValue);
        f->api->on("GET", QStringLiteral("/advanced_search"),
                   envelope(QByteArrayLiteral(R"([{"id":1,"title":"a"},{"id":2,"title":"b"}])")));
        SearchBloc bloc(SearchCalls::over(f->video.get()));
        SearchFilters filters;
        filters.type = QStringLiteral("series");
        filters.genreId = 5;
        filters.imdb = 7;
        filters.orderBy = QStringLiteral("popular");
        filters.country = 2;
        filters.language = 3;
        filters.ageRate = QStringLiteral("PG-13");
        filters.actor = QStringLiteral("C++ & co=1");
        filters.director = QStringLiteral("کیارستمی");
        filters.isDubbed = isDubbed;
        filters.yearFrom = 1990;
        filters.yearTo = 2020;
        bloc.submitFilters(QStringLiteral("C++"), filters);
        QTRY_COMPARE(bloc.state().kind, SearchKinds::Success);
        QCOMPARE(bloc.state().postCount(), 2);

        const FakeRequest request = f->api->requests().last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QByteArray("/api/advanced_search"));
        const QList<std::pair<QString, QString>> expected{{"s", "C++"},
                                                          {"type", "series"},
                                                          {"genre_id", "5"},
                                                          {"imdb", "7"},
                                                          {"orderby", "popular"},
                                                          {"country", "2"},
                                                          {"language", "3"},
                                                          {"age_rate", "PG-13"},
                                                          {"network", "0"},
                                                          {"actor", "C++ & co=1"},
                                                          {"director", "کیارستمی"},
                                                          {"is_dubbed", dubbedValue},
                                                          {"year_from", "1990"},
                                                          {"year_to", "2020"},
                                                          {"page", "1"}};
        QCOMPARE(request.queryItems(), expected);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestSearchBloc bloc;
        status |= QTest::qExec(&bloc, argc, argv);
    }
    {
        TestSearchContract contract;
        status |= QTest::qExec(&contract, argc, argv);
    }
    return status;
}

#include "test_search_bloc.moc"
