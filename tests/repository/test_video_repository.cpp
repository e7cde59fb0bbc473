// VideoRepository over the fake HTTPS service and a watch database in a temporary folder:
// the contract of every call, the home sections in TempDb, the search's cancel token, the
// watch records and the play-status catch-up.
#include "contract_table.h"

#include <QSignalSpy>
#include <sqlite3.h>

using namespace std::chrono_literals;

namespace {

// The fixed prefix keeps an empty list visible in the outcome: no posts gives "ok: posts ", while
// ids 3 and 1 give "ok: posts 3,1". Ids are joined in list order, so a reordered answer fails the
// comparison.
QString postIds(const QList<Post> &posts) { return QStringLiteral("posts ") + joined(posts, &Post::id); }

// Turns a repository call that yields posts into a table entry, so a row states just the call and
// its expected text. The returned lambda is itself a coroutine: its captured call lives in the
// closure object, not in the coroutine frame, so the ContractCall must outlive the task it hands
// out.
ContractCall postsCall(std::function<QCoro::Task<DataState<QList<Post>>>(VideoRepository &)> call)
{
    return [call](RepositoryFixture &f) -> QCoro::Task<QString> {
        const DataState<QList<Post>> state = co_await call(*f.video);
        co_return describeState(state, postIds);
    };
}

// The counterpart of postsCall for calls without a payload. A success reads "ok: none" in the
// expected column, whatever JSON the service put in its result. The same lifetime rule holds for
// the captured call.
ContractCall nothingCall(std::function<QCoro::Task<DataState<NoData>>(VideoRepository &)> call)
{
    return [call](RepositoryFixture &f) -> QCoro::Task<QString> {
        const DataState<NoData> state = co_await call(*f.video);
        co_return describeNothing(state);
    };
}

// The ids run 3, 1 so that "posts 3,1" proves the service's order is kept and not sorted. Each
// object lacks a field the other has, so decoding must also accept posts with missing keys.
const QByteArray twoPosts = R"([{"id":3,"title":"a"},{"id":1,"imdb_rate":7.5}])";

// A film is stored under season -1 and episode -1, which keeps it apart from the first episode of
// a series at 0, 0. Position and duration are in milliseconds, as the catch-up tests below show by
// dividing them by 1000.
WatchData filmRow(qint64 id, qint64 time, qint64 duration)
{
    WatchData row;
    row.id = id;
    row.season = -1;
    row.episode = -1;
    row.time = time;
    row.duration = duration;
    row.quality = QStringLiteral("720p");
    row.qualityCode = QStringLiteral("q720");
    return row;
}

// Season and episode are 0-based here: 0, 0 is the first episode of the first season. Passing -1,
// -1 gives a film's key again, which the film rows of the catch-up table rely on.
WatchData episodeRow(qint64 id, int season, int episode, qint64 time, qint64 duration)
{
    WatchData row = filmRow(id, time, duration);
    row.season = season;
    row.episode = episode;
    row.type = MovieType::dubbed;
    return row;
}

// The form of one play-status upload, as "post_id,season_id,episode_id,current_time,duration".
QString playStatusOf(const FakeRequest &request)
{
    QStringList values;
    // Values are taken in the order the parts were sent, so a comparison with the joined text also
    // fixes the field order. The field names are left out here; the two play-status rows of the
    // contract table check those.
    for (const FakePart &part : request.parts())
        values.append(QString::fromUtf8(part.data));
    return values.join(QLatin1Char(','));
}

} // namespace

// Tests the repository through a fixture that supplies the fake service, the database and a
// settable clock. Qt Test calls init and cleanup around every test function and around every row
// of a data-driven one, so requests and stored rows do not carry over. Functions ending in _data
// fill the table for the test of the same name. The watch tests save through the repository and
// often check through the DAO, so that a wrong read in the repository cannot hide a wrong write.
class TestVideoRepository : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> harness;

    // Reads through the DAO, past the repository. The tests use it in two ways: to see which rows
    // still wait for upload, and to count rows, since a duplicate that was just saved would show
    // up here as well.
    QList<WatchData> unsent() { return await(harness->db->watchDao()->getUnsavedRemotelyData()); }
    // A missing row becomes a default WatchData plus a warning, because dereferencing the empty
    // optional would be undefined behaviour. The caller's next comparison then fails and the
    // warning tells why.
    WatchData stored(qint64 id, int season, int episode)
    {
        const std::optional<WatchData> row = await(harness->db->watchDao()->getData(id, season, episode));
        if (!row)
            qWarning("no stored row");
        return row.value_or(WatchData());
    }

