// A request goes out once: against a service that takes a request and closes the connection
// without answering, no call sends it again, except a GET whose kept-alive connection was
// the one that closed, which goes once more on a new connection.
#include "config/network_failure.h"
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/api_service/server_list_api_service.h"
#include "repository/server_list_repository.h"
#include "repository_fixture.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

using Call = std::function<QCoro::Task<QString>(RepositoryFixture &)>;

// Flattens an answer to one string so that a table row can state success and failure in a single
// column. A failed answer with message "m" reads "error: m", the same prefix the table puts before
// its closed-connection text, and a successful one reads "ok" whatever message it carries.
template<class T> QString describeResponse(const ApiResponse<T> &response)
{
    return response.status ? QStringLiteral("ok") : QStringLiteral("error: ") + response.message;
}

Json sampleBody() { return Json{{"name", "سارا"}, {"ids", {1, 2}}}; }
QueryParams sampleQuery() { return {{QStringLiteral("q"), QStringLiteral("x")}}; }
FormData sampleForm()
{
    return FormData{{QStringLiteral("comment"), QStringLiteral("سلام")}, {QStringLiteral("spoil_comment"), 0}};
}

// Not a coroutine: GCC 12 mishandles the temporaries of these calls inside one.
QCoro::Task<ApiResponse<NoData>> startVerb(BaseApiService &service, const QByteArray &method, bool withBody)
{
    const QString path = QStringLiteral("/item");
    // GET ignores withBody and sends a query instead, so its request reads /item?q=x. The test
    // still finds it under the route "/item", since requests are looked up by path.
    if (method == "GET")
        return service.get<NoData>(path, Converters::ignored(), sampleQuery());
    if (method == "PUT")
        return service.put<NoData>(path, Converters::ignored(), sampleBody());
    if (method == "DELETE")
        return service.del<NoData>(path, Converters::ignored(),
                                   withBody ? std::optional<Json>(sampleBody()) : std::nullopt);
    // Whatever is not GET, PUT or DELETE ends up here as a POST: with a form if withBody is set,
    // otherwise with no body at all.
    if (withBody)
        return service.post<NoData>(path, Converters::ignored(), sampleForm());
    return service.post<NoData>(path, Converters::ignored());
}

// The method is taken by value because a coroutine copies such parameters into its frame, where
// they outlast the caller's own. The service is a local for the same reason: it has to live across
// the co_await. The fixture is only referenced, so the caller must keep it until the task ends.
QCoro::Task<QString> sendVerb(RepositoryFixture &f, QByteArray method, bool withBody)
{
    BaseApiService service(f.dio);
    const ApiResponse<NoData> response = co_await startVerb(service, method, withBody);
    co_return describeResponse(response);
}

// Binds a verb to a table row. The returned lambda is no coroutine: it only passes its captured
// values on to sendVerb, which copies the method into its own frame, so the running task does not
// depend on the lambda staying alive.
Call verb(const char *method, bool withBody)
{
    const QByteArray name(method);
    return [name, withBody](RepositoryFixture &f) { return sendVerb(f, name, withBody); };
}

QCoro::Task<QString> sendComment(RepositoryFixture &f)
{
    const DataState<NoData> state = co_await f.video->addComment(7, QStringLiteral("audit comment one"));
    co_return state.isError() ? QStringLiteral("error: ") + state.message() : QStringLiteral("ok");
}

// The comment form's own call: one press of "ارسال دیدگاه".
Call addComment()
{
    return [](RepositoryFixture &f) { return sendComment(f); };
}

} // namespace

// A test data column needs a type the meta-object system knows, and a std::function is not one of
// those built in. The declaration has to stand outside the unnamed namespace and before the first
// addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Call)

class TestRequestOnce : public QObject
{
    Q_OBJECT

private slots:
    void oneRequestPerCall_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("connection"); // fresh, kept alive, closed while idle
        QTest::addColumn<int>("unanswered"); // how many requests are taken and closed on; -1 all
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("outcome");
        // Built from the client's own text for a closed connection, so the rows check the kind of
        // failure and do not break when its wording changes.
        const QString closed = QStringLiteral("error: ") + NetworkFailure::text(NetworkFailure::Kind::closed);
        const QString item = QStringLiteral("/item");

