// The REST call frame against the fake service over real HTTPS on 127.0.0.1.
#include "config/certificate_pin.h"
#include "config/dio_helper.h"
#include "config/network_failure.h"
#include "data/local/temp_db.h"
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/server_list.h"
#include "support/fake_connectivity.h"
#include "support/fake_service.h"

#include <QCoroTask>
#include <QFile>
#include <QSslConfiguration>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The smallest model a converter can build, used here to see whether a result was converted and in
// which order. A missing id is reported as a null Json, while a present id of another type is
// handed on, so the error text can say what was found. For {"id":"x"} that gives "id: expected
// int, found string".
struct Item
{
    qint64 id = 0;
    static Item fromJson(const Json &json)
    {
        const Json *id = JsonRules::find(json, "id");
        if (!id || !id->is_number_integer())
            throw JsonTypeError(QStringLiteral("id"), QStringLiteral("int"), id ? *id : Json());
        return Item{id->get<qint64>()};
    }
};

// The task is taken by value and moved on, since a coroutine task has one owner. QCoro::waitFor
// runs a local event loop until the task is done, so sockets and timers of this thread keep
// working while the test stands still at this call.
template<class T> ApiResponse<T> await(QCoro::Task<ApiResponse<T>> task) { return QCoro::waitFor(std::move(task)); }

// The texts that the frame uses word for word. isClientText counts any other non-blank text as the
// client's own, so a new fixed text in the frame has to be added here too, or rows that expect
// client text would accept it.
QStringList fixedTexts()
{
    return {ConnectionChecker::offlineText(), BaseApiService::invalidAnswerText(), BaseApiService::serverErrorText(),
            BaseApiService::connectionProblemText()};
}

// A client's own failure text: not empty, and none of the frame's fixed texts.
bool isClientText(const QString &message) { return !message.trimmed().isEmpty() && !fixedTexts().contains(message); }

// 200 with {"status":true}.
FakeAnswer okEnvelope() { return FakeAnswer::json(200, QByteArray(R"({"status":true})")); }

