/*
 * Checks paging, filtering and closing of TaxonomyPostsBloc against a fake whose answers wait for
 * the test, so any order of arrival can be played out. A load or filter change calls one of two
 * fetch functions, FakeFetch records it as a path and query, and answering that PendingPage
 * resumes the controller. Harness keeps the states and model signals that follow. A request has to
 * go out before it can be answered. The last tests step outwards, to the routes that create the
 * controller and the QML page that starts it.
 */
#include "core/router.h"
#include "app/routes.h"
#include "screen/taxonomy_posts/bloc/taxonomy_posts_bloc.h"
#include "support/pending_answer.h"
#include "app/locator.h"

#include <QCoroSignal>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <optional>

// The QML module is linked in statically; without this import the engine in pageLoadsOnOpen would
// not find its types.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using Ids = QList<qint64>;

namespace {

// One page request of the fake; the test answers it when it chooses.
class PendingPage : public PendingAnswer<DataState<QList<Post>>>
{
public:
    QString path;
    QString query;
    int page = 0;

    // The posts carry an id and nothing else, which is enough as the tests compare lists by id
    // alone.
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
    void fail(const QString &message) { finish(DataError<QList<Post>>(message)); }
    // Hides the base class's finish and adds the event rounds, so when succeed() or fail()
    // returns, the controller has already handled the answer. That is why the tests compare states
    // right afterwards without waiting.
    void finish(DataState<QList<Post>> state)
    {
        PendingAnswer::finish(std::move(state));
        // The waiting handler resumes from the event loop.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
};

// Both request forms, recorded as the path and query they stand for; every answer waits
// for the test.
struct FakeFetch
{
    // Shared ownership lets a test keep an older request while newer ones are recorded, and answer
    // it even after the controller is gone.
    QList<std::shared_ptr<PendingPage>> calls;

    // The functions capture `this`, so the fake has to stay in place and outlive the controller
    // that holds them.
    TaxonomyPostsCalls fetch()
    {
        TaxonomyPostsCalls f;
        // The form for a term: taxonomy "actor" with id 12, genre 3 and type "movies" is recorded
        // as /archive/actor/12 with genre=3&type=movies in the query.
        f.getPostWithTaxonomy = [this](QString taxonomy, qint64 termId, qint64 genreId, QString type, QString orderBy,
                                       qint64 imdb, int page) {
            return record(
                QStringLiteral("/archive/%1/%2").arg(taxonomy).arg(termId),
                QStringLiteral("genre=%1&type=%2&order_by=%3&imdb=%4").arg(genreId).arg(type, orderBy).arg(imdb), page);
        };
        // The form for an archive. The parameters end in isDubbed, free, miniSerial, while the
        // text lists mini_serial, free, is_dubbed; all are strings, so a swap would compile and
        // show only in the recorded query.
        f.getPosts = [this](QString archiveType, qint64 genre, qint64 imdb, QString orderBy, QString broadcastStatus,
                            QString dlboxType, QString isDubbed, QString free, QString miniSerial, int page) {
            return record(QStringLiteral("/archive/") + archiveType,
                          QStringLiteral("genre=%1&imdb=%2&order_by=%3&broadcast_status=%4&dlbox_type=%5"
                                         "&mini_serial=%6&free=%7&is_dubbed=%8")
                              .arg(genre)
                              .arg(imdb)
                              .arg(orderBy, broadcastStatus, dlboxType, miniSerial, free, isDubbed),
                          page);
        };
        return f;
    }

    // An ordinary function, not a coroutine: the request is in `calls` as soon as the controller
    // has called it, before anyone awaits the task. The task and the list share the same
    // PendingPage.
    QCoro::Task<DataState<QList<Post>>> record(QString path, QString query, int page)
    {
        auto pending = std::make_shared<PendingPage>();
        pending->path = std::move(path);
        pending->query = std::move(query);
        pending->page = page;
        calls.append(pending);
        return answerOf(pending);
    }

