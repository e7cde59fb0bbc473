// AppRepository and TicketRepository over the fake HTTPS service: the contract of every
// call, the start-up data with the stored session, the taxonomies in TempDb, the payment
// address, the created ticket's id and the playback preferences.
#include "contract_table.h"

#include <QSignalSpy>

namespace {

// Joins a repository call and a function that words its data into one ContractCall, so rows with
// different result types fit in one column. The coroutine reads both captures through the closure,
// not from copies in its own frame, so the ContractCall must outlive the task it returns.
template<class Call, class Describe> ContractCall appCall(Call call, Describe describe)
{
    return [call, describe](RepositoryFixture &f) -> QCoro::Task<QString> {
        const auto state = co_await call(f);
        co_return describeState(state, describe);
    };
}

// A named function because the report and ticket department rows share it. The ids are joined with
// commas, so ids 1 to 4 read "departments 1,2,3,4".
QString departmentIds(const QList<Department> &list)
{
    return QStringLiteral("departments ") + joined(list, &Department::id);
}

// Shared by the contract row and two start-up tests. startupNotAuthClearsAccount swaps the exact
// text "is_auth":true for false; with a space after the colon the swap would find nothing and the
// answer would stay signed in. The VIP numbers 24 and 80 and the support link are compared again
// in startupRestoresAndPublishes.
const QByteArray startupResult =
    R"({"genres":[{"id":1,"name":"اکشن"}],"version":{"version":58,"requires_version":50},)"
    R"("vip_info":{"have_vip":true,"days":24,"percentage":80},"support_link":"https://t.me/x","is_auth":true,)"
    R"("have_unread_notif":true})";

// moc cannot read "//" inside a raw string in a class, so such literals live out here.
const QByteArray paymentResult = R"({"url":"https://pay.example/123"})";

} // namespace

// Qt Test runs init() and cleanup() around each data row as well as each plain test, so no row
// inherits stored values or session state. The _data functions run outside that pair, while
// harness is null; that is why their rows take the fixture as an argument instead of using the
// member.
class TestAppRepository : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> harness;