quint16 closedPort()
{
    // Listening on port 0 lets the system choose a free port. The number is read before close(),
    // because a server that no longer listens reports port 0. Nothing of this test holds the port
    // afterwards, which is what makes a connection to it be refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Drives BaseApiService, DioHelper and the certificate pin against a fake service. Qt Test runs
// init() and cleanup() around each test function and each of its data rows, so no row sees routes,
// connections or recorded requests of another. A slot whose name ends in _data fills the table for
// the slot of the same name without that ending.
class TestCallFrame : public QObject
{
    Q_OBJECT

private:
    // The service is built from *dio, so it is declared after it: members are destroyed in reverse
    // order, and the service goes first. cleanup() keeps the same order by hand.
    std::unique_ptr<DioHelper> dio;
    std::unique_ptr<BaseApiService> service;
    std::unique_ptr<FakeService> api;
    std::unique_ptr<ScopedFakeConnectivity> network;

    // ServerList is state of the whole process, not of this object, so a test can call this again
    // in the middle of a run and the existing client works with the new address and pin. The
    // argument that says whether the pin's source counts stays at its default;
    // pinCountsOnlyFromATrustedList passes it itself.
    void pointAt(const FakeService &target, const QString &pin) { ServerList::set(target.baseUrl(), pin, QString()); }

private slots:
    void init()
    {
        // The fake probe starts as online and comes before the clients, so a request asks it and
        // not the real network state of the machine. Tests that need to be offline set
        // probe->offline later.
        network = std::make_unique<ScopedFakeConnectivity>(false);
        // Both arguments are functions, not values: the key and the API origin can be asked for
        // again after the client exists. Passing the present key instead would break
        // apiKeyReadWhenRequestLeaves.
        dio = std::make_unique<DioHelper>([] { return TempDb::apiKey; }, &ServerList::apiOrigin);
        service = std::make_unique<BaseApiService>(*dio);
        api = FakeService::api();
        // A failed check in init() makes Qt Test skip the test function, so a service that could
        // not start shows up here and not as a puzzling network error later.
        QVERIFY(api->isListening());
        pointAt(*api, api->pin());
        TempDb::apiKey.clear();
    }

    // The service goes before the client it was built from. The server list and the key are global
    // and would otherwise leak into the next row, so they are emptied as well.
    void cleanup()
    {
        service.reset();
        dio.reset();
        api.reset();
        network.reset();
        ServerList::set(QString(), QString(), QString());
        TempDb::apiKey.clear();
        QTest::qWait(0); // let retired managers go
    }

    // ---- answers and their texts -------------------------------------------------------

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message"); // "<client>" for the client's own text
        // Counts how often the converter runs. It tells apart an envelope refused before
        // conversion (0) from a result that the converter itself refused (1), which the message
        // alone would not show.
        QTest::addColumn<int>("converterCalls");

        const QByteArray json = "application/json";
        const QByteArray text = "text/plain";
        const QString client = QStringLiteral("<client>");
        // Valid JSON is not enough: the envelope has to be an object, so an array ends with the
        // fixed invalid-answer text and the converter is not reached.
        QTest::newRow("200 array") << 200 << json << QByteArray("[]") << false << BaseApiService::invalidAnswerText()
                                   << 0;
        // The type of status is strict. The text "true" is not turned into a bool; the call fails
        // and names the field, the expected type and the found one.
        QTest::newRow("200 status as text") << 200 << json << QByteArray(R"({"status":"true"})") << false
                                            << QStringLiteral("status: expected bool, found string") << 0;
        QTest::newRow("200 no result") << 200 << json << QByteArray(R"({"status":true})") << true << QString() << 0;
        QTest::newRow("200 null result") << 200 << json << QByteArray(R"({"status":true,"result":null})") << true
                                         << QString() << 0;
        QTest::newRow("200 result") << 200 << json << QByteArray(R"({"status":true,"message":"hi","result":{"id":7}})")
                                    << true << QString() << 1;
        // The converter is called once and throws, and the frame turns that into a failed response
        // whose message carries the path "result". The exception does not reach the caller.
        QTest::newRow("200 result of wrong shape")
            << 200 << json << QByteArray(R"({"status":true,"result":[1]})") << false
            << QStringLiteral("result: expected object, found list") << 1;
        QTest::newRow("200 message not text") << 200 << json << QByteArray(R"({"status":true,"message":5})") << false
                                              << QStringLiteral("message: expected string, found int") << 0;
        // A refusal without a message keeps an empty text. It is not replaced by the client's own
        // text, unlike the 500 rows with a blank or null message.
        QTest::newRow("200 status false")
            << 200 << json << QByteArray(R"({"status":false})") << false << QString() << 0;
        // With status 200 the server's message is passed on with its blanks, so " no " stays " no
        // ". The 422 row below differs: there "  bad  " is trimmed to "bad".
        QTest::newRow("200 status false, message") << 200 << json << QByteArray(R"({"status":false,"message":" no "})")
                                                   << false << QStringLiteral(" no ") << 0;
        // The declared type does not decide alone. A body that is a JSON object is read as JSON
        // even when it is called text/html; answerBodyRule tests that rule by itself.
        QTest::newRow("200 object as text/html")
            << 200 << QByteArray("text/html") << QByteArray(R"({"status":true})") << true << QString() << 0;
        QTest::newRow("200 plain text") << 200 << text << QByteArray("ok") << false
                                        << BaseApiService::invalidAnswerText() << 0;
        QTest::newRow("200 empty body") << 200 << QByteArray() << QByteArray() << false
                                        << BaseApiService::invalidAnswerText() << 0;
        QTest::newRow("201 object") << 201 << json << QByteArray(R"({"status":true})") << true << QString() << 0;
        QTest::newRow("422 padded message")
            << 422 << json << QByteArray(R"({"message":"  bad  "})") << false << QStringLiteral("bad") << 0;
        QTest::newRow("500 plain text") << 500 << text << QByteArray(" oops ") << false << QStringLiteral("oops") << 0;
        QTest::newRow("500 message 42") << 500 << json << QByteArray(R"({"message":42})") << false
                                        << QStringLiteral("42") << 0;
        // Together with the row above this fixes how numbers become text: the integer 42 reads
        // "42", while the floating 4.0 keeps its fraction and reads "4.0", not "4".
        QTest::newRow("500 message 4.0") << 500 << json << QByteArray(R"({"message":4.0})") << false
                                         << QStringLiteral("4.0") << 0;
        QTest::newRow("500 empty body") << 500 << QByteArray() << QByteArray() << false << client << 0;
        QTest::newRow("500 blank message") << 500 << json << QByteArray(R"({"message":"   "})") << false << client << 0;
        QTest::newRow("500 null message") << 500 << json << QByteArray(R"({"message":null})") << false << client << 0;
        QTest::newRow("500 array") << 500 << json << QByteArray(R"(["x"])") << false << client << 0;
        // The body does not parse although it is declared as JSON, so it falls back to plain text
        // and is trimmed: " not json " becomes "not json".
        QTest::newRow("500 says json, is text")
            << 500 << json << QByteArray(" not json ") << false << QStringLiteral("not json") << 0;
        // The body is a JSON string, so the quotes are decoded away before trimming: the message
        // is the word gone, without quotes or blanks.
        QTest::newRow("404 json string") << 404 << json << QByteArray(R"("  gone ")") << false << QStringLiteral("gone")
                                         << 0;
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QFETCH(int, converterCalls);

        api->on("GET", "/answer", FakeAnswer::bytes(status, body, contentType));
        int calls = 0;
        const Converter<Item> inner = Converters::object<Item>();
        // The call is counted before the real converter runs, so a converter that throws is
        // counted too. The captures are references to locals, which holds because await() finishes
        // the request before this function returns.
        const Converter<Item> counting = [&](const Json &value) {
            ++calls;
            return inner(value);
        };
        const ApiResponse<Item> response = await(service->get<Item>(QStringLiteral("/answer"), counting));

        QCOMPARE(response.status, success);
        QCOMPARE(calls, converterCalls);
        // answered means that an HTTP answer came back, not that it was a good one: it is true for
        // the 500 and 404 rows as well. The tests of failures without an answer check the
        // opposite.
        QVERIFY(response.answered);
        QCOMPARE(response.httpStatus, status);
        const DataState<Item> state = toDataState(response);
        QCOMPARE(state.isSuccess(), success);
        if (success) {
            // A success drops the server's message on the way to DataState. The row "200 result"
            // sends "hi" and still ends with an empty message here, while the ApiResponse itself
            // keeps it, as putJson shows.
            QCOMPARE(state.message(), QString());
            // Success does not promise data. An envelope without result, or with a null one,
            // succeeds with no value, so code that reads data() has to look first.
            QCOMPARE(state.data().has_value(), converterCalls > 0);
            if (converterCalls > 0)
                QCOMPARE(state.data()->id, 7);
        } else if (message == QStringLiteral("<client>")) {
            QVERIFY2(isClientText(state.message()), qPrintable(state.message()));
        } else {
            QCOMPARE(state.message(), message);
        }
    }

    void listConverter_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("objects in order") << QByteArray(R"([{"id":3},{"id":1}])") << true << QString();
        QTest::newRow("empty list") << QByteArray("[]") << true << QString();
        QTest::newRow("not a list") << QByteArray(R"({"id":3})") << false
                                    << QStringLiteral("result: expected list, found object");
        // The message carries the index of the bad element, counted from zero: in [{"id":3},2] the
        // number 2 stands at result[1]. One bad element fails the whole list; the good ones before
        // it are not handed out.
        QTest::newRow("element not an object")
            << QByteArray(R"([{"id":3},2])") << false << QStringLiteral("result[1]: expected object, found int");
        // This error is thrown by Item::fromJson, which knows its own field and not its place in
        // the list. The text therefore starts with "id" and has no "result[0]" before it.
        QTest::newRow("element fails") << QByteArray(R"([{"id":"x"}])") << false
                                       << QStringLiteral("id: expected int, found string");
    }

    void listConverter()
    {
        QFETCH(QByteArray, result);
        QFETCH(bool, success);
        QFETCH(QString, message);
        // The row's bytes are spliced into the envelope unchanged: [] becomes
        // {"status":true,"result":[]}. The column therefore has to hold complete JSON.
        api->on("GET", "/list", FakeAnswer::json(200, QByteArray(R"({"status":true,"result":)") + result + "}"));
        const ApiResponse<QList<Item>> response =
            await(service->get<QList<Item>>(QStringLiteral("/list"), Converters::list<Item>()));
        QCOMPARE(response.status, success);
        QCOMPARE(response.message, message);
        if (success) {
            QList<qint64> ids;
            for (const Item &item : *response.result)
                ids.append(item.id);
            // The expectation is parsed again from the bytes that were sent, so order and count
            // are compared with the wire and not with a second hand-written list. For
            // [{"id":3},{"id":1}] the ids must come as 3, 1; sorting them would fail.
            const Json expected = Json::parse(result.toStdString());
            QCOMPARE(ids.size(), qsizetype(expected.size()));
            for (std::size_t i = 0; i < expected.size(); ++i)
                QCOMPARE(ids.at(qsizetype(i)), expected[i]["id"].get<qint64>());
        }
    }

    void ignoredConverterDropsResult()
    {
        // The result mixes a number and a text, so a converter for a list of objects would refuse
        // it. The ignoring one must still leave status true and the result without a value.
        api->on("GET", "/ignored", FakeAnswer::json(200, QByteArray(R"({"status":true,"result":[1,"x"]})")));
        const ApiResponse<NoData> response =
            await(service->get<NoData>(QStringLiteral("/ignored"), Converters::ignored()));
        QVERIFY(response.status);
        QVERIFY(!response.result.has_value());
    }

    // ---- failures without an answer ------------------------------------------------------

    void timeOut()
    {
        // One second keeps the test short. The service takes the request and stays silent, so the
        // transfer time-out is what ends the call.
        dio->setTransferTimeout(1s);
        api->on("GET", "/slow", FakeAnswer::noAnswer());
        const ApiResponse<NoData> response =
            await(service->get<NoData>(QStringLiteral("/slow"), Converters::ignored()));
        QVERIFY(!response.status);
        QVERIFY(!response.answered);
        // Exactly one request shows that a time-out is not followed by a second attempt. The check
        // also proves that the request did arrive, so the failure is not a failed connection.
        QCOMPARE(api->requestsTo(QStringLiteral("/slow")).size(), 1);
        QCOMPARE(response.message, NetworkFailure::text(NetworkFailure::Kind::timedOut));
    }

    // Each kind of network failure reads as its own Persian text, never the library's English.
    void networkFailuresArePersian_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("kind");
        QTest::newRow("refused") << "refused" << int(NetworkFailure::Kind::refused);
        QTest::newRow("closed") << "closed" << int(NetworkFailure::Kind::closed);
        QTest::newRow("host not found") << "host not found" << int(NetworkFailure::Kind::hostNotFound);
        QTest::newRow("TLS failure") << "tls" << int(NetworkFailure::Kind::tls);
    }
    void networkFailuresArePersian()
    {
        QFETCH(QString, how);
        QFETCH(int, kind);
        // Takes connections and closes them at once.
        QTcpServer closer;
        // The server listens in all rows, but just the "closed" row points the client at it.
        QVERIFY(closer.listen(QHostAddress::LocalHost, 0));
        connect(&closer, &QTcpServer::newConnection, &closer, [&closer] {
            // One signal may stand for several waiting connections, so the queue is emptied in a
            // loop. The socket is closed at once and deleted later through the event loop, not in
            // the middle of its own signal handling.
            while (QTcpSocket *socket = closer.nextPendingConnection()) {
                socket->close();
                socket->deleteLater();
            }
        });
        // Each branch brings about one real failure. A port nobody listens on is refused; the
        // closer drops the connection during the TLS handshake; names under .invalid are reserved
        // and do not resolve; and the last branch offers the pin of another key, so the
        // self-signed certificate is turned down.
        if (how == QLatin1String("refused"))
            ServerList::set(QStringLiteral("https://127.0.0.1:%1").arg(closedPort()), api->pin(), QString());
        else if (how == QLatin1String("closed"))
            ServerList::set(QStringLiteral("https://127.0.0.1:%1").arg(closer.serverPort()), api->pin(), QString());
        else if (how == QLatin1String("host not found"))
            ServerList::set(QStringLiteral("https://nowhere.invalid"), api->pin(), QString());
        else
            pointAt(*api, QStringLiteral("sha256/") + FakeService::testPin(QStringLiteral("other")));
        const ApiResponse<NoData> response = await(service->get<NoData>(QStringLiteral("/x"), Converters::ignored()));
        QVERIFY(!response.status);
        QVERIFY(!response.answered);
        // Without an answer there is no HTTP status, and 0 stands for that. Code that looks at
        // httpStatus has to allow for it.
        QCOMPARE(response.httpStatus, 0);
        QCOMPARE(response.message, NetworkFailure::text(NetworkFailure::Kind(kind)));
        QVERIFY2(isClientText(response.message), qPrintable(response.message));
        // A single Latin letter is enough to show that text of the library slipped through, since
        // the expected texts are Persian. The expression is static, so it is compiled once for all
        // rows.
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        QVERIFY2(!response.message.contains(latin), qPrintable(response.message));
    }

    // The six kinds have six texts; the library's codes fall into them.
    void networkFailureKinds_data()
    {
        // The enum values travel as int, a type that Qt Test columns take without registering
        // anything, and are cast back in the test.
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("kind");
        using K = NetworkFailure::Kind;
        QTest::newRow("refused") << int(QNetworkReply::ConnectionRefusedError) << int(K::refused);
        QTest::newRow("proxy refused") << int(QNetworkReply::ProxyConnectionRefusedError) << int(K::refused);
        QTest::newRow("closed") << int(QNetworkReply::RemoteHostClosedError) << int(K::closed);
        // Qt reports this code when a request has to be sent again but its body cannot be. For the
        // user that counts as a closed connection and not as a kind of its own.
        QTest::newRow("closed, second sending refused") << int(QNetworkReply::ContentReSendError) << int(K::closed);
        QTest::newRow("host not found") << int(QNetworkReply::HostNotFoundError) << int(K::hostNotFound);
        QTest::newRow("time-out") << int(QNetworkReply::TimeoutError) << int(K::timedOut);
        // Qt ends a transfer time-out with the same code as abort(). The code alone therefore
        // cannot tell a time-out from a cancelled call; cancelRunningRequest checks that a
        // cancelled one still gets its own text.
        QTest::newRow("transfer time-out") << int(QNetworkReply::OperationCanceledError) << int(K::timedOut);
        QTest::newRow("TLS") << int(QNetworkReply::SslHandshakeFailedError) << int(K::tls);
        QTest::newRow("temporary failure") << int(QNetworkReply::TemporaryNetworkFailureError) << int(K::other);
        QTest::newRow("too many redirects") << int(QNetworkReply::TooManyRedirectsError) << int(K::other);
        QTest::newRow("protocol") << int(QNetworkReply::ProtocolFailure) << int(K::other);
    }
    void networkFailureKinds()
    {
        QFETCH(int, error);
        QFETCH(int, kind);
        QCOMPARE(int(NetworkFailure::kindOf(QNetworkReply::NetworkError(error))), kind);
        // A set drops equal entries, so six kinds leave six entries only if no two share a text. A
        // new kind has to be added to the list below and to the count.
        QSet<QString> texts;
        for (NetworkFailure::Kind k :
             {NetworkFailure::Kind::refused, NetworkFailure::Kind::closed, NetworkFailure::Kind::hostNotFound,
              NetworkFailure::Kind::timedOut, NetworkFailure::Kind::tls, NetworkFailure::Kind::other})
            texts.insert(NetworkFailure::text(k));
        QCOMPARE(texts.size(), 6);
    }

    void offlineSendsNothing()
    {
        network->probe->offline = true;
        api->on("GET", "/home", okEnvelope());
        const ApiResponse<NoData> response =
            await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored()));
        QVERIFY(!response.status);
        QVERIFY(!response.answered);
        QCOMPARE(response.message, ConnectionChecker::offlineText());
        // The line above compares with the function, this one with the literal words. An
        // accidental change of the text would pass the first check and fail here.
        QCOMPARE(toDataState(response).message(), QStringLiteral("لطفا اتصال اینترنت خود را بررسی نمائید"));
        // A connection opened late would be missed by an immediate check, so the event loop runs a
        // little longer before connections are counted.
        QTest::qWait(50);
        QCOMPARE(api->connectionCount(), 0);
        // One call asks the connectivity probe exactly once. A repeated question would show up
        // here even though the outcome stayed the same.
        QCOMPARE(network->probe->queries, 1);
    }

    void noServerList()
    {
        ServerList::set(QString(), QString(), QString());
        // With no server list the base URL shrinks to the bare path "/api", which names no host. A
        // call must then fail like any other failure without an answer, with a text of the
        // client's own.
        QCOMPARE(dio->getDio().baseUrl(), QStringLiteral("/api"));
        const ApiResponse<NoData> response =
            await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored()));
        QVERIFY(!response.status);
        QVERIFY(!response.answered);
        QVERIFY2(isClientText(response.message), qPrintable(response.message));
    }

    // ---- headers --------------------------------------------------------------------------

    void headers_data()
    {
        QTest::addColumn<QString>("apiKey");
        QTest::addColumn<QByteArray>("expected");
        // Signed out does not mean that the header is left out: it is sent as the word Bearer and
        // a blank, with nothing after it.
        QTest::newRow("signed out") << QString() << QByteArray("Bearer ");
        QTest::newRow("signed in") << QStringLiteral("K") << QByteArray("Bearer K");
    }

    void headers()
    {
        QFETCH(QString, apiKey);
        QFETCH(QByteArray, expected);
        TempDb::apiKey = apiKey;
        api->on("GET", "/home", okEnvelope());
        QVERIFY(await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored())).status);
        const FakeRequest request = api->requests().last();
        // The replacement value makes a missing header differ from an empty one, so a failure says
        // which of the two it was.
        QCOMPARE(request.header("VELMORA-API-KEY").value_or("<absent>"), QByteArray(expected));
        QCOMPARE(request.header("VELMORA-DESKTOP").value_or("<absent>"), QByteArray("Linux"));
        // Checks the line as it was received, because the blank at the end of "Bearer " is easily
        // lost when a header is parsed and trimmed. Header names ignore case, so the name is
        // lowered before comparing. Starting from false, an absent header fails as well.
        bool rawLineSeen = false;
        for (const QByteArray &line : request.headerLines) {
            if (line.toLower().startsWith("velmora-api-key:"))
                rawLineSeen = line.endsWith(": " + expected);
        }
        QVERIFY(rawLineSeen);
    }

    void apiKeyReadWhenRequestLeaves()
    {
        api->on("GET", "/home", okEnvelope());
        TempDb::apiKey = QStringLiteral("OLD");
        // The client is taken while the key is still OLD and used after it has become NEW. The
        // request must carry NEW, so the key may not be stored when the client is handed out;
        // otherwise a client kept across a sign-in would go on sending the old key.
        const Dio client = dio->getDio();
        TempDb::apiKey = QStringLiteral("NEW");
        DioRequest request;
        request.path = QStringLiteral("/home");
        QVERIFY(!QCoro::waitFor(client.send(request)).failed);
        QCOMPARE(api->requests().last().header("VELMORA-API-KEY").value_or("<absent>"), QByteArray("Bearer NEW"));
    }

    void authorizationSkipsApiHeaders()
    {
        api->on("GET", "/home", okEnvelope());
        DioRequest request;
        request.path = QStringLiteral("/home");
        // A request that brings its own Authorization header gets neither of the two API headers,
        // and its own value arrives unchanged.
        request.headers = {{"Authorization", "Basic x"}};
        QVERIFY(!QCoro::waitFor(dio->getDio().send(request)).failed);
        const FakeRequest seen = api->requests().last();
        QVERIFY(!seen.hasHeader("VELMORA-API-KEY"));
        QVERIFY(!seen.hasHeader("VELMORA-DESKTOP"));
        QCOMPARE(seen.header("Authorization").value_or("<absent>"), QByteArray("Basic x"));
    }

    // ---- base URL ---------------------------------------------------------------------------

    void apiBaseUrl_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one slash") << QStringLiteral("https://h/") << QStringLiteral("https://h/api");
        QTest::newRow("no slash") << QStringLiteral("https://h") << QStringLiteral("https://h/api");
        QTest::newRow("two slashes") << QStringLiteral("https://h//") << QStringLiteral("https://h//api");
        QTest::newRow("none") << QString() << QStringLiteral("/api");
    }

    void apiBaseUrl()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QString, expected);
        QCOMPARE(DioHelper::apiBaseUrl(baseUrl), expected);
    }

    void trailingSlashOnTheWire_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("one slash") << QStringLiteral("/") << QByteArray("/api/home");
        QTest::newRow("no slash") << QString() << QByteArray("/api/home");
    }

    void trailingSlashOnTheWire()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, path);
        ServerList::set(api->baseUrl() + suffix, api->pin(), QString());
        // The fallback answers any path. A wrongly joined address therefore shows up in the path
        // comparison below, with both paths printed, and not as a failed call.
        api->setFallback([](const FakeRequest &) { return okEnvelope(); });
        QVERIFY(await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored())).status);
        // The recorded path contains the prefix "/api", while routes given to on() are written
        // without it. Comparisons with request.path have to spell it out.
        QCOMPARE(api->requests().last().path, path);
    }

    // ---- certificate pin ------------------------------------------------------------------

    void spkiDigestMatchesOpenssl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("self-signed") << QStringLiteral("server");
        QTest::newRow("CA-signed") << QStringLiteral("signed");
    }

    void spkiDigestMatchesOpenssl()
    {
        QFETCH(QString, name);
        const QSslCertificate certificate = FakeService::testCertificate(name);
        // Makes sure that the test certificate was loaded. Otherwise a missing file would look
        // like a wrong digest.
        QVERIFY(!certificate.isNull());
        QCOMPARE(CertificatePin::sha256SpkiPinBase64(certificate.toDer()), FakeService::testPin(name));
        // Bytes that are no certificate give an empty digest, not an error. A caller must
        // therefore not read an empty digest as a match; hookOnlyOnApiHost covers the empty pin.
        QCOMPARE(CertificatePin::sha256SpkiPinBase64(QByteArray("not a certificate")), QString());
        QCOMPARE(CertificatePin::sha256SpkiPinBase64(QByteArray()), QString());
    }

    void strictBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << QStringLiteral("YWJj") << true << QByteArray("abc");
        QTest::newRow("one pad") << QStringLiteral("YWI=") << true << QByteArray("ab");
        QTest::newRow("two pads") << QStringLiteral("YQ==") << true << QByteArray("a");
        // Empty text is valid Base64 for zero bytes. A successful decode thus does not mean that
        // there is a digest to compare.
        QTest::newRow("empty") << QString() << true << QByteArray();
        // The length has to be a multiple of four with padding written out. Qt's ordinary decoding
        // is lenient about that, which is why the strict rule has its own tests.
        QTest::newRow("missing padding") << QStringLiteral("YWI") << false << QByteArray();
        QTest::newRow("short") << QStringLiteral("abc") << false << QByteArray();
        QTest::newRow("pad inside") << QStringLiteral("YW=I") << false << QByteArray();
        QTest::newRow("three pads") << QStringLiteral("Y===") << false << QByteArray();
        QTest::newRow("url-safe alphabet") << QStringLiteral("-_-_") << false << QByteArray();
        QTest::newRow("blank inside") << QStringLiteral("YW Jj") << false << QByteArray();
        QTest::newRow("line break") << QStringLiteral("YWJj\n") << false << QByteArray();
        QTest::newRow("stray bits") << QStringLiteral("YWJ=") << false << QByteArray();
        QTest::newRow("non-ASCII") << QStringLiteral("YWJا") << false << QByteArray();
    }

    void strictBase64()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        // The optional keeps a refused text apart from one that decodes to no bytes, which the
        // "empty" row needs.
        const std::optional<QByteArray> decoded = CertificatePin::strictBase64Decode(text);
        QCOMPARE(decoded.has_value(), valid);
        if (valid)
            QCOMPARE(*decoded, bytes);
    }

    void fingerprintEquals_data()
    {
        const QString pin = FakeService::testPin(QStringLiteral("server"));
        QString unpadded = pin;
        // A loop and not a single chop, because Base64 may end in one or two pads, depending on
        // the length of the data.
        while (unpadded.endsWith(QLatin1Char('=')))
            unpadded.chop(1);
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << pin << pin << true;
        QTest::newRow("other key") << pin << FakeService::testPin(QStringLiteral("other")) << false;
        QTest::newRow("padding missing") << pin << unpadded << false;
        // When neither side decodes, the texts themselves are compared, so two equal undecodable
        // texts count as equal. As soon as one side decodes and the other does not, the answer is
        // false.
        QTest::newRow("both undecodable, same text") << QStringLiteral("abc") << QStringLiteral("abc") << true;
        QTest::newRow("one undecodable") << pin << QStringLiteral("abc") << false;
    }

    void fingerprintEquals()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(CertificatePin::base64FingerprintEquals(a, b), equal);
    }

    void hookOnlyOnApiHost_data()
    {
        const QString right = QStringLiteral("sha256/") + FakeService::testPin(QStringLiteral("server"));
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("apiHost");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("api host, right pin")
            << QStringLiteral("127.0.0.1") << QStringLiteral("127.0.0.1") << right << true;
        // The pin is right here and the host is not: the exception for a certificate that failed
        // validation belongs to the API host alone. The next row shows that an unknown API host
        // grants it to nobody.
        QTest::newRow("other host") << QStringLiteral("other.test") << QStringLiteral("127.0.0.1") << right << false;
        QTest::newRow("no api host") << QStringLiteral("127.0.0.1") << QString() << right << false;
        // Host names ignore case, so "API.Test" and "api.test" are the same host.
        QTest::newRow("host case") << QStringLiteral("API.Test") << QStringLiteral("api.test") << right << true;
        QTest::newRow("empty pin") << QStringLiteral("127.0.0.1") << QStringLiteral("127.0.0.1") << QString() << false;
        // After the blanks and the prefix are removed nothing is left, so this has to count as no
        // pin, just like the row above.
        QTest::newRow("only the prefix") << QStringLiteral("127.0.0.1") << QStringLiteral("127.0.0.1")
                                         << QStringLiteral(" sha256/ ") << false;
    }

    void hookOnlyOnApiHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, apiHost);
        QFETCH(QString, pin);
        QFETCH(bool, accepted);
        // The certificate is the same in all rows, so host, API host and pin are what decide the
        // outcome.
        const QSslCertificate certificate = FakeService::testCertificate(QStringLiteral("server"));
        QCOMPARE(CertificatePin::acceptsBadCertificate(certificate, host, apiHost, pin), accepted);
    }

    void selfSignedPin_data()
    {
        const QString digest = FakeService::testPin(QStringLiteral("server"));
        QString unpadded = digest;
        while (unpadded.endsWith(QLatin1Char('=')))
            unpadded.chop(1);
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right pin") << QStringLiteral("sha256/") + digest << true;
        // Blanks around the digest and a missing "sha256/" are both tolerated, as this row and the
        // next show. The digest itself gets no such leniency: without its padding it is refused
        // further down.
        QTest::newRow("blanks around the digest") << QStringLiteral("sha256/ ") + digest + QStringLiteral(" ") << true;
        QTest::newRow("bare digest") << digest << true;
        QTest::newRow("other key") << QStringLiteral("sha256/") + FakeService::testPin(QStringLiteral("other"))
                                   << false;
        QTest::newRow("empty pin") << QString() << false;
        QTest::newRow("padding missing") << QStringLiteral("sha256/") + unpadded << false;
    }

    void selfSignedPin()
    {
        QFETCH(QString, pin);
        QFETCH(bool, accepted);
        // Fixes the form in which the fake service states its pin. Other tests rely on it when
        // they use api->pin() as the right one.
        QCOMPARE(api->pin(), QStringLiteral("sha256/") + FakeService::testPin(QStringLiteral("server")));
        pointAt(*api, pin);
        api->on("GET", "/home", okEnvelope());
        const ApiResponse<NoData> response =
            await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored()));
        QCOMPARE(response.status, accepted);
        if (!accepted) {
            QVERIFY(api->requests().isEmpty()); // nothing left the client, headers included
            QVERIFY(!response.answered);
            QVERIFY2(isClientText(response.message), qPrintable(response.message));
        }
    }

    // The list that carried the pin decides whether it counts: the self-signed API with its
    // right pin is refused when the list came over plain http from another host.
    void pinCountsOnlyFromATrustedList_data()
    {
        QTest::addColumn<QString>("listAddress");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http from elsewhere") << QStringLiteral("http://storage.test/list") << false;
        QTest::newRow("https") << QStringLiteral("https://storage.test/list") << true;
        // Port 8 is never contacted. The list address is just judged by isTrustedListSource, so it
        // needs no server behind it.
        QTest::newRow("http from loopback") << QStringLiteral("http://127.0.0.1:8/list") << true;
    }
    void pinCountsOnlyFromATrustedList()
    {
        QFETCH(QString, listAddress);
        QFETCH(bool, accepted);
        // The address and the pin are right in every row; the last argument alone changes. When it
        // is false the pin is left out of account, the self-signed certificate fails, and no
        // request arrives.
        ServerList::set(api->baseUrl(), api->pin(), QString(), ServerList::isTrustedListSource(QUrl(listAddress)));
        api->on("GET", "/home", okEnvelope());
        const ApiResponse<NoData> response =
            await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored()));
        QCOMPARE(response.status, accepted);
        QCOMPARE(api->requests().size(), accepted ? 1 : 0);
    }

    void validatingChain_data()
    {
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("accepted");
        const QString otherPin = QStringLiteral("sha256/") + FakeService::testPin(QStringLiteral("other"));
        const QString signedPin = QStringLiteral("sha256/") + FakeService::testPin(QStringLiteral("signed"));
        // The first two rows show that the pin is no extra demand: a chain that validates against
        // a known CA is accepted even with a wrong pin or none. The pin matters when validation
        // fails, as in the last two rows.
        QTest::newRow("trusted, wrong pin") << true << otherPin << true;
        QTest::newRow("trusted, no pin") << true << QString() << true;
        QTest::newRow("untrusted, wrong pin") << false << otherPin << false;
        QTest::newRow("untrusted, right pin") << false << signedPin << true;
    }

    void validatingChain()
    {
        QFETCH(bool, trustCa);
        QFETCH(QString, pin);
        QFETCH(bool, accepted);
        // This test needs a certificate signed by the test CA, so it starts a service of its own
        // instead of using api. Prefix and identity are set before start(), so they are in place
        // for the first connection.
        FakeService signedService(FakeService::Mode::Https);
        signedService.setPrefix(QStringLiteral("/api"));
        signedService.setIdentity(FakeService::testCertificate(QStringLiteral("signed")),
                                  FakeService::testKey(QStringLiteral("signed")));
        QVERIFY(signedService.start());
        signedService.on("GET", "/home", okEnvelope());
        if (trustCa) {
            // defaultConfiguration() returns a copy. The extra CA goes to this client alone and
            // the defaults of the process stay as they are, so later rows do not inherit it.
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificate(FakeService::testCertificate(QStringLiteral("ca")));
            dio->setSslConfiguration(tls);
        }
        pointAt(signedService, pin);
        const ApiResponse<NoData> response =
            await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored()));
        QVERIFY2(response.status == accepted, qPrintable(response.message));
        // A refused handshake must end the call before the request is sent, so the service counts
        // none.
        QCOMPARE(signedService.requests().size(), accepted ? 1 : 0);
    }

    // A connection accepted under one pin is not reused once the pin changes.
    void pinChangeMakesFreshConnection()
    {
        api->on("GET", "/home", okEnvelope());
        QVERIFY(await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored())).status);
        QVERIFY(await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored())).status);
        QCOMPARE(api->connectionCount(), 1); // kept alive while nothing changed

        // The address stays the same and just the pin changes. If the open connection were used
        // again, no handshake would check the new pin and the call would succeed. The request
        // count staying at 2 shows that nothing was sent.
        pointAt(*api, QStringLiteral("sha256/") + FakeService::testPin(QStringLiteral("other")));
        const ApiResponse<NoData> rejected =
            await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored()));
        QVERIFY(!rejected.status);
        QCOMPARE(api->requests().size(), 2);

        // Going back to the right pin must work again: the refusal leaves no lasting mark on the
        // client.
        pointAt(*api, api->pin());
        QVERIFY(await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored())).status);
        QCOMPARE(api->requests().size(), 3);
    }

    // A request that runs while the manager is replaced finishes on the old one.
    void managerReplacedWhileRequestRuns()
    {
        // The delay keeps the first request open while the pin changes and a second call is made
        // and refused.
        api->on("GET", "/slow", okEnvelope().after(300ms));
        QCoro::Task<ApiResponse<NoData>> running = service->get<NoData>(QStringLiteral("/slow"), Converters::ignored());
        // Waits until the request has reached the service. Changing the pin earlier could catch
        // the first call during its handshake, which is a different case from the one tested here.
        QVERIFY(api->waitForRequests(1));
        pointAt(*api, QStringLiteral("sha256/") + FakeService::testPin(QStringLiteral("other")));
        const ApiResponse<NoData> rejected =
            await(service->get<NoData>(QStringLiteral("/slow"), Converters::ignored()));
        QVERIFY(!rejected.status);
        const ApiResponse<NoData> finished = QCoro::waitFor(std::move(running));
        QVERIFY2(finished.status, qPrintable(finished.message));
        // The one request is the first call's; the refused call never got as far as sending.
        QCOMPARE(api->requests().size(), 1);
    }

    // ---- encodings ------------------------------------------------------------------------

    void queryArrivesIntact()
    {
        // The values hold the characters that separate or change a query: & and = and # and +,
        // blanks and Persian letters, also in a name. The names are not in alphabetical order, so
        // a client that sorts them would be noticed.
        const QueryParams query = {{QStringLiteral("s"), QStringLiteral("a&b=c+d #x")},
                                   {QStringLiteral("page"), QStringLiteral("2")},
                                   {QStringLiteral("q"), QStringLiteral("سلام دنیا")},
                                   {QStringLiteral("k+&="), QStringLiteral("+")},
                                   {QStringLiteral("empty"), QString()},
                                   {QStringLiteral("a"), QStringLiteral("1")}};
        api->on("GET", "/advanced_search", okEnvelope());
        QVERIFY(await(service->get<NoData>(QStringLiteral("/advanced_search"), Converters::ignored(), query)).status);
        const FakeRequest request = api->requests().last();
        QCOMPARE(request.queryItems(), query);
        // Fixes the exact bytes: a blank is %20 and not +, a real + is %2B, and an empty value
        // keeps its name and equals sign. "a&b=c+d #x" becomes "a%26b%3Dc%2Bd%20%23x".
        QCOMPARE(request.rawQuery,
                 QByteArray("s=a%26b%3Dc%2Bd%20%23x&page=2&q=%D8%B3%D9%84%D8%A7%D9%85%20%D8%AF%D9%86%DB%8C%D8%A7"
                            "&k%2B%26%3D=%2B&empty=&a=1"));
        // The encoder's own result equals what arrived, so Qt neither decodes nor encodes the
        // query a second time on its way out.
        QCOMPARE(encodeQuery(query), request.rawQuery);
    }

    void pathSegment_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("comma stays") << QStringLiteral("movies,series") << QStringLiteral("movies,series");
        // An encoded slash keeps the argument one single path step: a/b becomes a%2Fb and does not
        // open a further level under /posts.
        QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("a%2Fb");
        QTest::newRow("query and fragment") << QStringLiteral("x?y#z") << QStringLiteral("x%3Fy%23z");
        QTest::newRow("blank and plus") << QStringLiteral("a b+c") << QStringLiteral("a%20b%2Bc");
        QTest::newRow("persian") << QStringLiteral("فیلم") << QStringLiteral("%D9%81%DB%8C%D9%84%D9%85");
        // The percent sign has to be encoded itself; otherwise the text after it could be read as
        // an escape. 100% becomes 100%25.
        QTest::newRow("percent") << QStringLiteral("100%") << QStringLiteral("100%25");
        QTest::newRow("dots inside a name") << QStringLiteral("a..b") << QStringLiteral("a..b");
    }

    void pathSegment()
    {
        QFETCH(QString, argument);
        QFETCH(QString, encoded);
        QCOMPARE(encodePathSegment(argument), encoded);
        api->setFallback([](const FakeRequest &) { return okEnvelope(); });
        QVERIFY(
            await(service->get<NoData>(QStringLiteral("/posts/") + encodePathSegment(argument), Converters::ignored()))
                .status);
        // Compares the path on the wire and not just the encoder's result: an escape such as %2F
        // has to survive the URL handling in between. toLatin1() loses nothing, as the encoded
        // text is plain ASCII.
        QCOMPARE(api->requests().last().path, QByteArray("/api/posts/") + encoded.toLatin1());
    }

    // Qt resolves "." and ".." path steps even percent-encoded, so such an argument could
    // reach another endpoint; the request is refused before it leaves.
    void dotSegmentsNeverSent_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("dot-dot") << QStringLiteral("..");
        QTest::newRow("dot") << QStringLiteral(".");
    }

    void dotSegmentsNeverSent()
    {
        QFETCH(QString, argument);
        api->setFallback([](const FakeRequest &) { return okEnvelope(); });
        const ApiResponse<NoData> response =
            await(service->get<NoData>(QStringLiteral("/posts/") + encodePathSegment(argument), Converters::ignored()));
        QVERIFY(!response.status);
        QCOMPARE(response.message, QStringLiteral("خطایی رخ داده است"));
        QTest::qWait(20);
        // Counting connections is stricter than counting requests: the call has to be refused
        // before the client even opens one.
        QCOMPARE(api->connectionCount(), 0);
    }

    // ---- redirects ------------------------------------------------------------------------

    void noApiKeyAcrossOrigins_data()
    {
        QTest::addColumn<bool>("httpsTarget");
        QTest::newRow("https on another port") << true;
        QTest::newRow("plain http") << false;
    }

    void noApiKeyAcrossOrigins()
    {
        QFETCH(bool, httpsTarget);
        TempDb::apiKey = QStringLiteral("SECRET");
        // Both targets run on a port of their own, and another port already makes another origin,
        // even with the same host and scheme. The https target has the same kind of certificate as
        // the API, so a refusal there is not about http.
        std::unique_ptr<FakeService> elsewhere = httpsTarget ? FakeService::api() : FakeService::plain();
        elsewhere->setFallback([](const FakeRequest &) { return okEnvelope(); });
        api->on("GET", "/go", FakeAnswer::redirect(302, (elsewhere->origin() + QStringLiteral("/api/go")).toUtf8()));
        const ApiResponse<NoData> response = await(service->get<NoData>(QStringLiteral("/go"), Converters::ignored()));
        // A redirect to another origin is a failed call with the client's own text. It is neither
        // followed without the key nor handed back as a plain 302.
        QVERIFY(!response.status);
        QVERIFY(isClientText(response.message));
        QTest::qWait(50);
        QCOMPARE(elsewhere->connectionCount(), 0);
        QVERIFY(elsewhere->requests().isEmpty());
    }

    void sameOriginRedirectFollowed()
    {
        TempDb::apiKey = QStringLiteral("K");
        // The target is written with "/api", because the client resolves it against the host. The
        // route registered below leaves the prefix out, as the service adds it.
        api->on("GET", "/old", FakeAnswer::redirect(302, "/api/new"));
        api->on("GET", "/new", okEnvelope());
        QVERIFY(await(service->get<NoData>(QStringLiteral("/old"), Converters::ignored())).status);
        QCOMPARE(api->requestsTo(QStringLiteral("/new")).size(), 1);
        // The key has to be on the second request too. Following the redirect without the API
        // headers would reach the right address signed out.
        QCOMPARE(api->requestsTo(QStringLiteral("/new")).first().header("VELMORA-API-KEY").value_or("<absent>"),
                 QByteArray("Bearer K"));
    }

    // ---- verbs ----------------------------------------------------------------------------

    // A body that goes out once per request still goes with the request that a redirect
    // keeping the method makes.
    void bodyFollowsMethodKeepingRedirect_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        // The statuses 307 and 308 oblige the client to repeat the method and the body, unlike
        // 302, after which a POST is commonly turned into a GET.
        QTest::newRow("multipart POST, 307") << QByteArray("POST") << 307;
        QTest::newRow("JSON PUT, 308") << QByteArray("PUT") << 308;
        QTest::newRow("DELETE, 307") << QByteArray("DELETE") << 307;
    }
    void bodyFollowsMethodKeepingRedirect()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        api->on(method, "/old", FakeAnswer::redirect(status, "/api/new"));
        api->on(method, "/new", okEnvelope());
        const Json body = {{"name", "سارا"}};
        const FormData form{{QStringLiteral("comment"), QStringLiteral("سلام")}};
        ApiResponse<NoData> response;
        if (method == "POST")
            response = await(service->post<NoData>(QStringLiteral("/old"), Converters::ignored(), form));
        else if (method == "PUT")
            response = await(service->put<NoData>(QStringLiteral("/old"), Converters::ignored(), body));
        else
            response = await(service->del<NoData>(QStringLiteral("/old"), Converters::ignored()));
        QVERIFY2(response.status, qPrintable(response.message));
        QCOMPARE(api->requestsTo(QStringLiteral("/old")).size(), 1);
        const QList<FakeRequest> moved = api->requestsTo(QStringLiteral("/new"));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first().method, method);
        // The method is compared for all rows, the body where there is one: the multipart field
        // for POST, the JSON for PUT. The DELETE row sends no data.
        if (method == "POST")
            QCOMPARE(moved.first().part("comment").value_or(FakePart()).data, QStringLiteral("سلام").toUtf8());
        else if (method == "PUT")
            QVERIFY(moved.first().json() == body);
    }

    void multipartPost()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("avatar.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PNGDATA");
        // Closing writes out what QFile still holds in its buffer. The upload opens the file by
        // its path and would otherwise possibly find it empty.
        file.close();

        api->on("POST", "/save-play-status-data", okEnvelope());
        // One field for each kind of value, to fix how it becomes text: 12 gives "12", true gives
        // "true", and 7.0 keeps its fraction as "7.0". An empty QVariant is sent as an empty part
        // and not skipped.
        FormData form{{QStringLiteral("post_id"), 12},
                      {QStringLiteral("title"), QStringLiteral("سلام \"x\"")},
                      {QStringLiteral("missing"), QVariant()},
                      {QStringLiteral("flag"), true},
                      {QStringLiteral("rate"), 7.0}};
        // The two files cover both sources: the first is read from a path, the second comes from
        // bytes in memory. The name sent is the one given, not the path on disk.
        form.addFile(QStringLiteral("image"), FormFile{QStringLiteral("avatar.png"), {}, file.fileName(), "image/png"});
        form.addFile(QStringLiteral("note"), FormFile{QStringLiteral("n.txt"), "hello", {}, "text/plain"});
        QVERIFY(
            await(service->post<NoData>(QStringLiteral("/save-play-status-data"), Converters::ignored(), form)).status);

        const FakeRequest request = api->requests().last();
        QCOMPARE(request.method, QByteArray("POST"));
        QVERIFY(request.rawQuery.isEmpty());
        QVERIFY(request.header("Content-Type").value_or(QByteArray()).startsWith("multipart/form-data; boundary="));
        const QList<FakePart> parts = request.parts();
        // Five fields and two files make seven parts. The checks below go by position, so they
        // also fix the order: the fields as listed, then the files as added.
        QCOMPARE(parts.size(), 7);
        QCOMPARE(parts.at(0).name, QByteArray("post_id"));
        QCOMPARE(parts.at(0).data, QByteArray("12"));
        // A plain field must not carry a file name, because servers treat a part with one as an
        // upload.
        QVERIFY(!parts.at(0).fileName.has_value());
        QCOMPARE(parts.at(1).name, QByteArray("title"));
        QCOMPARE(QString::fromUtf8(parts.at(1).data), QStringLiteral("سلام \"x\""));
        QCOMPARE(parts.at(2).name, QByteArray("missing"));
        QCOMPARE(parts.at(2).data, QByteArray());
        QCOMPARE(parts.at(3).data, QByteArray("true"));
        QCOMPARE(parts.at(4).data, QByteArray("7.0"));
        QCOMPARE(parts.at(5).name, QByteArray("image"));
        QCOMPARE(parts.at(5).fileName.value_or("<absent>"), QByteArray("avatar.png"));
        QCOMPARE(parts.at(5).contentType, QByteArray("image/png"));
        QCOMPARE(parts.at(5).data, QByteArray("PNGDATA"));
        QCOMPARE(parts.at(6).fileName.value_or("<absent>"), QByteArray("n.txt"));
        QCOMPARE(parts.at(6).data, QByteArray("hello"));
    }

    void postWithoutDataHasNoBody()
    {
        api->on("POST", "/logout", okEnvelope());
        QVERIFY(await(service->post<NoData>(QStringLiteral("/logout"), Converters::ignored())).status);
        const FakeRequest request = api->requests().last();
        QCOMPARE(request.method, QByteArray("POST"));
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.hasHeader("Content-Type"));
        // Both forms of an empty POST are accepted: no Content-Length at all, or one of 0.
        QVERIFY(request.header("Content-Length").value_or("0") == "0");
    }

    void postUnreadableFileFailsWithoutSending()
    {
        FormData form;
        // The path does not exist, so the form cannot be built. The whole call has to fail before
        // sending; a request without the file, or with an empty one, must not go out.
        form.addFile(QStringLiteral("image"),
                     FormFile{QStringLiteral("gone.png"), {}, QStringLiteral("/nonexistent/gone.png"), "image/png"});
        const ApiResponse<NoData> response =
            await(service->post<NoData>(QStringLiteral("/upload"), Converters::ignored(), form));
        QVERIFY(!response.status);
        QVERIFY(isClientText(response.message));
        QVERIFY(api->requests().isEmpty());
    }

    void putJson()
    {
        api->on("PUT", "/profile", FakeAnswer::json(200, QByteArray(R"({"status":true,"message":"ok"})")));
        const Json body = {{"name", "سارا"}, {"age", 3}, {"rate", 7.5}};
        const ApiResponse<NoData> response =
            await(service->put<NoData>(QStringLiteral("/profile"), Converters::ignored(), body));
        QVERIFY(response.status);
        QCOMPARE(response.message, QStringLiteral("ok"));
        const FakeRequest request = api->requests().last();
        QCOMPARE(request.method, QByteArray("PUT"));
        // PUT adds _method=put to the query although the real method is PUT as well. DELETE uses
        // the name method without the underscore, so the two are not interchangeable.
        QCOMPARE(request.rawQuery, QByteArray("_method=put"));
        QCOMPARE(request.header("Content-Type").value_or("<absent>"), QByteArray("application/json"));
        // Compares parsed values and not bytes, so the order of keys and the spacing in the body
        // are left open.
        QVERIFY(request.json() == body);
    }

    void deleteVerb_data()
    {
        QTest::addColumn<bool>("withData");
        QTest::newRow("without data") << false;
        QTest::newRow("with data") << true;
    }

    void deleteVerb()
    {
        QFETCH(bool, withData);
        api->on("DELETE", "/bookmarks/3", okEnvelope());
        // The inner braces make an array, so this is {"ids":[1,2]}.
        const Json data = {{"ids", {1, 2}}};
        const ApiResponse<NoData> response =
            await(service->del<NoData>(QStringLiteral("/bookmarks/3"), Converters::ignored(),
                                       withData ? std::optional<Json>(data) : std::nullopt));
        QVERIFY(response.status);
        const FakeRequest request = api->requests().last();
        QCOMPARE(request.method, QByteArray("DELETE"));
        QCOMPARE(request.rawQuery, QByteArray("method=delete"));
        if (withData) {
            QCOMPARE(request.header("Content-Type").value_or("<absent>"), QByteArray("application/json"));
            QVERIFY(request.json() == data);
        } else {
            // Without data the request has no body at all, not an empty object or the word null.
            QVERIFY(request.body.isEmpty());
        }
    }

    // ---- cancellation ---------------------------------------------------------------------

    void cancelRunningRequest()
    {
        // The service never answers, so cancelling is what ends the call.
        api->on("GET", "/advanced_search", FakeAnswer::noAnswer());
        CancelToken token;
        QCoro::Task<ApiResponse<NoData>> task =
            service->get<NoData>(QStringLiteral("/advanced_search"), Converters::ignored(), {}, token);
        // The request has to be under way; otherwise this would test the same as
        // cancelBeforeSending.
        QVERIFY(api->waitForRequests(1));
        token.cancel();
        token.cancel(); // twice is harmless
        const ApiResponse<NoData> response = QCoro::waitFor(std::move(task));
        QVERIFY(!response.status);
        QVERIFY(!response.answered);
        QCOMPARE(toDataState(response).message(), CancelToken::cancelledText());
        QTest::qWait(100); // nothing may touch the aborted reply afterwards
        // Takes down the service and the client after the cancelled call, in the order of
        // cleanup(), and then lets the event loop run, so that late signals or deferred deletions
        // have the chance to show a dangling use inside this test.
        service.reset();
        dio.reset();
        QTest::qWait(50);
    }

    void cancelBeforeSending()
    {
        api->on("GET", "/advanced_search", okEnvelope());
        CancelToken token;
        // A token that is already cancelled must stop the call before a connection is opened, and
        // the text is the same as for a running one.
        token.cancel();
        const ApiResponse<NoData> response =
            await(service->get<NoData>(QStringLiteral("/advanced_search"), Converters::ignored(), {}, token));
        QCOMPARE(response.message, CancelToken::cancelledText());
        QTest::qWait(50);
        QCOMPARE(api->connectionCount(), 0);
    }

    void cancelAfterFinishChangesNothing()
    {
        api->on("GET", "/home", okEnvelope());
        CancelToken token;
        QVERIFY(await(service->get<NoData>(QStringLiteral("/home"), Converters::ignored(), {}, token)).status);
        // The token outlives its call. Cancelling it now must not reach for the finished reply;
        // the wait gives any delayed effect time to appear.
        token.cancel();
        QTest::qWait(20);
    }

    // ---- the plain client -----------------------------------------------------------------

    void answerBodyRule_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isText");
        QTest::newRow("base64 as octets") << QByteArray("application/octet-stream") << QByteArray("U2FsdA==") << true;
        // 1234 would parse as JSON, but a bare scalar counts as JSON just when the type says so.
        // The row "json scalar declared" is the counterpart: there 12 is not text.
        QTest::newRow("digits") << QByteArray("text/plain") << QByteArray("1234") << true;
        QTest::newRow("object without type") << QByteArray() << QByteArray(R"({"a":1})") << false;
        // An object or an array is read as JSON whatever type is declared, which is how the
        // text/html row of answers() can succeed.
        QTest::newRow("array as text/plain") << QByteArray("text/plain") << QByteArray("[1]") << false;
        QTest::newRow("json scalar declared")
            << QByteArray("application/json; charset=utf-8") << QByteArray("12") << false;
        QTest::newRow("problem+json") << QByteArray("application/problem+json") << QByteArray(R"({"a":1})") << false;
        // A declared type does not force the outcome: a body that does not parse stays text, and
        // so does an empty one.
        QTest::newRow("declared but broken") << QByteArray("application/json") << QByteArray("{oops") << true;
        QTest::newRow("empty") << QByteArray("application/json") << QByteArray() << true;
        QTest::newRow("upper-case type") << QByteArray("Application/JSON") << QByteArray("true") << false;
    }

    void answerBodyRule()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, isText);
        QCOMPARE(decodeAnswerBody(body, QString::fromLatin1(contentType)).isText(), isText);
        LinkResponse response;
        response.body = body;
        response.contentType = QString::fromLatin1(contentType);
        // The same rule is reached by two ways, the decoding function and LinkResponse. They have
        // to agree, or the two clients would read the same body differently.
        QCOMPARE(response.hasTextBody(), isText);
    }

    void linkClientIsPlain()
    {
        // A key is set on purpose, so that it would be seen if this client sent the API headers.
        TempDb::apiKey = QStringLiteral("SECRET");
        network->probe->offline = true; // the plain client asks nobody
        std::unique_ptr<FakeService> storage = FakeService::plain();
        storage->on("GET", "/list/uc", FakeAnswer::text(200, "U2FsdA==", "application/octet-stream"));
        const LinkResponse response = QCoro::waitFor(dio->getLinkDio().get(
            storage->origin() + QStringLiteral("/list/uc"),
            {{QStringLiteral("export"), QStringLiteral("download")}, {QStringLiteral("id"), QStringLiteral("a+b")}}));
        QVERIFY(response.isSuccess());
        QCOMPARE(response.statusCode, 200);
        QVERIFY(response.hasTextBody());
        QCOMPARE(response.text(), QStringLiteral("U2FsdA=="));
        const FakeRequest request = storage->requests().last();
        // The query goes through the same encoding as in the API client: the plus sign in a+b
        // arrives as %2B, so the server does not read it as a blank.
        QCOMPARE(request.rawQuery, QByteArray("export=download&id=a%2Bb"));
        QVERIFY(!request.hasHeader("VELMORA-API-KEY"));
        QVERIFY(!request.hasHeader("VELMORA-DESKTOP"));
        QCOMPARE(network->probe->queries, 0);
    }

    void linkClientFailures()
    {
        std::unique_ptr<FakeService> storage = FakeService::plain();
        storage->on("GET", "/missing", FakeAnswer::text(404, "nope"));
        storage->on("GET", "/created", FakeAnswer::text(201, "made"));
        const LinkResponse missing =
            QCoro::waitFor(dio->getLinkDio().get(storage->origin() + QStringLiteral("/missing")));
        // A 404 is a failure, yet the status, an error text and the body are all kept, so the
        // caller can still look at what the server said.
        QVERIFY(!missing.isSuccess());
        QCOMPARE(missing.statusCode, 404);
        QVERIFY(!missing.error.isEmpty());
        QCOMPARE(missing.body, QByteArray("nope"));

        const LinkResponse created =
            QCoro::waitFor(dio->getLinkDio().get(storage->origin() + QStringLiteral("/created")));
        // Success is not tied to 200; a 201 counts too.
        QVERIFY(created.isSuccess());
        QCOMPARE(created.statusCode, 201);

        const LinkResponse refused =
            QCoro::waitFor(dio->getLinkDio().get(QStringLiteral("http://127.0.0.1:%1/list").arg(closedPort())));
        QVERIFY(!refused.isSuccess());
        // With no HTTP answer the status is 0, so the error text is what describes the failure.
        QCOMPARE(refused.statusCode, 0);
        QVERIFY(!refused.error.isEmpty());
    }

    // A self-signed https storage host is refused: the plain client has no pin hook.
    void linkClientValidatesTls()
    {
        // The route is registered, and init() has already put the right pin for this certificate
        // into ServerList. The API client would get through; a refusal here therefore shows that
        // the plain client does not use that pin.
        api->on("GET", "/list", FakeAnswer::text(200, "x"));
        const LinkResponse response =
            QCoro::waitFor(dio->getLinkDio().get(api->origin() + QStringLiteral("/api/list")));
        QVERIFY(!response.isSuccess());
        QCOMPARE(response.statusCode, 0);
        QVERIFY(api->requests().isEmpty());
    }
};

// Creates a QCoreApplication, whose event loop the network classes need, without requiring a
// display. The .moc file is included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestCallFrame)
#include "test_call_frame.moc"