    // Needs at least one recorded request; on an empty list this is an invalid access.
    PendingPage &last() { return *calls.last(); }
};

// Leaves the post types at their default. With a taxonomy set, requests are expected in the
// getPostWithTaxonomy form.
TaxonomyPostsArgs termArgs(const QString &taxonomy, qint64 id)
{
    TaxonomyPostsArgs args;
    args.taxonomy = taxonomy;
    args.id = id;
    args.title = QStringLiteral("درام");
    return args;
}

// Leaves taxonomy and id at their defaults, which the tests expect to select the getPosts form. An
// empty `postTypes` is a case of its own and falls back to movies.
TaxonomyPostsArgs archiveArgs(const QString &postTypes, const QString &orderBy = QString())
{
    TaxonomyPostsArgs args;
    args.title = QStringLiteral("سریال");
    args.postTypes = postTypes;
    args.orderBy = orderBy;
    return args;
}

// Keeps order and repeats, since some cases expect the same id twice.
Ids idsOf(const QList<Post> &posts)
{
    Ids ids;
    for (const Post &post : posts)
        ids.append(post.id);
    return ids;
}

// Reads the rows the view would show. The state holds its own list of posts, so tests compare both
// to notice when the two drift apart.
Ids modelIds(const PagedListModel &model)
{
    Ids ids;
    for (const QVariant &row : model.items())
        ids.append(row.value<Post>().id);
    return ids;
}

// A controller over the fake, with every emitted state kept and the model's signals counted.
struct Harness
{
    // The order of the members matters: they are destroyed from the last to the first, so the
    // spies go before the controller and the controller before the fake its functions point into.
    FakeFetch fake;
    std::unique_ptr<TaxonomyPostsBloc> bloc;
    // Holds only what was emitted after construction. A load answered once therefore gives two
    // entries, loading and the result; the initial state is not among them.
    QList<TaxonomyPostsState> states;
    std::unique_ptr<QSignalSpy> resets;
    std::unique_ptr<QSignalSpy> inserts;

    // The default term is not "genres", so a plain Harness has a genre filter that is not locked.
    explicit Harness(TaxonomyPostsArgs args = termArgs(QStringLiteral("actor"), 12))
        : bloc(std::make_unique<TaxonomyPostsBloc>(fake.fetch(), std::move(args)))
    {
        // The controller is also the context object, so the connection ends with it. The lambda
        // captures `this`, which means a Harness must not be copied or moved.
        QObject::connect(bloc.get(), &BlocBase::stateChanged, bloc.get(), [this] { states.append(bloc->state()); });
        resets = std::make_unique<QSignalSpy>(bloc->posts(), &QAbstractItemModel::modelReset);
        inserts = std::make_unique<QSignalSpy>(bloc->posts(), &QAbstractItemModel::rowsInserted);
    }

    // Goes through the controller, so it may not be used once `bloc` was reset; the destroy cases
    // look at `states` instead.
    const TaxonomyPostsState &state() const { return bloc->state(); }

    // Loads a first page of these ids and answers it.
    void firstPage(const Ids &ids)
    {
        bloc->load();
        fake.last().succeed(ids);
    }
};

} // namespace

class TestTaxonomyPostsBloc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Building the controller sends nothing. Even for a genre term the filter view is still the
    // default one; the locked genre appears with the first load.
    void startsInitial()
    {
        Harness h(termArgs(QStringLiteral("genres"), 7));
        QVERIFY(h.state().isInitial());
        QCOMPARE(h.state().filters, TaxonomyPostsFiltersView());
        QVERIFY(h.fake.calls.isEmpty());
    }

