// Every repository call against the sample service's endpoints: each is answered, and its
// fixture converts, so a client pointed at the sample service can sign in, browse, read a
// title and send play status.
#include "contract_table.h"
#include "support/sample_catalogue.h"
#include "support/sample_endpoints.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>

#include <QFile>

namespace {

// Turns a lambda that returns any repository task into the table's uniform call, which yields "ok"
// or the state's message. The returned lambda is itself a coroutine and reads its captured call
// through the lambda object, so the ContractCall must stay alive until the task has finished.
template<class Call> ContractCall sampleCall(Call call)
{
    return [call](RepositoryFixture &f) -> QCoro::Task<QString> {
        // The state's value type differs from call to call, hence auto. The value itself is
        // dropped: success already means that the answer was converted.
        const auto state = co_await call(f);
        co_return state.isSuccess() ? QStringLiteral("ok") : state.message();
    };
}

} // namespace

// QTest runs init and cleanup around each test function and each data row, so every row works on a
// fixture of its own and no row sees what an earlier one stored.
class TestSampleCatalogue : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> harness;

private slots:
    void init()
    {
        harness = std::make_unique<RepositoryFixture>();
        // The sample's installer returns a list that has to be empty. If it is not, the comparison
        // ends init here, and QTest does not run the test body on a half-prepared fixture.
        QCOMPARE(installSampleEndpoints(*harness->api), QStringList());
        harness->storeServerList();
    }
    void cleanup() { harness.reset(); }

    // Arguments such as "x", "t" or "c" only fill a parameter. The rows check that each call finds
    // a route and that its answer converts, not what the answer holds.
    void answered_data()
    {
        QTest::addColumn<ContractCall>("call");
        // Sign-in is the call whose arguments matter: the sample refuses another password, so both
        // values come from the sample's own constants.
        const QString user = QString::fromLatin1(sampleUsername);
        const QString password = QString::fromLatin1(samplePassword);
        using F = RepositoryFixture;
        QTest::newRow("startup") << sampleCall([](F &f) { return f.app->getStartupData(); });
        QTest::newRow("taxonomies") << sampleCall([](F &f) { return f.app->getSearchTaxonomies(); });
        QTest::newRow("report departments") << sampleCall([](F &f) { return f.app->getDepartments(); });
        QTest::newRow("notices") << sampleCall([](F &f) { return f.app->getAllNotifications(1); });
        QTest::newRow("plans") << sampleCall([](F &f) { return f.app->getPlans(); });
        QTest::newRow("gateways") << sampleCall([](F &f) { return f.app->getGateways(); });
        QTest::newRow("discount") << sampleCall(
            [](F &f) { return f.app->verifyDiscountForAllPlans(QStringLiteral("X")); });
        QTest::newRow("buy") << sampleCall([](F &f) { return f.app->buy(1, QStringLiteral("zarinpal"), QString()); });
        QTest::newRow("report") << sampleCall([](F &f) { return f.app->saveReport(1, QStringLiteral("c"), 101); });
        QTest::newRow("home") << sampleCall([](F &f) { return f.video->getHomeSections(); });
        QTest::newRow("taxonomy archive") << sampleCall([](F &f) {
            return f.video->getPostWithTaxonomy(QStringLiteral("genres"), 1, 0, QString(), QString(), 0, 1);
        });
        // The last argument is the page. The zeros and null strings before it leave the other
        // filters unset, and archivesPageThroughTheCatalogue makes the same call with later pages.
        QTest::newRow("archive") << sampleCall([](F &f) {
            return f.video->getPosts(QStringLiteral("movies,series"), 0, 0, QString(), QString(), QString(), QString(),
                                     QString(), QString(), 1);
        });
        QTest::newRow("top movies") << sampleCall([](F &f) { return f.video->getTop250Movies(); });
        QTest::newRow("top series") << sampleCall([](F &f) { return f.video->getTop250Series(); });
        QTest::newRow("recently viewed") << sampleCall([](F &f) { return f.video->getRecentlyViewed(1); });
        QTest::newRow("clear recently viewed") << sampleCall([](F &f) { return f.video->deleteRecentlyViewed(0); });
        QTest::newRow("list posts") << sampleCall([](F &f) { return f.video->getListPosts(4, 1); });
        // The search takes a cancel token. This one is a fresh temporary that nobody else holds,
        // so the call runs to its end.
        QTest::newRow("search") << sampleCall(
            [](F &f) { return f.video->search(QStringLiteral("باغ"), CancelToken(), 1); });
        QTest::newRow("watchlist add") << sampleCall(
            [](F &f) { return f.video->updateWatchList(101, QStringLiteral("add")); });
        QTest::newRow("watchlist") << sampleCall([](F &f) { return f.video->getWatchList(1); });
        QTest::newRow("watch status") << sampleCall(
            [](F &f) { return f.video->saveWatchStatus(202, QStringLiteral("watching"), 1, 2); });
        QTest::newRow("like") << sampleCall([](F &f) { return f.video->likePost(101, QStringLiteral("like")); });
        QTest::newRow("comments") << sampleCall([](F &f) { return f.video->getComments(101, 1); });
        QTest::newRow("add comment") << sampleCall([](F &f) { return f.video->addComment(101, QStringLiteral("x")); });
        // This row and the two after it make the same call with ids 101, 202 and 103. Kept apart,
        // a title whose answer fails to convert is reported under its own row name.
        QTest::newRow("film") << sampleCall([](F &f) { return f.video->getPostDetails(101); });
        QTest::newRow("series") << sampleCall([](F &f) { return f.video->getPostDetails(202); });
        QTest::newRow("another title") << sampleCall([](F &f) { return f.video->getPostDetails(103); });
        // One method serves tickets and reports, told apart by its string argument, so each kind
        // needs a row.
        QTest::newRow("tickets") << sampleCall([](F &f) { return f.tickets->getTickets(QStringLiteral("ticket")); });
        QTest::newRow("reports") << sampleCall([](F &f) { return f.tickets->getTickets(QStringLiteral("report")); });
        QTest::newRow("ticket") << sampleCall(
            [](F &f) { return f.tickets->getTicketDetails(QStringLiteral("ticket"), 41); });
        QTest::newRow("reply") << sampleCall(
            [](F &f) { return f.tickets->replyTicket(QStringLiteral("report"), 41, QStringLiteral("x")); });
        QTest::newRow("new ticket") << sampleCall(
            [](F &f) { return f.tickets->createTicket(QStringLiteral("t"), 1, QStringLiteral("c")); });
        QTest::newRow("ticket departments") << sampleCall([](F &f) { return f.tickets->getDepartments(); });
        // The credentials are captured by value because the row runs after this data function has
        // returned and its locals are gone.
        QTest::newRow("sign in") << sampleCall(
            [user, password](F &f) { return f.user->loginWithUsername(user, password); });
        QTest::newRow("qr sign-in") << sampleCall([](F &f) { return f.user->loginWithToken(QStringLiteral("t")); });
        QTest::newRow("google") << sampleCall([](F &f) { return f.user->loginWithGoogle(QStringLiteral("t")); });
        QTest::newRow("otp") << sampleCall([](F &f) { return f.user->sendOtp(QStringLiteral("0912")); });
        QTest::newRow("verify otp") << sampleCall(
            [](F &f) { return f.user->verifyOtp(QStringLiteral("0912"), QStringLiteral("1")); });
        QTest::newRow("register") << sampleCall([](F &f) {
            return f.user->register_(QStringLiteral("e"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("p"),
                                     QString());
        });
        QTest::newRow("forgotten password")
            << sampleCall([](F &f) { return f.user->sendResetPasswordEmail(QStringLiteral("e")); });
        QTest::newRow("password") << sampleCall(
            [](F &f) { return f.user->updatePassword(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b")); });
        // The file is written when the row runs, not when the table is built, because the fixture
        // and its directory do not exist before that. It is closed before the upload so that its
        // bytes have reached the disk. The three bytes are no real image; the call needs only a
        // file it can read.
        QTest::newRow("avatar") << sampleCall([](F &f) {
            const QString path = f.dir.filePath(QStringLiteral("me.png"));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("PNG");
            file.close();
            return f.user->updateAvatar(path);
        });
        QTest::newRow("profile") << sampleCall([](F &f) {
            return f.user->editProfile(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                       QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
                                       QStringLiteral("g"));
        });
        QTest::newRow("devices") << sampleCall([](F &f) { return f.user->getDevices(); });
        QTest::newRow("delete device") << sampleCall([](F &f) { return f.user->deleteDevice(1); });
        QTest::newRow("delete every device") << sampleCall([](F &f) { return f.user->deleteDevice(-1); });
        QTest::newRow("tv") << sampleCall([](F &f) { return f.user->tvRemoteLogin(QStringLiteral("c")); });
        QTest::newRow("dashboard") << sampleCall([](F &f) { return f.user->getDashboard(); });
        QTest::newRow("play status") << sampleCall([](F &f) { return f.user->getPlayStatus(); });
        QTest::newRow("lists") << sampleCall([](F &f) { return f.user->getUserLists(1); });
        QTest::newRow("create list") << sampleCall(
            [](F &f) { return f.user->createList(QStringLiteral("t"), QString()); });
        QTest::newRow("edit list") << sampleCall(
            [](F &f) { return f.user->editList(4, QStringLiteral("t"), QString()); });
        QTest::newRow("delete list") << sampleCall([](F &f) { return f.user->deleteList(4); });
        QTest::newRow("add to list") << sampleCall([](F &f) { return f.user->addToList(4, 101); });
        QTest::newRow("remove from list") << sampleCall([](F &f) { return f.user->removeFromList(4, 101); });
        QTest::newRow("shelf") << sampleCall(
            [](F &f) { return f.user->getWatchStatusPosts(QStringLiteral("watched"), 1); });
        QTest::newRow("shelf remove") << sampleCall(
            [](F &f) { return f.user->deleteWatchStatusPost(QStringLiteral("watched"), 101); });
        QTest::newRow("requests") << sampleCall([](F &f) { return f.user->getRequests(); });
        QTest::newRow("send request") << sampleCall([](F &f) {
            return f.user->sendRequest(QStringLiteral("t"), QStringLiteral("2020"), QStringLiteral("film"));
        });
    }

    void answered()
    {
        QFETCH(ContractCall, call);
        // A route the sample does not know answers 404, which no call takes for success.
        QCOMPARE(QCoro::waitFor(call(*harness)), QStringLiteral("ok"));
    }

    // Enough pages to scroll, ids never repeating within one list, then an empty page; each
    // filter its own order.
    void archivesPageThroughTheCatalogue()
    {
        // Collects the ids of every page, so a post that turns up again on a later page is caught
        // as well as one repeated within a page.
        QSet<qint64> ids;
        QList<qint64> firstIds;
        // Runs one page past the last full one. With 60 posts in pages of 20, for example, pages 1
        // to 3 would hold 20 each and page 4 none. The division is whole, so the check holds only
        // while the number of posts is a multiple of the page size.
        for (int page = 1; page <= samplePostCount / samplePageSize + 1; ++page) {
            const DataState<QList<Post>> state =
                await(harness->video->getPosts(QStringLiteral("movies"), 0, 0, QString(), QString(), QString(),
                                               QString(), QString(), QString(), page));
            QVERIFY2(state.isSuccess(), qPrintable(state.message()));
            // A reference into the state, which stays valid because the state lives until the end
            // of this round of the loop.
            const QList<Post> &posts = *state.data();
            QCOMPARE(posts.size(), page <= samplePostCount / samplePageSize ? samplePageSize : 0);
            for (const Post &post : posts) {
                QVERIFY(!ids.contains(post.id));
                ids.insert(post.id);
                if (page == 1)
                    firstIds.append(post.id);
            }
        }
        // Together with the check for repeats, this shows that the pages cover the catalogue
        // completely: nothing left out and nothing given twice.
        QCOMPARE(ids.size(), samplePostCount);
        const DataState<QList<Post>> other = await(harness->video->getPosts(
            QStringLiteral("series"), 0, 0, QString(), QString(), QString(), QString(), QString(), QString(), 1));
        QVERIFY(other.isSuccess());
        // Only the first ids are compared: a filter that was ignored would return the same first
        // page for both archives.
        QCOMPARE_NE(other.data()->first().id, firstIds.first());
    }

    void storageServesPictures()
    {
        // Two services stand in for two hosts: plain http for the pictures, https for the API. The
        // storage comes first because the API's answers are built with its origin, and the API's
        // routes are installed before it starts.
        std::unique_ptr<FakeService> storage = FakeService::plain();
        installSampleStorage(*storage);
        FakeService api(FakeService::Mode::Https);
        api.setPrefix(QStringLiteral("/api"));
        QCOMPARE(installSampleEndpoints(api, storage->origin()), QStringList());
        QVERIFY(api.start());
        QNetworkAccessManager manager;
        // Fetches an address and returns its status and body. If nothing arrives within ten
        // seconds the status attribute is missing and converts to 0, so the caller's comparison
        // with 200 or 404 fails rather than the test hanging.
        const auto get = [&manager](const QString &url) {
            QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
            // Called before the event loop runs again, so it is in force when the TLS handshake
            // with the fake takes place. For a plain http address it changes nothing.
            reply->ignoreSslErrors();
            QSignalSpy done(reply, &QNetworkReply::finished);
            done.wait(10000);
            // Deletion waits until control is back in the event loop, so reading the status and
            // the body below is still valid.
            reply->deleteLater();
            return std::make_pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
        };
        // Addresses in the answers point at the storage host, which has the pictures.
        const auto [status, home] = get(api.origin() + QStringLiteral("/api/archive/movies?page=1"));
        QCOMPARE(status, 200);
        const QByteArray poster = (storage->origin() + QStringLiteral("/img/poster-")).toUtf8();
        QVERIFY(home.contains(poster));
        // Looks for an address on the loopback host without a port, which would be one that was
        // not pointed at the storage. The storage's own origin carries its port and so does not
        // match.
        QVERIFY(!home.contains("\"http://127.0.0.1/img/"));
        for (const char *name :
             {"/img/poster-1001.jpg", "/img/bg-202.jpg", "/img/genre-bg-3.jpg", "/img/avatar-me.jpg"}) {
            const auto [code, bytes] = get(storage->origin() + QLatin1String(name));
            QCOMPARE(code, 200);
            // A status of 200 does not prove that a picture was sent. Decoding the body as JPEG
            // does, and the failure message names the path.
            QVERIFY2(!QImage::fromData(bytes, "JPEG").isNull(), name);
        }
        QCOMPARE(QImage::fromData(get(storage->origin() + QStringLiteral("/img/poster-7.jpg")).second).size(),
                 QSize(300, 450));
        // The storage answers only what it knows: a path outside its pictures and media gets 404,
        // not a file from the machine.
        QCOMPARE(get(storage->origin() + QStringLiteral("/etc/passwd")).first, 404);
    }

    // The media storage answers ranges as a file host does, so a player can seek in a stream.
    void storageAnswersRanges_data()
    {
        // The last two columns describe the expected body: the offset of its first byte in the
        // file and its length. A length of -1 means that the body is not looked at.
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("length");
        // 1 << 20 is 1048576 bytes, so the last valid offset is 1048575, the end that appears in
        // the open ranges below.
        const qint64 size = 1 << 20; // the filler file
        QTest::newRow("none: the whole file") << QByteArray() << 200 << QByteArray() << qint64(0) << size;
        // An open range runs to the end of the file: 1048576 - 1000 leaves 1047576 bytes.
        QTest::newRow("from an offset") << QByteArray("bytes=1000-") << 206 << QByteArray("bytes 1000-1048575/1048576")
                                        << qint64(1000) << size - 1000;
        // Both ends of a range are included, so 10-19 is ten bytes, not nine.
        QTest::newRow("closed") << QByteArray("bytes=10-19") << 206 << QByteArray("bytes 10-19/1048576") << qint64(10)
                                << qint64(10);
        // The end is cut to the last offset: 1048575 - 1048570 + 1 gives 6 bytes, and
        // Content-Range names the cut end, not the one asked for.
        QTest::newRow("end past the file")
            << QByteArray("bytes=1048570-2000000") << 206 << QByteArray("bytes 1048570-1048575/1048576")
            << qint64(1048570) << qint64(6);
        // Without a start, the number counts from the end of the file: 1048576 - 4 = 1048572 is
        // the first byte sent.
        QTest::newRow("last bytes") << QByteArray("bytes=-4") << 206 << QByteArray("bytes 1048572-1048575/1048576")
                                    << qint64(1048572) << qint64(4);
        // An offset equal to the size is already one past the last byte. The refusal names no
        // range, only the size, which tells the client what it may ask for.
        QTest::newRow("past the end") << QByteArray("bytes=1048576-") << 416 << QByteArray("bytes */1048576")
                                      << qint64(0) << qint64(-1);
        QTest::newRow("backwards") << QByteArray("bytes=20-10") << 416 << QByteArray("bytes */1048576") << qint64(0)
                                   << qint64(-1);
        // A list of ranges is answered as if no range had been asked for: status 200, no
        // Content-Range and the full body.
        QTest::newRow("several: the whole file")
            << QByteArray("bytes=0-1,5-6") << 200 << QByteArray() << qint64(0) << size;
    }

    void storageAnswersRanges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(qint64, first);
        QFETCH(qint64, length);
        std::unique_ptr<FakeService> storage = FakeService::plain();
        installSampleStorage(*storage);
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(storage->origin() + QStringLiteral("/media/clip.mkv")));
        // The first row must go out without any Range header, which is not the same request as one
        // with an empty header.
        if (!range.isEmpty())
            request.setRawHeader("Range", range);
        QNetworkReply *reply = manager.get(request);
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        reply->deleteLater();
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        // A header that is absent reads as an empty array, so the rows with status 200 check here
        // that no Content-Range was sent.
        QCOMPARE(reply->rawHeader("Content-Range"), contentRange);
        if (status != 416)
            QCOMPARE(reply->rawHeader("Accept-Ranges"), QByteArray("bytes"));
        if (length < 0)
            return;
        // The content is checked at both ends only, which is enough to catch a shifted range. For
        // 10-19, the first byte is 10 * 31 % 251 = 59 and the last, at offset 19, is 589 % 251 =
        // 87. The expected value is cast to char because values above 127 would not compare equal
        // to a signed char.
        const QByteArray body = reply->readAll();
        QCOMPARE(body.size(), length);
        // The filler's bytes are n * 31 % 251 at offset n.
        for (qint64 n : {qint64(0), length - 1})
            QCOMPARE(body[n], char((first + n) * 31 % 251));
    }

    void signInNeedsTheSampleAccount()
    {
        // The refused attempt comes first. After a successful one, the check that nobody is signed
        // in could no longer show that a refusal leaves the login state alone.
        const DataState<AuthResponse> wrong =
            await(harness->user->loginWithUsername(QString::fromLatin1(sampleUsername), QStringLiteral("nope")));
        QVERIFY(wrong.isError());
        QVERIFY(!TempDb::isLoggedIn());
        const DataState<AuthResponse> right = await(
            harness->user->loginWithUsername(QString::fromLatin1(sampleUsername), QString::fromLatin1(samplePassword)));
        QVERIFY2(right.isSuccess(), qPrintable(right.message()));
        QVERIFY(TempDb::isLoggedIn());
        QCOMPARE(TempDb::username(), QStringLiteral("sample_user"));
    }

    void playStatusGoesOut()
    {
        // Set by hand, because this test makes no sign-in request of its own.
        TempDb::setIsLoggedIn(true);
        WatchData row;
        row.id = 101;
        row.season = -1;
        row.episode = -1;
        row.time = 60000;
        row.duration = 5400000;
        // Saving and sending are two steps: the row is stored first, and the call after it sends
        // what has not yet gone out. The test then checks both ends, one request at the service
        // and no row left in the database waiting to be sent.
        QVERIFY(await(harness->video->saveWatchData(row)).isSuccess());
        await(harness->video->saveUnsavedRemotelyData());
        QCOMPARE(harness->api->requestsTo(QStringLiteral("/save-play-status-data")).size(), 1);
        QVERIFY(await(harness->db->watchDao()->getUnsavedRemotelyData()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSampleCatalogue)
#include "test_sample_catalogue.moc"