        QTest::newRow("multipart POST, fresh connection")
            << verb("POST", true) << QByteArray("POST") << item << "fresh" << -1 << 1 << closed;
        QTest::newRow("POST without a body, fresh connection")
            << verb("POST", false) << QByteArray("POST") << item << "fresh" << -1 << 1 << closed;
        QTest::newRow("a comment sent, fresh connection")
            << addComment() << QByteArray("POST") << QStringLiteral("/comment/7/add") << "fresh" << -1 << 1 << closed;
        QTest::newRow("JSON PUT, fresh connection")
            << verb("PUT", true) << QByteArray("PUT") << item << "fresh" << -1 << 1 << closed;
        QTest::newRow("DELETE, fresh connection")
            << verb("DELETE", false) << QByteArray("DELETE") << item << "fresh" << -1 << 1 << closed;
        QTest::newRow("DELETE with a JSON body, fresh connection")
            << verb("DELETE", true) << QByteArray("DELETE") << item << "fresh" << -1 << 1 << closed;
        QTest::newRow("GET, fresh connection")
            << verb("GET", false) << QByteArray("GET") << item << "fresh" << -1 << 1 << closed;
        // On a connection kept alive from an earlier answer, a close is what a stale
        // connection looks like too: a GET goes once more, on a new connection; the rest not.
        QTest::newRow("multipart POST, kept-alive connection")
            << verb("POST", true) << QByteArray("POST") << item << "kept alive" << -1 << 1 << closed;
        QTest::newRow("JSON PUT, kept-alive connection")
            << verb("PUT", true) << QByteArray("PUT") << item << "kept alive" << -1 << 1 << closed;
        QTest::newRow("DELETE, kept-alive connection")
            << verb("DELETE", false) << QByteArray("DELETE") << item << "kept alive" << -1 << 1 << closed;
        // With one request to leave unanswered, the counter goes 0 < 1 and the first GET is closed
        // on. The second finds 1 < 1 false and gets its answer, hence two requests and "ok".
        QTest::newRow("GET, kept-alive connection, closed once")
            << verb("GET", false) << QByteArray("GET") << item << "kept alive" << 1 << 2 << QStringLiteral("ok");
        // Here the resent GET is closed on as well. The expected count stays at 2, which shows
        // that the second sending is not followed by a third.
        QTest::newRow("GET, kept-alive connection, closed twice")
            << verb("GET", false) << QByteArray("GET") << item << "kept alive" << -1 << 2 << closed;
        // Nothing is left unanswered here: the connection closes before the call starts, so the
        // one request goes out on a new connection and is answered. The POST row below expects the
        // same, since no request of its own was lost.
        QTest::newRow("GET, kept-alive connection the service closed while idle")
            << verb("GET", false) << QByteArray("GET") << item << "closed while idle" << 0 << 1 << QStringLiteral("ok");
        QTest::newRow("POST, kept-alive connection the service closed while idle")
            << verb("POST", true) << QByteArray("POST") << item << "closed while idle" << 0 << 1
            << QStringLiteral("ok");
    }
    void oneRequestPerCall()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(QString, connection);
        QFETCH(int, unanswered);
        QFETCH(int, requests);
        QFETCH(QString, outcome);
        RepositoryFixture f;
        f.api->on("GET", QStringLiteral("/warm"), FakeAnswer::json(200, QByteArray(R"({"status":true})")));
        // The handler is handed to the fake service and is a const lambda, so the count lives
        // behind a shared pointer: every copy of the handler counts on the same number.
        auto taken = std::make_shared<int>(0);
        f.api->on(method, route, [unanswered, taken](const FakeRequest &) {
            // The negative case is tested first, so a row with -1 closes on each request without
            // touching the counter.
            if (unanswered < 0 || (*taken)++ < unanswered)
                return FakeAnswer::closeUnanswered();
            return FakeAnswer::json(200, QByteArray(R"({"status":true})"));
        });
        // An answered request to another route leaves connection 1 open for the call under test.
        // The count is checked so that a row cannot pass merely because the connection was never
        // there to reuse.
        if (connection != QLatin1String("fresh")) {
            BaseApiService service(f.dio);
            QVERIFY(await(service.get<NoData>(QStringLiteral("/warm"), Converters::ignored())).status);
            QCOMPARE(f.api->connectionCount(), 1);
        }
        if (connection == QLatin1String("closed while idle")) {
            f.api->closeIdleConnections();
            // Lets the event loop run until the client has seen the close. Without the wait the
            // call could still be sent on the old connection, and the row would then test the
            // kept-alive case.
            QTest::qWait(200);
        }

        QCOMPARE(await(call(f)), outcome);
        QTest::qWait(300); // room for a second sending, were there one

        // Taken by route, so the warming request is not among those counted.
        const QList<FakeRequest> sent = f.api->requestsTo(route);
        QCOMPARE(sent.size(), requests);
        for (const FakeRequest &request : sent) {
            QCOMPARE(request.method, method);
            // A request without a body still has none on the wire.
            if (method == "GET")
                QVERIFY(request.body.isEmpty() && request.header("Content-Length").value_or("0") == "0");
        }
        // The first goes on the kept-alive connection; a second only on a new one.
        const int firstConnection = connection == QLatin1String("kept alive") ? 1 : 2;
        // The warming request used connection 1. A kept-alive call reuses it, while after an idle
        // close the call has to open connection 2. A fresh row has no earlier connection to
        // compare with.
        if (connection != QLatin1String("fresh"))
            QCOMPARE(sent.first().connection, firstConnection);
        if (requests == 2)
            QVERIFY(sent.at(1).connection > sent.at(0).connection);
    }

    // The server list counts every GET among its ten attempts.
    void serverListAtMostTenRequests()
    {
        ScopedFakeConnectivity network(false);
        std::unique_ptr<FakeService> storage = FakeService::plain();
        // The fallback answers whatever path is asked, so the attempts at the list address and
        // those at any other path fail alike.
        storage->setFallback([](const FakeRequest &) { return FakeAnswer::closeUnanswered(); });
        qputenv("VELMORA_SERVER_LIST_URL", (storage->origin() + QStringLiteral("/list")).toUtf8());
        qputenv("VELMORA_SERVER_LIST_ID", "id");
        QTemporaryDir dir;
        auto prefs = std::make_unique<SharedPreferenceHelper>(std::make_shared<FakeSecretStore>(),
                                                              dir.filePath(QStringLiteral("p.ini")));
        QCoro::waitFor(prefs->init());
        DioHelper dio([] { return QString(); }, &ServerList::apiOrigin);
        dio.setTransferTimeout(10s);
        ServerListApiService api(dio);
        // The repository gets plain pointers and owns neither object. Both are declared before it,
        // so they are destroyed after it.
        ServerListRepository repository(&api, prefs.get());
        std::optional<DataState<NoData>> result;
        // A coroutine lambda's captures live in the lambda object, which here is a temporary. The
        // two pointers are therefore passed as parameters, which are copied into the coroutine's
        // frame.
        QCoro::waitFor([](ServerListRepository *r, std::optional<DataState<NoData>> *out) -> QCoro::Task<> {
            out->emplace(co_await r->fetchServerList());
        }(&repository, &result));
        QVERIFY(result->isError());
        QTest::qWait(300);
        // A resent GET would push the number of requests past 10. Ten connections for ten requests
        // show that each attempt went out on a connection of its own, none of them on a reused
        // one.
        QCOMPARE(storage->requests().size(), 10);
        QCOMPARE(storage->connectionCount(), 10);
    }
};

QTEST_GUILESS_MAIN(TestRequestOnce)
#include "test_request_once.moc"