    // The first request of a list: its form, path and values, and the filter view it shows.
    void requests_data()
    {
        // `changeFilters` picks the call that starts the list. When it is false, load() is used
        // and the four values after it are not passed on; the last three columns are the filter
        // view expected.
        QTest::addColumn<TaxonomyPostsArgs>("args");
        QTest::addColumn<bool>("changeFilters");
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("genre");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<qint64>("imdb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("viewType");
        QTest::addColumn<qint64>("viewGenre");
        QTest::addColumn<bool>("locked");

        const int none = TaxonomyPostsBloc::NoType;
        const int movie = int(PostType::movie);
        const int series = int(PostType::series);
        const int animation = int(PostType::animation);
        const TaxonomyPostsArgs genres = termArgs(QStringLiteral("genres"), 7);
        const TaxonomyPostsArgs actor = termArgs(QStringLiteral("actor"), 12);

        // The term is already in the path, so the genre parameter stays 0, while the view shows
        // genre 7 as chosen and locked.
        QTest::newRow("genre term: genre 0, the term shown locked")
            << genres << false << none << qint64(0) << QString() << qint64(0) << "/archive/genres/7"
            << "genre=0&type=&order_by=&imdb=0" << none << qint64(7) << true;
        // The chosen genre 3 is dropped both from the query and from the view; type, sort and
        // rating still pass through.
        QTest::newRow("genre term: another genre still sends 0")
            << genres << true << series << qint64(3) << "imdb_rate" << qint64(8) << "/archive/genres/7"
            << "genre=0&type=series&order_by=imdb_rate&imdb=8" << series << qint64(7) << true;
        // The type travels as its API value, so PostType::movie becomes "movies" in the query
        // while the view keeps the number.
        QTest::newRow("other term: the chosen genre")
            << actor << true << movie << qint64(3) << "date" << qint64(7) << "/archive/actor/12"
            << "genre=3&type=movies&order_by=date&imdb=7" << movie << qint64(3) << false;
        // The comparison is case-sensitive: "Genres" counts as any other taxonomy, so genre 4 is
        // sent and shown.
        QTest::newRow("a taxonomy other than \"genres\" is not locked")
            << termArgs(QStringLiteral("Genres"), 7) << true << none << qint64(4) << QString() << qint64(0)
            << "/archive/Genres/7"
            << "genre=4&type=&order_by=&imdb=0" << none << qint64(4) << false;
        QTest::newRow("archive without types: movies")
            << archiveArgs(QString()) << false << none << qint64(0) << QString() << qint64(0) << "/archive/movies"
            << "genre=0&imdb=0&order_by=&broadcast_status=&dlbox_type=&mini_serial=&free=&is_dubbed=" << none
            << qint64(0) << false;
        // With load() the sort comes from the arguments: "popular" is sent, although the orderBy
        // column is empty.
        QTest::newRow("archive: its types, commas kept, its sort")
            << archiveArgs(QStringLiteral("movies,series"), QStringLiteral("popular")) << false << none << qint64(0)
            << QString() << qint64(0) << "/archive/movies,series"
            << "genre=0&imdb=0&order_by=popular&broadcast_status=&dlbox_type=&mini_serial=&free=&is_dubbed=" << none
            << qint64(0) << false;
        // Choosing series replaces the whole "movies,series" in the path and does not narrow it by
        // a parameter.
        QTest::newRow("archive: a chosen type wins over its types")
            << archiveArgs(QStringLiteral("movies,series")) << true << series << qint64(4) << "release" << qint64(6)
            << "/archive/series"
            << "genre=4&imdb=6&order_by=release&broadcast_status=&dlbox_type=&mini_serial=&free=&is_dubbed=" << series
            << qint64(4) << false;
        QTest::newRow("archive: animation's own api value")
            << archiveArgs(QString()) << true << animation << qint64(0) << QString() << qint64(0)
            << "/archive/animations"
            << "genre=0&imdb=0&order_by=&broadcast_status=&dlbox_type=&mini_serial=&free=&is_dubbed=" << animation
            << qint64(0) << false;
        // NoType passed to changeFilters brings back the types the list was opened with, here
        // "anime", not the movies default.
        QTest::newRow("archive: all types again gives its types back")
            << archiveArgs(QStringLiteral("anime")) << true << none << qint64(0) << QString() << qint64(0)
            << "/archive/anime"
            << "genre=0&imdb=0&order_by=&broadcast_status=&dlbox_type=&mini_serial=&free=&is_dubbed=" << none
            << qint64(0) << false;
        // 9 is no PostType, so it must not reach the path; the view reports NoType as well, so no
        // unknown type appears as chosen.
        QTest::newRow("archive: a type number out of range is all types")
            << archiveArgs(QString()) << true << 9 << qint64(0) << QString() << qint64(0) << "/archive/movies"
            << "genre=0&imdb=0&order_by=&broadcast_status=&dlbox_type=&mini_serial=&free=&is_dubbed=" << none
            << qint64(0) << false;

        // These values belong to the list and not to the user's filters. `isDubbed` is left unset
        // and so stays an empty parameter at the end.
        TaxonomyPostsArgs flags = archiveArgs(QStringLiteral("series"));
        flags.broadcastStatus = QStringLiteral("ongoing,ended");
        flags.dlboxType = QStringLiteral("box");
        flags.miniSerial = QStringLiteral("on");
        flags.free = QStringLiteral("on");
        QTest::newRow("archive: its fixed filters")
            << flags << false << none << qint64(0) << QString() << qint64(0) << "/archive/series"
            << "genre=0&imdb=0&order_by=&broadcast_status=ongoing,ended&dlbox_type=box&mini_serial=on&free=on"
               "&is_dubbed="
            << none << qint64(0) << false;
    }

    void requests()
    {
        QFETCH(TaxonomyPostsArgs, args);
        QFETCH(bool, changeFilters);
        QFETCH(int, type);
        QFETCH(qint64, genre);
        QFETCH(QString, orderBy);
        QFETCH(qint64, imdb);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(int, viewType);
        QFETCH(qint64, viewGenre);
        QFETCH(bool, locked);

        Harness h(args);
        if (changeFilters)
            h.bloc->changeFilters(type, genre, orderBy, imdb);
        else
            h.bloc->load();
        // Exactly one request per call, already recorded when the call returns.
        QCOMPARE(h.fake.calls.size(), 1);
        QCOMPARE(h.fake.last().path, path);
        QCOMPARE(h.fake.last().query, query);
        QCOMPARE(h.fake.last().page, 1);

        // A failed QCOMPARE in here returns from the lambda only: the failure is recorded, but the
        // test function runs on.
        const auto checkView = [&](const TaxonomyPostsFiltersView &view) {
            QCOMPARE(view.typeValue(), viewType);
            QCOMPARE(view.genreId, viewGenre);
            // After load() the sort is the one from the arguments and the rating is 0; after
            // changeFilters both are the values passed in.
            QCOMPARE(view.orderBy, changeFilters ? orderBy : args.orderBy);
            QCOMPARE(view.imdb, changeFilters ? imdb : 0);
            QCOMPARE(view.lockGenre, locked);
        };
        // The new filters have to show while the list is still loading, not just with the answer.
        QVERIFY(h.state().isLoading());
        checkView(h.state().filters);

        // Later pages keep the same values.
        h.fake.last().succeed({1});
        checkView(h.state().filters);
        h.bloc->loadMore();
        QCOMPARE(h.fake.last().path, path);
        QCOMPARE(h.fake.last().query, query);
        // Only the page number moves on, from 1 to 2. Other values here would mix two different
        // lists in one.
        QCOMPARE(h.fake.last().page, 2);
    }

    // A first page replaces the rows, later pages are inserted below them.
    void firstPageReplacesLaterPagesAppend()
    {
        Harness h;
        h.firstPage({1, 2});
        // Two states so far, loading and success; the single reset below covers the load and its
        // first page together.
        QCOMPARE(h.states.size(), 2);
        QVERIFY(h.states.at(0).isLoading());
        QVERIFY(h.state().isSuccess());
        QVERIFY(h.state().hasMore);
        QCOMPARE(idsOf(h.state().posts), Ids({1, 2}));
        QCOMPARE(h.resets->count(), 1);

        h.bloc->loadMore();
        // The rows held stay in place while the next page loads, so the list does not go blank
        // during scrolling.
        QVERIFY(h.state().isLoadingMore());
        QCOMPARE(idsOf(h.state().posts), Ids({1, 2}));
        QCOMPARE(h.fake.last().page, 2);
        h.fake.last().succeed({3, 4});
        QVERIFY(h.state().isSuccess());
        QCOMPARE(idsOf(h.state().posts), Ids({1, 2, 3, 4}));
        QCOMPARE(modelIds(*h.bloc->posts()), Ids({1, 2, 3, 4}));
        // No further reset, which would make a view drop its rows and position. The new page comes
        // as one insert.
        QCOMPARE(h.resets->count(), 1);
        QCOMPARE(h.inserts->count(), 1);
        // rowsInserted carries the parent, the first row and the last row: two posts added below
        // rows 0 and 1 take rows 2 to 3.
        QCOMPARE(h.inserts->last().at(1).toInt(), 2);
        QCOMPARE(h.inserts->last().at(2).toInt(), 3);

        // A reload starts over: one reset to empty, one for the new first page.
        h.bloc->load();
        QVERIFY(h.state().isLoading());
        // The old rows go at once, before the answer, in the state and in the model alike.
        QVERIFY(h.state().posts.isEmpty());
        QCOMPARE(h.bloc->posts()->count(), 0);
        QCOMPARE(h.fake.last().page, 1);
        h.fake.last().succeed({9});
        QCOMPARE(modelIds(*h.bloc->posts()), Ids({9}));
        // Still the insert from before: the reload's page arrived through a reset, although the
        // model was empty at that point.
        QCOMPARE(h.inserts->count(), 1);
    }

    // A success without any list must behave like an empty list, so it has a row of its own.
    void firstPage_data()
    {
        QTest::addColumn<int>("answer"); // 0 empty list, 1 no list at all, 2 failure
        QTest::addColumn<bool>("error");
        QTest::newRow("empty page") << 0 << false;
        QTest::newRow("no list counts as empty") << 1 << false;
        QTest::newRow("failure") << 2 << true;
    }

    // An empty first page ends paging; a failed one shows its message.
    void firstPage()
    {
        QFETCH(int, answer);
        QFETCH(bool, error);
        Harness h;
        h.bloc->load();
        if (answer == 0)
            h.fake.last().succeed({});
        else if (answer == 1)
            h.fake.last().finish(DataSuccess<QList<Post>>());
        else
            h.fake.last().fail(QStringLiteral("خطا در ارتباط"));

        QCOMPARE(h.state().isError(), error);
        QCOMPARE(h.state().isSuccess(), !error);
        QVERIFY(h.state().posts.isEmpty());
        // All three answers leave nothing to page through, the failure included: a failed first
        // page is retried with load(), not by scrolling.
        QVERIFY(!h.state().hasMore);
        QCOMPARE(h.state().message, error ? QStringLiteral("خطا در ارتباط") : QString());
        h.bloc->loadMore();
        // The load-more sends no request and emits no state, so the counts stay at one call and
        // two states.
        QCOMPARE(h.fake.calls.size(), 1);
        QCOMPARE(h.states.size(), 2);
    }

    // The second page's answer, after a first page of 1 and 2.
    void laterPage_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<Ids>("page");
        QTest::addColumn<Ids>("held");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("nextPage"); // the page the next load-more asks for, 0 for none

        // The rule behind these rows: a page that brings at least one id not yet held keeps paging
        // going, and one that brings none ends it.
        QTest::newRow("new posts") << false << Ids{3, 4} << Ids{1, 2, 3, 4} << true << 3;
        // Both ids are known, so this is the end, yet the rows are still appended: 1, 2 becomes 1,
        // 2, 2, 1.
        QTest::newRow("only repeats: kept, and the end") << false << Ids{2, 1} << Ids{1, 2, 2, 1} << false << 0;
        // One new id, 3, is enough to go on, and the repeated 1 and 2 are not filtered out.
        QTest::newRow("one new among repeats") << false << Ids{1, 2, 3} << Ids{1, 2, 1, 2, 3} << true << 3;
        // The length of a page says nothing about the end: one post after a page of two still
        // leads to page 3.
        QTest::newRow("short page goes on") << false << Ids{3} << Ids{1, 2, 3} << true << 3;
        QTest::newRow("empty page ends") << false << Ids{} << Ids{1, 2} << false << 0;
        // The page number moves on only with a success, so after the failure page 2 is asked for
        // once more.
        QTest::newRow("failure keeps the list, same page again") << true << Ids{} << Ids{1, 2} << true << 2;
    }