private slots:
    // The fixture's constructor already points ServerList at the fake service, which is enough for
    // ordinary calls. The stored list is needed as well because getStartupData() ends in an error
    // when the preferences hold none.
    void init()
    {
        harness = std::make_unique<RepositoryFixture>();
        harness->storeServerList();
    }
    // The old fixture has to be gone before init() builds the next. Assigning over a live one
    // would construct the new fixture first and then destroy the old, whose destructor empties the
    // ServerList and TempDb state that the new one had just set.
    void cleanup() { harness.reset(); }

    // ---- the contract of every remote call -------------------------------------------------

    void contract_data()
    {
        // Declares the columns, so it has to come before the first row. The values of a row follow
        // a fixed order: call, result JSON, HTTP method, path, query, form fields, JSON body and
        // the expected text.
        contractColumns();
        const QStringList noForm;
        const QByteArray noJson;
        QTest::newRow("startup") << appCall(
            [](RepositoryFixture &f) { return f.app->getStartupData(); },
            [](const StartupData &d) {
                // The flag is formatted as a number, so a true isAuth shows as "auth 1" in the
                // expected text.
                return QStringLiteral("%1 genres, auth %2").arg(d.genres.size()).arg(d.isAuth);
            }) << startupResult << QByteArray("GET")
                                 << QByteArray("/startup") << QByteArray() << noForm << noJson
                                 << QStringLiteral("ok: 1 genres, auth 1");
        // This call hands its lists to TempDb and returns no data of its own. The describer's word
        // "data" would show up if the state carried any, so "ok: none" proves that it does not.
        QTest::newRow("search taxonomies")
            << appCall([](RepositoryFixture &f) { return f.app->getSearchTaxonomies(); },
                       [](const NoData &) { return QStringLiteral("data"); })
            << QByteArray(R"({"countries":[{"id":1,"name":"ایران"}]})") << QByteArray("GET")
            << QByteArray("/search_taxonomies") << QByteArray() << noForm << noJson << QStringLiteral("ok: none");
        QTest::newRow("report departments")
            << appCall([](RepositoryFixture &f) { return f.app->getDepartments(); }, departmentIds)
            << fixture(QStringLiteral("departments.json")) << QByteArray("GET") << QByteArray("/report/departments")
            << QByteArray() << noForm << noJson << QStringLiteral("ok: departments 1,2,3,4");
        // The same model as the report departments, but from TicketRepository and another path.
        // The id comes here as text under the key "ID" and must still be read as the number 7.
        QTest::newRow("ticket departments")
            << appCall([](RepositoryFixture &f) { return f.tickets->getDepartments(); }, departmentIds)
            << QByteArray(R"([{"ID":"7","name":"مالی"}])") << QByteArray("GET") << QByteArray("/ticket/departments")
            << QByteArray() << noForm << noJson << QStringLiteral("ok: departments 7");
        // A fractional diff_time loses its fraction, 3.7 becoming 3, and the second entry shows
        // that a notification without a title is still accepted.
        QTest::newRow("notifications") << appCall(
            [](RepositoryFixture &f) { return f.app->getAllNotifications(2); },
            [](const QList<Notification> &list) { return joined(list, &Notification::diffTime); })
                                       << QByteArray(R"([{"title":"t","diff_time":3.7},{"diff_time":5}])")
                                       << QByteArray("GET") << QByteArray("/notification") << QByteArray("page=2")
                                       << noForm << noJson << QStringLiteral("ok: 3,5");
        // The service sends the plan length as text under "time"; the model offers it as days.
        QTest::newRow("plans") << appCall([](RepositoryFixture &f) { return f.app->getPlans(); },
                                          [](const QList<Plan> &list) { return joined(list, &Plan::days); })
                               << QByteArray(R"([{"id":1,"time":"30"},{"id":2,"time":"90"}])") << QByteArray("GET")
                               << QByteArray("/subscription/plans") << QByteArray() << noForm << noJson
                               << QStringLiteral("ok: 30,90");
        QTest::newRow("gateways") << appCall([](RepositoryFixture &f) { return f.app->getGateways(); },
                                             [](const QList<Gateway> &list) { return joined(list, &Gateway::slug); })
                                  << fixture(QStringLiteral("gateways.json")) << QByteArray("GET")
                                  << QByteArray("/subscription/gateways") << QByteArray() << noForm << noJson
                                  << QStringLiteral("ok: zarinpal,idpay");
        // The plus sign must travel as %2B, since many servers read a bare plus in a query as a
        // space, and the code would change on the way. Prices may come as text or as a number, and
        // 1500.9 is cut to 1500, not rounded up.
        QTest::newRow("discount, code encoded")
            << appCall([](RepositoryFixture &f) { return f.app->verifyDiscountForAllPlans(QStringLiteral("a+b 1")); },
                       [](const QList<PlanDiscountPrice> &list) { return joined(list, &PlanDiscountPrice::price); })
            << QByteArray(R"([{"id":1,"price":"900"},{"id":2,"price":1500.9}])") << QByteArray("GET")
            << QByteArray("/subscription/discount_for_all_plans") << QByteArray("discount_code=a%2Bb%201") << noForm
            << noJson << QStringLiteral("ok: 900,1500");
        // A null code still sends the discount_code field, with an empty value, so the form has
        // the same three fields in the same order with or without a discount.
        QTest::newRow("buy without a code")
            << appCall([](RepositoryFixture &f) { return f.app->buy(3, QStringLiteral("gw1"), QString()); },
                       [](const QString &url) { return url; })
            << paymentResult << QByteArray("POST") << QByteArray("/subscription/create_payment") << QByteArray()
            << QStringList{QStringLiteral("plan_id=3"), QStringLiteral("discount_code="), QStringLiteral("gateway=gw1")}
            << noJson << QStringLiteral("ok: https://pay.example/123");
        // Unlike prices and ids, the payment address is not converted from another type: a number
        // ends in an error that names the field. The request itself is still checked, here with a
        // code filled in.
        QTest::newRow("buy: url must be text")
            << appCall([](RepositoryFixture &f) { return f.app->buy(3, QStringLiteral("gw1"), QStringLiteral("OFF")); },
                       [](const QString &url) { return url; })
            << QByteArray(R"({"url":5})") << QByteArray("POST") << QByteArray("/subscription/create_payment")
            << QByteArray()
            << QStringList{QStringLiteral("plan_id=3"), QStringLiteral("discount_code=OFF"),
                           QStringLiteral("gateway=gw1")}
            << noJson << QStringLiteral("error: url: expected string, found int");
        // The argument order is department, content, title, and the number 101 goes out as the
        // title field. A null result counts as success without data.
        QTest::newRow("report") << appCall(
            [](RepositoryFixture &f) { return f.app->saveReport(2, QStringLiteral("صدا ندارد"), 101); },
            [](const NoData &) { return QStringLiteral("data"); })
                                << QByteArray("null") << QByteArray("POST") << QByteArray("/report/create")
                                << QByteArray()
                                << QStringList{QStringLiteral("department=2"), QStringLiteral("content=صدا ندارد"),
                                               QStringLiteral("title=101")}
                                << noJson << QStringLiteral("ok: none");
        // The type passed in becomes the first segment of the path, so "ticket" asks for
        // /ticket/list and "report" in the next row for /report/list.
        QTest::newRow("tickets") << appCall(
            [](RepositoryFixture &f) { return f.tickets->getTickets(QStringLiteral("ticket")); },
            [](const QList<Ticket> &list) { return joined(list, &Ticket::id); })
                                 << fixture(QStringLiteral("tickets.json")) << QByteArray("GET")
                                 << QByteArray("/ticket/list") << QByteArray() << noForm << noJson
                                 << QStringLiteral("ok: 41,42");
        // An empty list is still data: the text ends after "ok: ", whereas a state without data
        // reads "ok: none".
        QTest::newRow("reports") << appCall(
            [](RepositoryFixture &f) { return f.tickets->getTickets(QStringLiteral("report")); },
            [](const QList<Ticket> &list) { return joined(list, &Ticket::id); })
                                 << QByteArray("[]") << QByteArray("GET") << QByteArray("/report/list") << QByteArray()
                                 << noForm << noJson << QStringLiteral("ok: ");
        // If the slash and question mark were sent as they are, the type would add a path segment
        // and start a query. Encoded, "a/b?c" stays one segment, a%2Fb%3Fc.
        QTest::newRow("a type is one encoded segment")
            << appCall([](RepositoryFixture &f) { return f.tickets->getTickets(QStringLiteral("a/b?c")); },
                       [](const QList<Ticket> &list) { return joined(list, &Ticket::id); })
            << QByteArray("[]") << QByteArray("GET") << QByteArray("/a%2Fb%3Fc/list") << QByteArray() << noForm
            << noJson << QStringLiteral("ok: ");
        // Describes the ticket and its replies together, so the row fails if either half of the
        // answer is not read.
        QTest::newRow("ticket details") << appCall(
            [](RepositoryFixture &f) { return f.tickets->getTicketDetails(QStringLiteral("ticket"), 41); },
            [](const TicketDetails &d) {
                return QStringLiteral("%1 with %2 replies").arg(d.ticket.id).arg(d.replies.size());
            }) << fixture(QStringLiteral("ticket_details.json"))
                                        << QByteArray("GET") << QByteArray("/ticket/41") << QByteArray() << noForm
                                        << noJson << QStringLiteral("ok: 41 with 3 replies");
        // Type and ticket id go into the path, so the form holds the content alone.
        QTest::newRow("reply") << appCall(
            [](RepositoryFixture &f) {
                return f.tickets->replyTicket(QStringLiteral("report"), 9, QStringLiteral("ممنون"));
            },
            [](const NoData &) { return QStringLiteral("data"); })
                               << QByteArray("null") << QByteArray("POST") << QByteArray("/report/9/reply")
                               << QByteArray() << QStringList{QStringLiteral("content=ممنون")} << noJson
                               << QStringLiteral("ok: none");
        // The new id arrives as text inside an object and comes out as the number 88. The other
        // accepted shapes are covered by parseCreatedTicketId.
        QTest::newRow("new ticket") << appCall(
            [](RepositoryFixture &f) {
                return f.tickets->createTicket(QStringLiteral("عنوان"), 7, QStringLiteral("متن"));
            },
            [](qint64 id) { return QString::number(id); })
                                    << QByteArray(R"({"ticket_id":"88"})") << QByteArray("POST")
                                    << QByteArray("/ticket/create") << QByteArray()
                                    << QStringList{QStringLiteral("title=عنوان"), QStringLiteral("department=7"),
                                                   QStringLiteral("content=متن")}
                                    << noJson << QStringLiteral("ok: 88");
    }

    void contract() { checkContract(*harness); }

    // ---- start-up data ----------------------------------------------------------------------

    void startupWithoutServerList()
    {
        // Replaces the list that init() stored. ServerList still holds the fake service's address
        // from the constructor, so a request could get through; the call has to stop because of
        // the missing stored list.
        QVERIFY(harness->preferences->setUrlData(QString()));
        await(harness->preferences->setApiKey(QStringLiteral("K")));
        const DataState<StartupData> state = await(harness->app->getStartupData());
        QVERIFY(state.isError());
        QCOMPARE(state.message(), QStringLiteral("خطایی رخ داده است"));
        // Gives a connection opened late a moment to arrive; without the wait a count of 0 could
        // just mean that it was read too early.
        QTest::qWait(20);
        QCOMPARE(harness->api->connectionCount(), 0);
        // The stored key "K" is not restored either: without a server list the session in TempDb
        // stays signed out.
        QVERIFY(!TempDb::isLoggedIn());
        QCOMPARE(TempDb::apiKey, QString());
    }

    void startupRestoresAndPublishes()
    {
        harness->storeAccount(QStringLiteral("K"));
        ServerList::set(QString(), QString(), QString()); // the stored list alone points at the service
        harness->api->on("GET", QStringLiteral("/startup"), FakeAnswer::result(startupResult));
        const DataState<StartupData> state = await(harness->app->getStartupData());
        QVERIFY2(state.isSuccess(), qPrintable(state.message()));
        QCOMPARE(ServerList::baseUrl(), harness->api->origin());
        // The key is found only in the preferences beforehand, so its presence in the header shows
        // that the session is restored before the request is built.
        QCOMPARE(harness->onlyRequest().header("VELMORA-API-KEY").value_or(""), QByteArray("Bearer K"));
        QVERIFY(TempDb::isLoggedIn());
        QCOMPARE(TempDb::apiKey, QStringLiteral("K"));
        QCOMPARE(TempDb::username(), QStringLiteral("sara"));
        QCOMPARE(TempDb::avatar(), QStringLiteral("a.png"));
        QCOMPARE(TempDb::genres().size(), 1);
        // The outer parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        QCOMPARE(TempDb::vipInfo(), (VipInfo{true, 24, 80}));
        QVERIFY(TempDb::haveUnreadNotif());
        QCOMPARE(TempDb::supportLink(), QStringLiteral("https://t.me/x"));
    }

    // A successful answer with is_auth false signs the user out: the session in TempDb and the ten
    // stored account values are cleared, while the locally saved watch row stays.
    void startupNotAuthClearsAccount()
    {
        harness->storeAccount(QStringLiteral("K"));
        WatchData row;
        row.id = 5;
        await(harness->db->watchDao()->saveOrUpdate(row));
        // TempDb starts signed out, so the stored key first raises the flag and the answer then
        // lowers it, giving two signals. The spy has to exist before the call to see both.
        QSignalSpy loggedIn(TempDb::instance(), &TempDb::isLoggedInChanged);
        QByteArray result = startupResult;
        result.replace(R"("is_auth":true)", R"("is_auth":false)");
        harness->api->on("GET", QStringLiteral("/startup"), FakeAnswer::result(result));

        const DataState<StartupData> state = await(harness->app->getStartupData());
        QVERIFY(state.isSuccess());
        QCOMPARE(harness->onlyRequest().header("VELMORA-API-KEY").value_or(""), QByteArray("Bearer K"));
        QCOMPARE(loggedIn.size(), 2); // restored, then cleared
        QVERIFY(!TempDb::isLoggedIn());
        QCOMPARE(TempDb::apiKey, QString());
        QCOMPARE(TempDb::username(), QString());
        QCOMPARE(TempDb::avatar(), QString());
        QCOMPARE(harness->accountValues(), QStringList(10, QString()));
        // The entries must be removed from the secret store, not just overwritten with empty text,
        // which the getters alone could not tell apart.
        QVERIFY(harness->secrets->entries.isEmpty());
        QCOMPARE(await(harness->db->watchDao()->getUnsavedRemotelyData()).size(), 1);
    }

    // The service's own message is passed on when there is one. A status of true without a result
    // is also a failure here, and it gets the general text.
    void startupFailureKeepsRestoredSession_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("status false") << QByteArray(R"({"status":false,"message":"بعدا"})") << QStringLiteral("بعدا");
        QTest::newRow("no result") << QByteArray(R"({"status":true})") << QStringLiteral("خطایی رخ داده است");
    }

    // A failed start-up says nothing about whether the key is still good, so the restored session
    // and the stored key both stay. Only an answer with is_auth false clears them.
    void startupFailureKeepsRestoredSession()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        harness->storeAccount(QStringLiteral("K"));
        harness->api->on("GET", QStringLiteral("/startup"), FakeAnswer::json(200, answer));
        const DataState<StartupData> state = await(harness->app->getStartupData());
        QVERIFY(state.isError());
        QCOMPARE(state.message(), message);
        QVERIFY(TempDb::isLoggedIn());
        QCOMPARE(TempDb::apiKey, QStringLiteral("K"));
        QCOMPARE(harness->preferences->getApiKey(), QStringLiteral("K"));
    }

    // The flags compare strictly: an update exists when version is above the build, and it is
    // forced when requires_version is above it. Build 57 against 58 and 50 gives true and false;
    // build 58 against 58 gives no update. In the last row " 57" counts as 0, so 1 and 1 set both
    // flags, whereas a build of 57 would set neither.
    void updateFlags_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("requiresVersion");
        QTest::addColumn<bool>("hasUpdate");
        QTest::addColumn<bool>("forceUpdate");
        QTest::newRow("newer offered") << QStringLiteral("57") << 58 << 50 << true << false;
        QTest::newRow("too old") << QStringLiteral("57") << 58 << 58 << true << true;
        QTest::newRow("current") << QStringLiteral("58") << 58 << 50 << false << false;
        QTest::newRow("not a number counts as 0") << QStringLiteral("abc") << 1 << 0 << true << false;
        QTest::newRow("blanks are no number") << QStringLiteral(" 57") << 1 << 1 << true << true;
    }

    void updateFlags()
    {
        QFETCH(QString, build);
        QFETCH(int, version);
        QFETCH(int, requiresVersion);
        QFETCH(bool, hasUpdate);
        QFETCH(bool, forceUpdate);
        // The repository was built with a function that reads this member, so a value set after
        // construction still takes effect.
        harness->buildNumber = build;
        harness->api->on("GET", QStringLiteral("/startup"),
                         FakeAnswer::result(QStringLiteral(R"({"version":{"version":%1,"requires_version":%2}})")
                                                .arg(version)
                                                .arg(requiresVersion)
                                                .toUtf8()));
        const DataState<StartupData> state = await(harness->app->getStartupData());
        QVERIFY(state.isSuccess());
        QCOMPARE(state.data()->version.hasUpdate, hasUpdate);
        QCOMPARE(state.data()->version.forceUpdate, forceUpdate);
    }

    // ---- search taxonomies -------------------------------------------------------------------

    void taxonomiesGoToTempDb_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QList<int>>("sizes"); // countries, languages, ageRates, networks
        // Matches the single old entry that the test puts into each list, so these sizes mean that
        // nothing was replaced.
        const QList<int> before{1, 1, 1, 1};
        QTest::newRow("all four") << QByteArray(
            R"({"status":true,"result":{"countries":[{"id":1,"name":"a"},{"id":2,"name":"b"}],)"
            R"("languages":[],"age_rates":[{"id":3,"name":"+13"}],"networks":[{"id":4},{"id":5}]}})")
                                  << true << QList<int>{2, 0, 1, 2};
        // A missing result is a success here and empties the four lists, while the same answer
        // makes getStartupData() fail.
        QTest::newRow("no result: empty lists") << QByteArray(R"({"status":true})") << true << QList<int>{0, 0, 0, 0};
        QTest::newRow("status false keeps them") << QByteArray(R"({"status":false,"message":"x"})") << false << before;
        // Only countries has the wrong type, yet the other three lists keep their old entry too: a
        // bad answer must not be applied in part.
        QTest::newRow("wrong shape keeps them")
            << QByteArray(R"({"status":true,"result":{"countries":{}}})") << false << before;
    }

    void taxonomiesGoToTempDb()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        QFETCH(QList<int>, sizes);
        const QList<Taxonomy> one{Taxonomy{9, QStringLiteral("old")}};
        TempDb::setCountries(one);
        TempDb::setLanguages(one);
        TempDb::setAgeRates(one);
        TempDb::setNetworks(one);
        harness->api->on("GET", QStringLiteral("/search_taxonomies"), FakeAnswer::json(200, answer));
        const DataState<NoData> state = await(harness->app->getSearchTaxonomies());
        QCOMPARE(state.isSuccess(), success);
        QCOMPARE((QList<int>{int(TempDb::countries().size()), int(TempDb::languages().size()),
                             int(TempDb::ageRates().size()), int(TempDb::networks().size())}),
                 sizes);
    }

    // ---- the created ticket's id ---------------------------------------------------------------

    void parseCreatedTicketId_data()
    {
        QTest::addColumn<QByteArray>("result"); // "" for none
        QTest::addColumn<qint64>("id"); // -1 for none
        QTest::newRow("integer") << QByteArray("12") << qint64(12);
        QTest::newRow("real") << QByteArray("12.0") << qint64(12);
        QTest::newRow("real, integer part") << QByteArray("12.9") << qint64(12);
        QTest::newRow("text") << QByteArray(R"("12")") << qint64(12);
        QTest::newRow("ID") << QByteArray(R"({"ID":12})") << qint64(12);
        QTest::newRow("id as text") << QByteArray(R"({"id":"12"})") << qint64(12);
        QTest::newRow("ticket_id") << QByteArray(R"({"ticket_id":12})") << qint64(12);
        // A null member is passed over and the next known key is tried.
        QTest::newRow("first non-null") << QByteArray(R"({"ID":null,"id":12})") << qint64(12);
        // The order of the keys is fixed by the parser, not by the JSON: "ID" wins with 12
        // although "id" comes first with 3.
        QTest::newRow("ID before id") << QByteArray(R"({"id":3,"ID":"12"})") << qint64(12);
        QTest::newRow("none") << QByteArray() << qint64(-1);
        QTest::newRow("null") << QByteArray("null") << qint64(-1);
        QTest::newRow("not a number") << QByteArray(R"("abc")") << qint64(-1);
        QTest::newRow("padded text") << QByteArray(R"(" 12")") << qint64(-1);
        QTest::newRow("list") << QByteArray("[1]") << qint64(-1);
        QTest::newRow("bool member") << QByteArray(R"({"id":true})") << qint64(-1);
        QTest::newRow("list member") << QByteArray(R"({"id":[12]})") << qint64(-1);
        QTest::newRow("no known key") << QByteArray(R"({"ticket":12})") << qint64(-1);
        // The number must be refused before conversion, because turning a real outside the 64-bit
        // range into an integer is undefined in C++.
        QTest::newRow("too large") << QByteArray("1e300") << qint64(-1);
        QTest::newRow("above 64 bits") << QByteArray("18446744073709551615") << qint64(-1);
    }

    // An empty column stands for a missing result and becomes a null pointer, which is a different
    // input from the JSON value null; both must give no id.
    void parseCreatedTicketId()
    {
        QFETCH(QByteArray, result);
        QFETCH(qint64, id);
        const std::optional<Json> json =
            result.isEmpty() ? std::nullopt : std::optional<Json>(Json::parse(result.toStdString()));
        const std::optional<qint64> parsed = TicketApiService::parseCreatedTicketId(json ? &*json : nullptr);
        QCOMPARE(parsed.value_or(-1), id);
        // Needed besides the comparison above, because a returned id of -1 would look like none.
        // The largest unsigned 64-bit value, for example, turns into -1 when cast to qint64.
        QCOMPARE(parsed.has_value(), id != -1);
    }

    // Once the service reports success the ticket exists, so an unreadable or missing id leaves
    // the state successful with no data. Reporting an error could lead the user to send the same
    // ticket twice. A status of false still brings the service's message.
    void createTicketNeverFailsOnTheResult()
    {
        harness->api->on("POST", QStringLiteral("/ticket/create"), FakeAnswer::result(R"("abc")"));
        const DataState<qint64> unreadable =
            await(harness->tickets->createTicket(QStringLiteral("t"), 1, QStringLiteral("c")));
        QVERIFY(unreadable.isSuccess());
        QVERIFY(!unreadable.data());
        harness->api->on("POST", QStringLiteral("/ticket/create"),
                         FakeAnswer::json(200, QByteArray(R"({"status":true})")));
        const DataState<qint64> none =
            await(harness->tickets->createTicket(QStringLiteral("t"), 1, QStringLiteral("c")));
        QVERIFY(none.isSuccess());
        QVERIFY(!none.data());
        harness->api->on("POST", QStringLiteral("/ticket/create"), refusal("کامل نیست"));
        const DataState<qint64> refused =
            await(harness->tickets->createTicket(QStringLiteral("t"), 1, QStringLiteral("c")));
        QCOMPARE(refused.message(), QStringLiteral("کامل نیست"));
    }

    // ---- playback preferences ------------------------------------------------------------------

    void playbackPreferences()
    {
        AppRepository &app = *harness->app;
        // The defaults: the preferences file lies in a new temporary folder, so nothing has been
        // stored yet.
        QCOMPARE((QList<int>{await(app.getSubTextColor()), await(app.getSubBgColor()), await(app.getSubFont()),
                             await(app.getSubSize()), await(app.getSubMargin()), await(app.getVideoSpeed()),
                             await(app.getDefaultPlaybackQuality())}),
                 (QList<int>{0, 2, 1, 30, 69, 1, 3}));
        // Values such as -1 and 500 are stored as given; the setters neither limit nor reject
        // them. A range limit added there would break this test.
        await(app.setSubTextColor(5));
        await(app.setSubBgColor(-1));
        await(app.setSubFont(7));
        await(app.setSubSize(500));
        await(app.setSubMargin(0));
        await(app.setVideoSpeed(2));
        await(app.setDefaultPlaybackQuality(9));
        // Reads from the preferences directly, which shows that the setters wrote through to them
        // instead of keeping the values in the repository.
        QCOMPARE((QList<int>{harness->preferences->getSubTextColor(), harness->preferences->getSubBgColor(),
                             harness->preferences->getSubFont(), harness->preferences->getSubSize(),
                             harness->preferences->getSubMargin(), harness->preferences->getVideoSpeed(),
                             harness->preferences->getDefaultPlaybackQuality()}),
                 (QList<int>{5, -1, 7, 500, 0, 2, 9}));
        QCOMPARE(await(app.getSubSize()), 500);
    }
};

// Provides an application object without a GUI, so the tests need no display but still have the
// event loop that await() and the network calls depend on.
QTEST_GUILESS_MAIN(TestAppRepository)
#include "test_app_repository.moc"