private slots:
    void init() { harness = std::make_unique<RepositoryFixture>(); }
    // Destroys the fixture before the next init builds one. Without this, the assignment in init
    // would construct the new fixture while the old one was still alive.
    void cleanup() { harness.reset(); }

    // ---- the contract of every remote call -------------------------------------------------

    void contract_data()
    {
        // The columns must exist before the first row is added. Every row then gives, in this
        // order: the call, the JSON the service returns as result, the HTTP method, the path, the
        // query, the form fields, the JSON body and the described outcome.
        contractColumns();
        const QStringList noForm;
        const QByteArray noJson;

        // The service sends two sections but one has an unknown type, which is dropped without
        // failing the call: 1 section comes back. The TempDb count is read after the call has
        // finished and shows that the same filtered list was stored there.
        QTest::newRow("home sections") << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
            const auto state = co_await f.video->getHomeSections();
            co_return describeState(state, [](const QList<HomeSection> &sections) {
                return QStringLiteral("%1 sections, %2 in TempDb")
                    .arg(sections.size())
                    .arg(TempDb::homeSections().size());
            });
        }) << QByteArray(R"([{"type":"genres","name":"g"},{"type":"unknown"}])")
                                       << QByteArray("GET") << QByteArray("/home/sections") << QByteArray() << noForm
                                       << noJson << QStringLiteral("ok: 1 sections, 1 in TempDb");
        // A single object where a list belongs must end as an error that names both shapes, not as
        // an empty list or a list of one.
        QTest::newRow("home sections must be a list") << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
            const auto state = co_await f.video->getHomeSections();
            co_return describeState(state, [](const QList<HomeSection> &s) { return QString::number(s.size()); });
        }) << QByteArray(R"({"type":"genres"})") << QByteArray("GET")
                                                      << QByteArray("/home/sections") << QByteArray() << noForm
                                                      << noJson
                                                      << QStringLiteral("error: result: expected list, found object");
        // The numbers differ so that swapped arguments show: 12 is the term in the path, 3 the
        // genre, 7 the minimum in imdb and 2 the page. The text "imdb" goes to order_by and must
        // not be confused with the imdb key.
        QTest::newRow("taxonomy archive") << postsCall([](VideoRepository &r) {
            return r.getPostWithTaxonomy(QStringLiteral("genres"), 12, 3, QStringLiteral("movie"),
                                         QStringLiteral("imdb"), 7, 2);
        }) << twoPosts << QByteArray("GET")
                                          << QByteArray("/archive/genres/12")
                                          << QByteArray("genre=3&type=movie&order_by=imdb&imdb=7&page=2") << noForm
                                          << noJson << QStringLiteral("ok: posts 3,1");
        // The slash becomes %2F and the question mark %3F, so the name can neither open another
        // path segment nor start the query. The space becomes %20 and the Persian letter its two
        // UTF-8 bytes, %D8%AC. Null texts and zeros are still sent as keys.
        QTest::newRow("taxonomy is one encoded segment") << postsCall([](VideoRepository &r) {
            return r.getPostWithTaxonomy(QStringLiteral("a b/ج?x"), 0, 0, QString(), QString(), 0, 1);
        }) << QByteArray("[]") << QByteArray("GET") << QByteArray("/archive/a%20b%2F%D8%AC%3Fx/0")
                                                         << QByteArray("genre=0&type=&order_by=&imdb=0&page=1")
                                                         << noForm << noJson << QStringLiteral("ok: posts ");
        // The last three flags are passed as dubbed, free, mini serial but appear in the query as
        // mini_serial, free, is_dubbed. Their values d, f and m make a mix-up visible. The comma
        // between the two types stays unencoded in the path.
        QTest::newRow("archive: nine keys, flags in query order")
            << postsCall([](VideoRepository &r) {
                   return r.getPosts(QStringLiteral("movies,series"), 4, 8, QStringLiteral("new"), QString(),
                                     QStringLiteral("dl"), QStringLiteral("d"), QStringLiteral("f"),
                                     QStringLiteral("m"), 1);
               })
            << twoPosts << QByteArray("GET") << QByteArray("/archive/movies,series")
            << QByteArray("genre=4&imdb=8&order_by=new&broadcast_status=&dlbox_type=dl&mini_serial=m&free=f"
                          "&is_dubbed=d&page=1")
            << noForm << noJson << QStringLiteral("ok: posts 3,1");
        // A null text does not drop its key: the query keeps the same nine keys, with nothing
        // after the equals sign, and the numbers are sent as 0.
        QTest::newRow("archive: empty flags still sent")
            << postsCall([](VideoRepository &r) {
                   return r.getPosts(QStringLiteral("series"), 0, 0, QString(), QString(), QString(), QString(),
                                     QString(), QString(), 3);
               })
            << QByteArray("[]") << QByteArray("GET") << QByteArray("/archive/series")
            << QByteArray("genre=0&imdb=0&order_by=&broadcast_status=&dlbox_type=&mini_serial=&free=&is_dubbed=&page=3")
            << noForm << noJson << QStringLiteral("ok: posts ");
        QTest::newRow("top 250 movies") << postsCall([](VideoRepository &r) { return r.getTop250Movies(); }) << twoPosts
                                        << QByteArray("GET") << QByteArray("/top-250-movies") << QByteArray() << noForm
                                        << noJson << QStringLiteral("ok: posts 3,1");
        QTest::newRow("top 250 series") << postsCall([](VideoRepository &r) { return r.getTop250Series(); }) << twoPosts
                                        << QByteArray("GET") << QByteArray("/top-250-series") << QByteArray() << noForm
                                        << noJson << QStringLiteral("ok: posts 3,1");
        // The percentage arrives as quoted text, "40.5", and must still be decoded. In the format
        // string the last percent sign has no digit after it, so arg() leaves it in place and the
        // outcome ends in "40.5%".
        QTest::newRow("recently viewed") << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
            const auto state = co_await f.video->getRecentlyViewed(2);
            co_return describeState(state, [](const QList<PlayStatus> &list) {
                return QStringLiteral("post %1 at %2%").arg(list.at(0).post.id).arg(list.at(0).watchPercentage);
            });
        }) << QByteArray(R"([{"id":5,"remaining_time":10,"watch_percentage":"40.5"}])")
                                         << QByteArray("GET") << QByteArray("/recently_viewed") << QByteArray("page=2")
                                         << noForm << noJson << QStringLiteral("ok: post 5 at 40.5%");
        // The request uses the DELETE method and also repeats it as method=delete in the query. Id
        // 0 goes into the path like any other id, and the [1] in the answer is ignored.
        QTest::newRow("delete recently viewed, 0 clears all")
            << nothingCall([](VideoRepository &r) { return r.deleteRecentlyViewed(0); }) << QByteArray("[1]")
            << QByteArray("DELETE") << QByteArray("/recently_viewed/0/delete") << QByteArray("method=delete") << noForm
            << noJson << QStringLiteral("ok: none");
        QTest::newRow("list posts") << postsCall([](VideoRepository &r) { return r.getListPosts(9, 2); }) << twoPosts
                                    << QByteArray("GET") << QByteArray("/lists/9/posts") << QByteArray("page=2")
                                    << noForm << noJson << QStringLiteral("ok: posts 3,1");
        // The plus sign, ampersand and equals sign in the text are encoded as %2B, %26 and %3D.
        // Left raw, "&c=d" would become a parameter of its own and the plus could be read as a
        // space. Filters that are not given still go out, as 0 or empty.
        QTest::newRow("search: defaults, the text one value")
            << postsCall([](VideoRepository &r) { return r.search(QStringLiteral("a+b &c=d"), CancelToken(), 1); })
            << twoPosts << QByteArray("GET") << QByteArray("/advanced_search")
            << QByteArray("s=a%2Bb%20%26c%3Dd&type=&genre_id=0&imdb=0&orderby=&country=0&language=0&age_rate="
                          "&network=0&actor=&director=&is_dubbed=&year_from=0&year_to=0&page=1")
            << noForm << noJson << QStringLiteral("ok: posts 3,1");
        // Every filter set here has a value that can be recognised in the query. A true isDubbed
        // is sent as "on", and the plus of "+13" as %2B so that it is not read as a space. The
        // network key is not set by this test and stays 0.
        QTest::newRow("search: every filter")
            << postsCall([](VideoRepository &r) {
                   AdvancedSearchFilters filters;
                   filters.actor = QStringLiteral("رضا");
                   filters.ageRate = QStringLiteral("+13");
                   filters.country = 2;
                   filters.director = QStringLiteral("d");
                   filters.genreId = 5;
                   filters.imdb = 7;
                   filters.isDubbed = true;
                   filters.language = 3;
                   filters.orderBy = QStringLiteral("year");
                   filters.type = QStringLiteral("movie");
                   filters.yearFrom = 1990;
                   filters.yearTo = 2020;
                   return r.search(QString(), CancelToken(), 4, filters);
               })
            << QByteArray("[]") << QByteArray("GET") << QByteArray("/advanced_search")
            << QByteArray("s=&type=movie&genre_id=5&imdb=7&orderby=year&country=2&language=3&age_rate=%2B13"
                          "&network=0&actor=%D8%B1%D8%B6%D8%A7&director=d&is_dubbed=on&year_from=1990&year_to=2020"
                          "&page=4")
            << noForm << noJson << QStringLiteral("ok: posts ");
        // The action is the last path segment and the POST carries neither form nor JSON. A null
        // result counts as success, since the call has no payload to decode.
        QTest::newRow("watchlist add, no body")
            << nothingCall([](VideoRepository &r) { return r.updateWatchList(5, QStringLiteral("add")); })
            << QByteArray("null") << QByteArray("POST") << QByteArray("/watchlist/5/add") << QByteArray() << noForm
            << noJson << QStringLiteral("ok: none");
        QTest::newRow("watchlist remove")
            << nothingCall([](VideoRepository &r) { return r.updateWatchList(6, QStringLiteral("remove")); })
            << QByteArray("null") << QByteArray("POST") << QByteArray("/watchlist/6/remove") << QByteArray() << noForm
            << noJson << QStringLiteral("ok: none");
        QTest::newRow("watchlist") << postsCall([](VideoRepository &r) { return r.getWatchList(2); }) << twoPosts
                                   << QByteArray("GET") << QByteArray("/watchlist/list") << QByteArray("page=2")
                                   << noForm << noJson << QStringLiteral("ok: posts 3,1");
        // Season and episode go out exactly as passed, 2 and 7. This differs from the play-status
        // upload further down, which adds one to both, so the two calls must not share a
        // conversion.
        QTest::newRow("watch status") << nothingCall([](VideoRepository &r) {
            return r.saveWatchStatus(5, QStringLiteral("watching"), 2, 7);
        }) << QByteArray("{}") << QByteArray("POST")
                                      << QByteArray("/post/5/save-watch-status") << QByteArray()
                                      << QStringList{QStringLiteral("watch_status=watching"),
                                                     QStringLiteral("season_id=2"), QStringLiteral("episode_id=7")}
                                      << noJson << QStringLiteral("ok: none");
        // The vote is sent as a GET with the choice as the last path segment. The percentage 75.0
        // is printed as 75 because arg() formats a double without trailing zeros.
        QTest::newRow("like") << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
            const auto state = co_await f.video->likePost(5, QStringLiteral("dislike"));
            co_return describeState(state, [](const LikeInfo &like) {
                return QStringLiteral("%1/%2 %3").arg(like.likes).arg(like.dislikes).arg(like.likePercent);
            });
        }) << QByteArray(R"({"likes":3,"dislikes":1,"like_percent":75.0})")
                              << QByteArray("GET") << QByteArray("/like_dislike/post/5/dislike") << QByteArray()
                              << noForm << noJson << QStringLiteral("ok: 3/1 75");
        // Comment ids are texts in the JSON. The second comment names the first as its parent, yet
        // both appear side by side in the list: a page is returned flat, not nested.
        QTest::newRow("comments") << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
            const auto state = co_await f.video->getComments(5, 3);
            co_return describeState(state, [](const QList<Comment> &list) {
                return QStringLiteral("comments ") + joined(list, &Comment::id);
            });
        }) << QByteArray(R"([{"id":"11","content":"x"},{"id":"12","parent_id":"11"}])")
                                  << QByteArray("GET") << QByteArray("/post/5/comments") << QByteArray("page=3")
                                  << noForm << noJson << QStringLiteral("ok: comments 11,12");
        // The quotes and the Persian text must reach the form unchanged, without escaping. The
        // caller gives just the post and the text; the repository adds spoil_comment and
        // comment_id, both 0.
        QTest::newRow("add comment") << nothingCall([](VideoRepository &r) {
            return r.addComment(5, QStringLiteral("سلام \"خوب\""));
        }) << QByteArray("null") << QByteArray("POST")
                                     << QByteArray("/comment/5/add") << QByteArray()
                                     << QStringList{QStringLiteral("comment=سلام \"خوب\""),
                                                    QStringLiteral("spoil_comment=0"), QStringLiteral("comment_id=0")}
                                     << noJson << QStringLiteral("ok: none");
        QTest::newRow("details") << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
            const auto state = co_await f.video->getPostDetails(101);
            co_return describeState(state, [](const PostDetails &details) {
                return QString::number(details.id) + QLatin1Char(' ') + details.title;
            });
        }) << fixture(QStringLiteral("post_details_movie.json"))
                                 << QByteArray("GET") << QByteArray("/post/101") << QByteArray() << noForm << noJson
                                 << QStringLiteral("ok: 101 The Silent Orchard");
        // The mirror of the list check: an empty list must not pass for a post with default
        // values.
        QTest::newRow("details must be an object") << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
            const auto state = co_await f.video->getPostDetails(1);
            co_return describeState(state, [](const PostDetails &d) { return QString::number(d.id); });
        }) << QByteArray("[]") << QByteArray("GET") << QByteArray("/post/1")
                                                   << QByteArray() << noForm << noJson
                                                   << QStringLiteral("error: result: expected object, found list");
        // The film's -1, -1 becomes 0, 0 on the wire, which is the same plus-one step that
        // episodes get. Position and duration are passed on unchanged, so this call expects
        // seconds. The outcome "done" just says that the task ended; the form is what the row
        // checks.
        QTest::newRow("play status of a film: 0 and 0")
            << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
                   co_await f.video->saveWatchStatusRemotely(5, -1, -1, 95, 5400);
                   co_return QStringLiteral("done");
               })
            << QByteArray("null") << QByteArray("POST") << QByteArray("/save-play-status-data") << QByteArray()
            << QStringList{QStringLiteral("post_id=5"), QStringLiteral("season_id=0"), QStringLiteral("episode_id=0"),
                           QStringLiteral("current_time=95"), QStringLiteral("duration=5400")}
            << noJson << QStringLiteral("done");
        // Stored season 1, episode 4 is sent as season 2, episode 5. Together with the film row
        // this keeps 0 free for "no season", so a first episode, sent as 1, 1, cannot be taken for
        // a film.
        QTest::newRow("play status of an episode: 1-based")
            << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
                   co_await f.video->saveWatchStatusRemotely(7, 1, 4, 61, 1500);
                   co_return QStringLiteral("done");
               })
            << QByteArray("null") << QByteArray("POST") << QByteArray("/save-play-status-data") << QByteArray()
            << QStringList{QStringLiteral("post_id=7"), QStringLiteral("season_id=2"), QStringLiteral("episode_id=5"),
                           QStringLiteral("current_time=61"), QStringLiteral("duration=1500")}
            << noJson << QStringLiteral("done");
    }

    // The single test body for the whole table above. The fixture is new for each row, so the
    // requests checked belong to that row's call alone.
    void contract() { checkContract(*harness); }

    void failureCarriesMessage()
    {
        // The refusal's own text must come through word for word, not be replaced by the general
        // error message that the refused segments below produce.
        harness->api->setFallback([](const FakeRequest &) { return refusal("نیست"); });
        const DataState<QList<Post>> state = await(harness->video->getWatchList(1));
        QVERIFY(state.isError());
        QCOMPARE(state.message(), QStringLiteral("نیست"));
    }

    // A taxonomy or archive type that names no path segment is refused before it is sent.
    void archiveSegmentRefused_data()
    {
        QTest::addColumn<bool>("archiveForm");
        QTest::addColumn<QString>("value");
        // Both calls that put a text into the archive path are tested with the same five values,
        // which makes ten rows. The form name in the row title tells the two apart in a failure.
        for (const bool archive : {false, true}) {
            const char *form = archive ? "archive" : "taxonomy";
            QTest::addRow("%s empty", form) << archive << QString();
            QTest::addRow("%s blank", form) << archive << QStringLiteral("  ");
            QTest::addRow("%s dot", form) << archive << QStringLiteral(".");
            // Dot segments are resolved away in a URL, so "/archive/.." would address a different
            // endpoint. Percent-encoding is no help here, because a dot needs no encoding; the
            // value has to be refused.
            QTest::addRow("%s dot-dot", form) << archive << QStringLiteral("..");
            // Blanks around the dots must not get the value past the check.
            QTest::addRow("%s dot-dot with blanks", form) << archive << QStringLiteral(" .. ");
        }
    }

    void archiveSegmentRefused()
    {
        QFETCH(bool, archiveForm);
        QFETCH(QString, value);
        // The service would answer with success, so a request that slipped out would turn the
        // state into a success and fail the test. The error can therefore only come from the
        // repository itself.
        harness->api->setFallback([](const FakeRequest &) { return FakeAnswer::result("[]"); });
        const DataState<QList<Post>> state =
            archiveForm ? await(harness->video->getPosts(value, 0, 0, QString(), QString(), QString(), QString(),
                                                         QString(), QString(), 1))
                        : await(harness->video->getPostWithTaxonomy(value, 7, 0, QString(), QString(), 0, 1));
        QVERIFY(state.isError());
        QCOMPARE(state.message(), QStringLiteral("خطایی رخ داده است"));
        // A connection could still be on its way when the call returns. The short wait gives it
        // time to arrive before the count is compared with 0.
        QTest::qWait(20);
        QCOMPARE(harness->api->connectionCount(), 0);
    }

    // ---- home sections in TempDb -----------------------------------------------------------

    void homeSectionsReplaceTempDb_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("sectionsAfter"); // TempDb.homeSections, one section before
        QTest::addColumn<int>("notifications");
        // One section is stored beforehand. A successful empty answer replaces it, leaving 0
        // sections and one notification; the failing rows keep the 1 section and notify nobody, so
        // a failed refresh does not empty the home page.
        QTest::newRow("empty list") << QByteArray(R"({"status":true,"result":[]})") << true << 0 << 1;
        // An answer without the result key is read as an empty list, unlike the last row, where a
        // result of the wrong shape is an error.
        QTest::newRow("no result: an empty list") << QByteArray(R"({"status":true})") << true << 0 << 1;
        QTest::newRow("status false") << QByteArray(R"({"status":false,"message":"x"})") << false << 1 << 0;
        QTest::newRow("wrong shape") << QByteArray(R"({"status":true,"result":{}})") << false << 1 << 0;
    }

    void homeSectionsReplaceTempDb()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        QFETCH(int, sectionsAfter);
        QFETCH(int, notifications);
        // The starting section is set before the spy exists, so its own change signal is not
        // counted among the notifications.
        TempDb::setHomeSections({HomeSection(GenresSection{QStringLiteral("g")})});
        QSignalSpy changed(TempDb::instance(), &TempDb::homeSectionsChanged);
        harness->api->on("GET", QStringLiteral("/home/sections"), FakeAnswer::json(200, answer));
        const DataState<QList<HomeSection>> state = await(harness->video->getHomeSections());
        QCOMPARE(state.isSuccess(), success);
        // The data may be read only on success; a failed state has none to point to.
        if (success)
            QCOMPARE(state.data()->size(), 0);
        QCOMPARE(TempDb::homeSections().size(), sectionsAfter);
        QCOMPARE(changed.size(), notifications);
    }

    // ---- the search's cancel token ------------------------------------------------------------

    void cancelledSearchEndsAsError()
    {
        // The service holds the request open, so the search is still waiting when the token is
        // cancelled and cannot end with a normal answer first.
        harness->api->on("GET", QStringLiteral("/advanced_search"), FakeAnswer::noAnswer());
        CancelToken token;
        // A QCoro task starts running when it is called, not when it is awaited. The request is
        // therefore already on its way here, and the test can act on the token before it collects
        // the result.
        QCoro::Task<DataState<QList<Post>>> task = harness->video->search(QStringLiteral("abc"), token, 1);
        // Cancelling before the request has arrived would test a search that was not yet sent.
        // Waiting makes sure that a running transfer is cut off.
        QVERIFY(harness->api->waitForRequests(1));
        token.cancel();
        const DataState<QList<Post>> state = await(std::move(task));
        QVERIFY(state.isError());
        QCOMPARE(state.message(), CancelToken::cancelledText());
        QVERIFY(!state.data());
    }

    // ---- watch records -----------------------------------------------------------------------

    void saveWatchDataConvergesToOneRow()
    {
        // The second save has no primary key of its own, so the repository must find the row by
        // id, season and episode and update it. The clock moves from 111 to 222 to show that
        // updatedAt comes from the clock at each save.
        WatchData first = episodeRow(5, 0, 0, 1000, 60000);
        harness->now = 111;
        QVERIFY(await(harness->video->saveWatchData(first)).isSuccess());
        const WatchData afterFirst = stored(5, 0, 0);
        QVERIFY(afterFirst.pk);
        QCOMPARE(afterFirst.updatedAt, 111);

        WatchData second = episodeRow(5, 0, 0, 2000, 60000);
        second.audioTrack = 2;
        harness->now = 222;
        QVERIFY(await(harness->video->saveWatchData(second)).isSuccess());
        // One row with the first save's key proves an update; a delete followed by an insert, or a
        // second insert, would show here. The row carries the new position, audio track and time
        // together.
        const QList<WatchData> rows = unsent();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().pk, afterFirst.pk);
        QCOMPARE(rows.first().time, 2000);
        QCOMPARE(rows.first().audioTrack, 2);
        QCOMPARE(rows.first().updatedAt, 222);
    }

    // Two saves of a new episode that overlap (the player's timer and its close) leave one row.
    void overlappingSavesLeaveOneRow()
    {
        // Both tasks are started before either is awaited. If the second looked for the row before
        // the first had inserted it, both would insert. The later call must also win, so the
        // position kept is 2000.
        QCoro::Task<DataState<NoData>> first = harness->video->saveWatchData(episodeRow(6, 0, 0, 1000, 60000));
        QCoro::Task<DataState<NoData>> second = harness->video->saveWatchData(episodeRow(6, 0, 0, 2000, 60000));
        QVERIFY(await(std::move(first)).isSuccess());
        QVERIFY(await(std::move(second)).isSuccess());
        const QList<WatchData> rows = unsent();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().time, 2000);

        // Season and episode are left at their defaults, and the lookup below under 6, 0, 0
        // depends on these being 0.
        WatchingEpisode episode;
        episode.id = 6;
        episode.time = 10;
        QCoro::Task<DataState<NoData>> third = harness->video->saveWatchingEpisode(episode);
        episode.time = 20;
        QCoro::Task<DataState<NoData>> fourth = harness->video->saveWatchingEpisode(episode);
        QVERIFY(await(std::move(third)).isSuccess());
        QVERIFY(await(std::move(fourth)).isSuccess());
        const std::optional<WatchingEpisode> kept = await(harness->db->watchingEpisodeDao()->getEpisode(6, 0, 0));
        QVERIFY(kept);
        QCOMPARE(kept->time, 20);
        // One deleted row and an empty lookup afterwards together show that no second row was left
        // under the same key.
        QCOMPARE(await(harness->db->watchingEpisodeDao()->deleteEpisode(*kept)), 1);
        QVERIFY(!await(harness->db->watchingEpisodeDao()->getEpisode(6, 0, 0)));
    }

    void saveWatchDataRemovesOtherRowsOfTheEpisode()
    {
        WatchDao *dao = harness->db->watchDao();
        // Saving through the DAO allows three rows for one episode, which the repository would
        // have merged. The newest, updatedAt 30, is neither first nor last to be inserted, so the
        // choice must follow the time and not the insertion order.
        for (qint64 at : {10, 30, 20}) {
            WatchData row = episodeRow(5, 1, 2, at, 100);
            row.updatedAt = at;
            await(dao->saveOrUpdate(row));
        }
        // A neighbouring episode of the same season, which the clean-up must leave alone.
        WatchData other = episodeRow(5, 1, 3, 7, 100);
        await(dao->saveOrUpdate(other));
        const qint64 newestPk = *stored(5, 1, 2).pk; // updatedAt 30

        QVERIFY(await(harness->video->saveWatchData(episodeRow(5, 1, 2, 4000, 100))).isSuccess());
        QList<qint64> remaining;
        for (const WatchData &row : unsent())
            remaining.append(row.episode == 2 ? *row.pk : -1);
        std::sort(remaining.begin(), remaining.end());
        QCOMPARE(remaining, (QList<qint64>{-1, newestPk}));
        QCOMPARE(stored(5, 1, 2).time, 4000);
    }

    void latestWatchDataSkipsZeroPositions()
    {
        // A row at position 0 is stored but offers nothing to resume, so the latest watch data of
        // the post is still empty.
        QVERIFY(await(harness->video->saveWatchData(episodeRow(8, 0, 0, 0, 100))).isSuccess());
        QVERIFY(!await(harness->video->getLatestWatchData(8)).data());
        // Moves the clock so that the second episode is clearly the later save. Without it both
        // rows could carry the same updatedAt.
        harness->now += 5;
        QVERIFY(await(harness->video->saveWatchData(episodeRow(8, 0, 1, 10, 100))).isSuccess());
        const DataState<WatchData> latest = await(harness->video->getLatestWatchData(8));
        QVERIFY(latest.isSuccess());
        QCOMPARE(latest.data()->episode, 1);
        QVERIFY(!await(harness->video->getWatchData(8, 3, 3)).data());
        // The deletion takes just the post's id, with no season or episode, and must still remove
        // the episode saved above.
        QVERIFY(await(harness->video->deleteWatchDataWithId(8)).isSuccess());
        QVERIFY(!await(harness->video->getWatchData(8, 0, 1)).data());
    }

    void watchingEpisodeKeepsItsKey()
    {
        WatchingEpisode row;
        row.id = 9;
        row.season = 1;
        row.episode = 2;
        row.time = 500;
        row.duration = 900;
        QVERIFY(await(harness->video->saveWatchingEpisode(row)).isSuccess());
        // The record is copied out within this statement. The state returned by await is a
        // temporary, so a pointer from data() kept for later would dangle.
        const WatchingEpisode first = *await(harness->video->getWatchingEpisode(9, 1, 2)).data();
        row.time = 700;
        row.type = MovieType::screen;
        // The row still has no primary key, as in the first save. The repository must match it by
        // id, season and episode, so that position and type change while the key stays the same.
        QVERIFY(await(harness->video->saveWatchingEpisode(row)).isSuccess());
        WatchingEpisode second = *await(harness->video->getWatchingEpisode(9, 1, 2)).data();
        QCOMPARE(second.pk, first.pk);
        QCOMPARE(second.time, 700);
        QCOMPARE(second.type, MovieType::screen);

        // The update and the deletion use the record as read from the database, which carries its
        // key; the local row does not.
        second.duration = 1000;
        QVERIFY(await(harness->video->updateWatchingEpisode(second)).isSuccess());
        QCOMPARE(await(harness->video->getWatchingEpisode(9, 1, 2)).data()->duration, 1000);
        QVERIFY(await(harness->video->deleteWatchingEpisode(second)).isSuccess());
        QVERIFY(!await(harness->video->getWatchingEpisode(9, 1, 2)).data());
    }

    void watchedEpisodeTakesTheClock()
    {
        WatchedEpisode row;
        row.id = 4;
        row.season = 0;
        row.episode = 3;
        // A placeholder that must not survive: saving replaces it with the clock's 123456, so
        // callers need not set the time themselves.
        row.time = 1;
        harness->now = 123456;
        QVERIFY(await(harness->video->saveWatchedEpisode(row)).isSuccess());
        const DataState<QList<WatchedEpisode>> rows = await(harness->video->getWatchedEpisodes(4));
        QCOMPARE(rows.data()->size(), 1);
        QCOMPARE(rows.data()->first().time, 123456);
        QCOMPARE(rows.data()->first().episode, 3);
        QVERIFY(await(harness->video->saveWatchedMovie(WatchedMovie{4, 99})).isSuccess());
    }

    void databaseFailureIsADataError()
    {
        // A row whose position is text, written past the DAOs.
        sqlite3 *handle = nullptr;
        // Opens a second connection to the same file. SQLite does not enforce column types by
        // default, so the text 'abc' is kept in the time column, and the failure comes later, when
        // the row is read as a record.
        QCOMPARE(sqlite3_open(harness->db->path().toUtf8().constData(), &handle), SQLITE_OK);
        QCOMPARE(sqlite3_exec(handle,
                              "INSERT INTO WatchData (id, type, quality, qualityCode, time, duration, season, episode,"
                              " audioTrack, subtitleTrack, updatedAt, isSavedRemotely)"
                              " VALUES (5, 'subtitle', '', '', 'abc', 0, 0, 0, 0, 0, 1, 0)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(handle);

        const DataState<WatchData> read = await(harness->video->getWatchData(5, 0, 0));
        QVERIFY(read.isError());
        QVERIFY(!read.message().isEmpty());
        // The last inserted value leaves the row unsent, so the catch-up would pick it up. Being
        // signed in rules out the early exit, and the call must end quietly on the unreadable row
        // without sending anything.
        TempDb::setIsLoggedIn(true);
        await(harness->video->saveUnsavedRemotelyData());
        QCOMPARE(harness->api->requests().size(), 0);
    }

    // ---- the play-status catch-up ---------------------------------------------------------------

    void catchUpSendsSecondsAndOneBasedNumbers_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("sent"); // post, season, episode, position, duration
        // Milliseconds are cut to whole seconds, not rounded: 95999 becomes 95 and 5400000 becomes
        // 5400. The film's -1, -1 becomes 0, 0.
        QTest::newRow("film") << -1 << -1 << qint64(95999) << qint64(5400000) << QStringLiteral("5,0,0,95,5400");
        QTest::newRow("film, duration cut")
            << -1 << -1 << qint64(95999) << qint64(7200500) << QStringLiteral("5,0,0,95,7200");
        // The plus-one step and the cut together: season 1, episode 4 becomes 2, 5, and 61999 and
        // 1500999 become 61 and 1500.
        QTest::newRow("episode") << 1 << 4 << qint64(61999) << qint64(1500999) << QStringLiteral("5,2,5,61,1500");
        // 999 milliseconds become 0 seconds for both values, and the row is sent all the same. The
        // first episode goes out as 1, 1.
        QTest::newRow("under a second") << 0 << 0 << qint64(999) << qint64(999) << QStringLiteral("5,1,1,0,0");
    }

    void catchUpSendsSecondsAndOneBasedNumbers()
    {
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(qint64, time);
        QFETCH(qint64, duration);
        QFETCH(QString, sent);
        // The film rows go through episodeRow too, with -1 for both numbers. Just the key decides
        // between film and episode in the upload; the type is dubbed in every row.
        QVERIFY(await(harness->video->saveWatchData(episodeRow(5, season, episode, time, duration))).isSuccess());
        TempDb::setIsLoggedIn(true);
        harness->api->on("POST", QStringLiteral("/save-play-status-data"), FakeAnswer::result("null"));
        await(harness->video->saveUnsavedRemotelyData());

        QCOMPARE(playStatusOf(harness->onlyRequest()), sent);
        // Stored as it was: milliseconds and 0-based indexes, now marked sent.
        QVERIFY(unsent().isEmpty());
        // The conversion must be made for the request alone. Writing the seconds or the 1-based
        // numbers back would lose precision or move the record to another episode.
        const WatchData row = stored(5, season, episode);
        QCOMPARE(row.time, time);
        QCOMPARE(row.duration, duration);
        QVERIFY(row.isSavedRemotely);
    }

    void catchUpSignedOutSendsNothing()
    {
        QVERIFY(await(harness->video->saveWatchData(filmRow(5, 95999, 5400000))).isSuccess());
        // Nothing in this test signs in, so it depends on the signed-out state at the start of a
        // test. The record must stay unsent, ready for a later catch-up.
        await(harness->video->saveUnsavedRemotelyData());
        QTest::qWait(20);
        QCOMPARE(harness->api->connectionCount(), 0);
        QCOMPARE(unsent().size(), 1);
    }

    void catchUpOfflineMarksNothing()
    {
        QVERIFY(await(harness->video->saveWatchData(filmRow(5, 95999, 5400000))).isSuccess());
        TempDb::setIsLoggedIn(true);
        harness->api->on("POST", QStringLiteral("/save-play-status-data"), FakeAnswer::result("null"));
        // Only the network probe reports offline; the fake service is still running and would
        // accept the upload. No connection therefore means that the catch-up asked the probe
        // first.
        harness->network.probe->offline = true;
        await(harness->video->saveUnsavedRemotelyData());
        QCOMPARE(harness->api->connectionCount(), 0);
        QCOMPARE(unsent().size(), 1);

        // Back online, the next catch-up delivers it.
        harness->network.probe->offline = false;
        await(harness->video->saveUnsavedRemotelyData());
        QCOMPARE(playStatusOf(harness->onlyRequest()), QStringLiteral("5,0,0,95,5400"));
        QVERIFY(unsent().isEmpty());
    }

    // Any answer counts as delivered (a refusal too); no answer leaves the row unsent; marking
    // touches nothing but the row's flag.
    void catchUpMarksOnlyAnsweredRows()
    {
        // The second record gets no answer, so its upload ends by timeout. One second keeps that
        // wait short.
        harness->dio.setTransferTimeout(1s);
        const WatchData refused = episodeRow(1, 0, 0, 10000, 20000);
        const WatchData lost = episodeRow(2, 0, 0, 30000, 40000);
        const WatchData accepted = episodeRow(3, 2, 1, 50000, 60000);
        for (const WatchData &row : {refused, lost, accepted}) {
            // Moves the clock so that the three records have different updatedAt values.
            harness->now += 1;
            QVERIFY(await(harness->video->saveWatchData(row)).isSuccess());
        }
        // These copies are taken after saving, because the key and updatedAt are filled in by the
        // save and the later comparisons cover the whole record.
        const WatchData lostBefore = stored(2, 0, 0);
        const WatchData acceptedBefore = stored(3, 2, 1);
        TempDb::setIsLoggedIn(true);
        harness->api->on("POST", QStringLiteral("/save-play-status-data"), [](const FakeRequest &request) {
            const QByteArray post = request.part("post_id").value_or(FakePart()).data;
            // An HTTP 500 with a refusal is still an answer, so this record counts as delivered
            // and is not sent again and again.
            if (post == "1")
                return FakeAnswer::json(500, QByteArray(R"({"status":false,"message":"no"})"));
            if (post == "2")
                return FakeAnswer::noAnswer();
            return FakeAnswer::result("null");
        });
        await(harness->video->saveUnsavedRemotelyData());
        // Three requests for three records: neither the refusal nor the timeout ends the run, and
        // the lost upload is not repeated within it.
        QCOMPARE(harness->api->requests().size(), 3);

        const QList<WatchData> left = unsent();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first(), lostBefore);
        // The expected record is the earlier copy with just the flag changed. Comparing whole
        // records would reveal a changed updatedAt or position as well.
        WatchData expected = acceptedBefore;
        expected.isSavedRemotely = true;
        QCOMPARE(stored(3, 2, 1), expected);
        QVERIFY(stored(1, 0, 0).isSavedRemotely);
    }

    void catchUpKeepsAPositionSavedMeanwhile()
    {
        QVERIFY(await(harness->video->saveWatchData(episodeRow(5, 0, 0, 10000, 60000))).isSuccess());
        TempDb::setIsLoggedIn(true);
        // The handler runs while the catch-up waits for its answer, so the save inside it falls
        // between the upload and the marking.
        harness->api->on("POST", QStringLiteral("/save-play-status-data"), [this](const FakeRequest &) {
            // The player saves a newer position while the upload is on its way.
            harness->now += 10000;
            await(harness->video->saveWatchData(episodeRow(5, 0, 0, 20000, 60000)));
            return FakeAnswer::result("null");
        });
        await(harness->video->saveUnsavedRemotelyData());
        QCOMPARE(playStatusOf(harness->onlyRequest()), QStringLiteral("5,1,1,10,60"));
        // The answer confirmed position 10000, not the 20000 saved since. Marking by key alone
        // would flag the newer position as sent and it would not be uploaded; the record must
        // therefore stay unsent, with its new updatedAt.
        const QList<WatchData> left = unsent();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().time, 20000);
        QCOMPARE(left.first().updatedAt, harness->now);
    }

    void catchUpSendsOneAfterAnother()
    {
        QVERIFY(await(harness->video->saveWatchData(episodeRow(1, 0, 0, 1000, 2000))).isSuccess());
        harness->now += 1;
        QVERIFY(await(harness->video->saveWatchData(episodeRow(2, 0, 0, 3000, 4000))).isSuccess());
        TempDb::setIsLoggedIn(true);
        QList<int> unsentAtArrival;
        harness->api->on("POST", QStringLiteral("/save-play-status-data"),
                         [this, &unsentAtArrival](const FakeRequest &) {
                             // Records how many rows were still unsent as each upload arrived,
                             // which shows whether the previous one had been marked by then.
                             unsentAtArrival.append(int(unsent().size()));
                             // The delay gives a parallel second upload time to arrive before the
                             // first is answered. It would then find 2 unsent rows, and the list
                             // would read 2, 2 instead of 2, 1.
                             return FakeAnswer::result("null").after(50ms);
                         });
        await(harness->video->saveUnsavedRemotelyData());
        // The second upload left only after the first was answered and marked.
        QCOMPARE(unsentAtArrival, (QList<int>{2, 1}));
        QVERIFY(unsent().isEmpty());
    }
};

// Runs the tests with a QCoreApplication, so there is an event loop for the network and the
// coroutines but no need for a display. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVideoRepository)
#include "test_video_repository.moc"