    void laterPage()
    {
        QFETCH(bool, fails);
        QFETCH(Ids, page);
        QFETCH(Ids, held);
        QFETCH(bool, hasMore);
        QFETCH(int, nextPage);

        Harness h;
        h.firstPage({1, 2});
        h.bloc->loadMore();
        if (fails)
            h.fake.last().fail(QStringLiteral("خطا"));
        else
            h.fake.last().succeed(page);

        // A failed later page does not become an error state and leaves no message; the posts
        // already shown matter more than the page that did not come.
        QVERIFY(h.state().isSuccess());
        QVERIFY(h.state().message.isEmpty());
        QCOMPARE(idsOf(h.state().posts), held);
        QCOMPARE(modelIds(*h.bloc->posts()), held);
        QCOMPARE(h.state().hasMore, hasMore);
        // Still the reset of the first page, also after a failure: a later page never rebuilds the
        // list.
        QCOMPARE(h.resets->count(), 1);

        // Counted before the call, so the check below is about this load-more alone.
        const qsizetype callsBefore = h.fake.calls.size();
        h.bloc->loadMore();
        if (nextPage == 0) {
            QCOMPARE(h.fake.calls.size(), callsBefore);
            QVERIFY(h.state().isSuccess());
        } else {
            QCOMPARE(h.fake.calls.size(), callsBefore + 1);
            QCOMPARE(h.fake.last().page, nextPage);
        }
    }

    // Pages after a failure: page 3 fails, and the next load-more asks for page 3 again.
    void failedThirdPage()
    {
        // Takes the page number past 2: a failure has to leave it at 3, neither going back to an
        // earlier page, which would repeat posts, nor skipping to 4.
        Harness h;
        h.firstPage({1, 2});
        h.bloc->loadMore();
        h.fake.last().succeed({3, 4});
        h.bloc->loadMore();
        QCOMPARE(h.fake.last().page, 3);
        h.fake.last().fail(QStringLiteral("خطا"));
        QVERIFY(h.state().isSuccess());
        QVERIFY(h.state().hasMore);
        QCOMPARE(idsOf(h.state().posts), Ids({1, 2, 3, 4}));
        h.bloc->loadMore();
        QCOMPARE(h.fake.last().page, 3);
        // The retried page lands below the rows held, just as if it had come the first time.
        h.fake.last().succeed({5});
        QCOMPARE(idsOf(h.state().posts), Ids({1, 2, 3, 4, 5}));
    }

    void loadMoreIgnored_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("before any load") << "initial";
        QTest::newRow("while the first page loads") << "loading";
        QTest::newRow("while a later page loads") << "loadingMore";
        QTest::newRow("at the end") << "end";
        QTest::newRow("after a failed first page") << "error";
    }

    void loadMoreIgnored()
    {
        QFETCH(QString, situation);
        Harness h;
        // "initial" matches no branch, so that case runs on a controller that was never loaded.
        if (situation == QLatin1String("loading")) {
            h.bloc->load();
        } else if (situation == QLatin1String("loadingMore")) {
            h.firstPage({1});
            h.bloc->loadMore();
        } else if (situation == QLatin1String("end")) {
            h.firstPage({});
        } else if (situation == QLatin1String("error")) {
            h.bloc->load();
            h.fake.last().fail(QStringLiteral("خطا"));
        }
        const qsizetype calls = h.fake.calls.size();
        const qsizetype states = h.states.size();
        // Called twice, since an ignored call must also change nothing that would let the next one
        // through.
        h.bloc->loadMore();
        h.bloc->loadMore();
        QCOMPARE(h.fake.calls.size(), calls);
        QCOMPARE(h.states.size(), states);
    }

    // A filter change or reload while an older page is pending: the older answer, whenever
    // it arrives, changes nothing, and paging goes on from the new first page.
    void staleAnswersDropped_data()
    {
        // The three flags choose which request goes stale, whether its answer comes before or
        // after the new one, and whether that answer is a failure.
        QTest::addColumn<bool>("oldIsLaterPage");
        QTest::addColumn<bool>("oldArrivesLast");
        QTest::addColumn<bool>("oldFails");
        QTest::newRow("old first page, arriving last") << false << true << false;
        QTest::newRow("old first page, arriving first") << false << false << false;
        QTest::newRow("old first page fails, arriving first") << false << false << true;
        QTest::newRow("old later page, arriving last") << true << true << false;
        QTest::newRow("old later page, arriving first") << true << false << false;
        QTest::newRow("old later page fails, arriving last") << true << true << true;
    }

    void staleAnswersDropped()
    {
        QFETCH(bool, oldIsLaterPage);
        QFETCH(bool, oldArrivesLast);
        QFETCH(bool, oldFails);

        Harness h(archiveArgs(QString()));
        h.bloc->load();
        if (oldIsLaterPage) {
            h.fake.last().succeed({1, 2});
            h.bloc->loadMore();
        }
        // Held by a pointer of its own, because `calls.last()` means the newer request after the
        // filter change.
        const std::shared_ptr<PendingPage> old = h.fake.calls.last();
        // The new request goes out at once, without waiting for the older one, so two are open at
        // the same time.
        h.bloc->changeFilters(int(PostType::series), 0, QString(), 0);
        const std::shared_ptr<PendingPage> current = h.fake.calls.last();
        QCOMPARE(current->path, QStringLiteral("/archive/series"));
        QCOMPARE(current->page, 1);

        // The old answer must emit no state at all, not even one with equal content. Its ids 3 and
        // 4 differ from the new page's 5 and 6, so a mix-up would also show in the rows.
        const auto answerOld = [&] {
            const qsizetype states = h.states.size();
            if (oldFails)
                old->fail(QStringLiteral("خطا"));
            else
                old->succeed({3, 4});
            QCOMPARE(h.states.size(), states);
        };
        if (!oldArrivesLast) {
            answerOld();
            // The old answer must not end the loading of the new list, which is still waiting for
            // its own.
            QVERIFY(h.state().isLoading());
            // Still the new first page only: nothing else goes out.
            h.bloc->loadMore();
            QCOMPARE(h.fake.calls.last(), current);
        }
        current->succeed({5, 6});
        if (oldArrivesLast)
            answerOld();

        QVERIFY(h.state().isSuccess());
        QCOMPARE(idsOf(h.state().posts), Ids({5, 6}));
        QCOMPARE(modelIds(*h.bloc->posts()), Ids({5, 6}));
        QCOMPARE(h.state().filters.typeValue(), int(PostType::series));
        h.bloc->loadMore();
        QCOMPARE(h.fake.last().path, QStringLiteral("/archive/series"));
        // The page number belongs to the new list: after its first page comes page 2, also where a
        // later page of the old list was pending.
        QCOMPARE(h.fake.last().page, 2);
    }

    // A reload with the same filters while one is pending: only the newest answer counts.
    void repeatedFilterChange()
    {
        Harness h;
        h.bloc->changeFilters(TaxonomyPostsBloc::NoType, 0, QString(), 0);
        h.bloc->changeFilters(TaxonomyPostsBloc::NoType, 0, QString(), 0);
        // Equal filters are not merged into the pending request; each call sends its own.
        QCOMPARE(h.fake.calls.size(), 2);
        // Answered in reverse: the newer request first, then the older one, whose post 1 must not
        // replace post 2.
        h.fake.calls.at(1)->succeed({2});
        h.fake.calls.at(0)->succeed({1});
        QCOMPARE(idsOf(h.state().posts), Ids({2}));
    }

    // Each way of ending is paired with a pending first page and a pending later page.
    void closedControllerEmitsNothing_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<bool>("laterPage");
        QTest::newRow("closed, first page pending") << false << false;
        QTest::newRow("closed, later page pending") << false << true;
        QTest::newRow("destroyed, first page pending") << true << false;
        QTest::newRow("destroyed, later page pending") << true << true;
    }

    void closedControllerEmitsNothing()
    {
        QFETCH(bool, destroy);
        QFETCH(bool, laterPage);
        Harness h;
        h.bloc->load();
        if (laterPage) {
            h.fake.last().succeed({1});
            h.bloc->loadMore();
        }
        const std::shared_ptr<PendingPage> pending = h.fake.calls.last();
        // Taken before the controller ends, as neither its state nor its model can be read once it
        // is destroyed.
        const qsizetype states = h.states.size();
        const int rows = h.bloc->posts()->count();
        if (destroy) {
            // The spies watch the model the controller provides, so they are dropped before it.
            h.resets.reset();
            h.inserts.reset();
            h.bloc.reset();
        } else {
            h.bloc->close();
        }
        // The test's own pointer keeps the request alive, so the answer can arrive after the
        // controller ended; it has to find nothing to resume.
        pending->succeed({7, 8});
        QCOMPARE(h.states.size(), states);
        if (!destroy) {
            QCOMPARE(h.bloc->posts()->count(), rows);
            h.bloc->load();
            // A load after close() is ignored: the last request recorded is still the old one.
            QCOMPARE(h.fake.calls.last(), pending);
        }
    }

    // The two routes build the taxonomy page over a fresh controller from the registry.
    void routesBuildThePage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("taxonomy");
        QTest::addColumn<QString>("postTypes");
        // Extras arrive as loose values, with the id as text, and the route turns them into
        // TaxonomyPostsArgs.
        QVariantMap term{{QStringLiteral("taxonomy"), QStringLiteral("genres")},
                         {QStringLiteral("id"), QStringLiteral("12")},
                         {QStringLiteral("title"), QStringLiteral("درام")}};
        QVariantMap archive{{QStringLiteral("postTypes"), QStringLiteral("series")},
                            {QStringLiteral("title"), QStringLiteral("سریال")}};
        QTest::newRow("/taxonomy-posts") << "/taxonomy-posts" << QVariant(term) << "درام"
                                         << "genres"
                                         << "";
        QTest::newRow("/post-type-archive") << "/post-type-archive" << QVariant(archive) << "سریال"
                                            << ""
                                            << "series";
        // Without extras the route still builds a page, with a default title and the "genres"
        // taxonomy.
        QTest::newRow("/taxonomy-posts, nothing") << "/taxonomy-posts" << QVariant() << "آرشیو"
                                                  << "genres"
                                                  << "";
    }

    void routesBuildThePage()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, extra);
        QFETCH(QString, title);
        QFETCH(QString, taxonomy);
        QFETCH(QString, postTypes);

        FakeFetch fake;
        Locator registry;
        int made = 0;
        // Captures the fake and the counter by reference; both are declared before the router, so
        // they outlive the controllers it holds.
        registry.makeTaxonomyPostsBloc = [&](const TaxonomyPostsArgs &args) {
            ++made;
            return std::make_unique<TaxonomyPostsBloc>(fake.fetch(), args);
        };
        Router router(velmoraRoutes(registry));
        router.start();
        router.go(path, extra);
        RouteEntry *entry = router.shell()->top();
        QVERIFY(entry);
        QCOMPARE(entry->page(), Routes::modulePage("screen/taxonomy_posts/TaxonomyPostsScreen.qml"));
        QCOMPARE(entry->props().value(QStringLiteral("title")).toString(), title);
        auto *bloc = qobject_cast<TaxonomyPostsBloc *>(entry->controller());
        QVERIFY(bloc);
        // Building the entry asks the registry once. A second controller would split the page's
        // state between two objects.
        QCOMPARE(made, 1);
        QCOMPARE(bloc->args().taxonomy, taxonomy);
        QCOMPARE(bloc->args().postTypes, postTypes);
        QCOMPARE(bloc->args().title, title);
        // The page loads it, not the route.
        QVERIFY(bloc->state().isInitial());
        QVERIFY(fake.calls.isEmpty());
    }

    // The page sends the first load once when it opens and shows the controller's rows.
    void pageLoadsOnOpen()
    {
        Harness h(termArgs(QStringLiteral("genres"), 7));
        QQmlEngine engine;
        // The module's files sit in the program's resources, so the engine needs this import path
        // to find them.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, Routes::modulePage("screen/taxonomy_posts/TaxonomyPostsScreen.qml"));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // Declared after the harness and the engine, so the page is destroyed first, while the
        // controller it is bound to still exists.
        std::unique_ptr<QObject> page(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject *>(h.bloc.get()))},
             {QStringLiteral("title"), QStringLiteral("درام")}}));
        QVERIFY2(page, qPrintable(component.errorString()));
        // One request already stands when creation returns, without a window or any user action.
        QCOMPARE(h.fake.calls.size(), 1);
        QCOMPARE(h.fake.last().page, 1);
        h.fake.last().succeed({1, 2, 3});
        auto *grid = page->findChild<QObject *>(QStringLiteral("taxonomyGrid"));
        QVERIFY(grid);
        // Waits, because the grid may take the new rows into its count a little later than the
        // model does.
        QTRY_COMPARE(grid->property("count").toInt(), 3);
    }
};

// Provides the application object, which the event rounds in PendingPage::finish and the QML page
// depend on.
QTEST_MAIN(TestTaxonomyPostsBloc)
#include "test_taxonomy_posts_bloc.moc"
