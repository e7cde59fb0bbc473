// The subscription controller against the fake service: plans, the discount check, the
// gateways and the payment request, and which payment addresses may reach the browser.
#include "repository/repository_fixture.h"
#include "screen/subscription/bloc/subscription_bloc.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {
// Drives a SubscriptionBloc over a fake service: a test sets the answer for a path, calls the
// bloc, waits for its state to change, then checks that state and the requests recorded. init()
// builds a new fixture and bloc for each test or data row, and cleanup() takes them down. The
// tests of choice, discounts, gateways and payment begin with loadPlans(), since those actions
// work on the loaded plans. The browser is replaced by a list of addresses. The price, month and
// currency tests call SubscriptionView directly and use no service answer.
const QByteArray kPlans =
    "[\n"
    " {\"id\": 1, \"name\": \"یک ماهه\", \"price\": 150000, \"discount_price\": 120000, \"icon_url\": \"\", \"time\": \"30\", \"is_default\": false},\n"
    " {\"id\": 2, \"name\": \"سه ماهه\", \"price\": 269000, \"discount_price\": 0, \"icon_url\": \"file:///etc/x.png\", \"time\": \"90\", \"is_default\": true},\n"
    " {\"id\": 3, \"name\": \"یک ساله\", \"price\": 899000, \"discount_price\": 0, \"icon_url\": \"https://h/p3.png\", \"time\": \"365\", \"is_default\": true}\n"
    "]";
// The order matters: gatewaysAreAskedForOnce expects the first entry's slug in the first row.
const QByteArray kGateways =
    "[\n"
    " {\"id\": \"1\", \"slug\": \"zarinpal\", \"name\": \"زرین‌پال\", \"icon\": \"https://h/gw1.png\", \"type\": \"irr\"},\n"
    " {\"id\": \"2\", \"slug\": \"stripe\", \"name\": \"Stripe\", \"icon\": \"https://h/gw2.png\", \"type\": \"usd\"}\n"
    "]";
} // namespace

class TestSubscription : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    // Its calls run over f->app, so it must be destroyed before the fixture. Declaring it after f
    // gives that order too if cleanup() has not run.
    std::unique_ptr<SubscriptionBloc> bloc;
    // Addresses the bloc passed on for opening, in order. An empty list proves that nothing would
    // have reached the browser.
    QList<QUrl> opened;

    // Takes the real set of calls over the fixture's app and swaps just the one that opens a page,
    // so requests and parsing run as in the program. f must exist before this is called.
    SubscriptionCalls calls()
    {
        SubscriptionCalls c = SubscriptionCalls::over(f->app.get());
        c.openPaymentPage = [this](const QUrl &url) { opened << url; };
        return c;
    }
    // Waits for either outcome, so a caller that needs the plans may still have to check isLoaded.
    // If the wait times out, Qt Test records the failure but returns from this helper alone, and
    // the calling test carries on.
    void loadPlans(const QByteArray &plans = kPlans)
    {
        f->api->on("GET", QStringLiteral("/subscription/plans"), envelope(plans));
        bloc->load();
        QTRY_VERIFY(bloc->state().isLoaded() || bloc->state().isError());
    }
    const SubscriptionState &state() const { return bloc->state(); }

private Q_SLOTS:
    // The fixture comes first because calls() reads f->app.
    void init()
    {
        f = std::make_unique<RepositoryFixture>();
        TempDb::apiKey = QStringLiteral("key-1");
        bloc = std::make_unique<SubscriptionBloc>(calls());
        opened.clear();
    }
    // Takes things down in the reverse order of init(): the bloc is closed and destroyed while the
    // app its calls use is still there.
    void cleanup()
    {
        bloc->close();
        bloc.reset();
        f.reset();
    }

    void plansSelectTheFirstDefault_data()
    {
        QTest::addColumn<QByteArray>("plans");
        QTest::addColumn<int>("selected");
        // Two plans in kPlans are marked default, at indexes 1 and 2, and the first wins. With no
        // default the first plan is chosen, and with no plans the index is -1.
        QTest::newRow("first default") << kPlans << 1;
        QTest::newRow("no default") << QByteArray(
            "[{\"id\":5,\"name\":\"a\",\"price\":1,\"discount_price\":0,\"icon_url\":\"\",\"time\":\"30\",\"is_default\":false}]")
                                    << 0;
        QTest::newRow("no plans") << QByteArray("[]") << -1;
    }
    void plansSelectTheFirstDefault()
    {
        QFETCH(QByteArray, plans);
        QFETCH(int, selected);
        QList<SubscriptionKinds::Kind> kinds;
        // Connected before the load, so the Loading state is not missed. The exact list also shows
        // that nothing is emitted between or after the two states.
        connect(bloc.get(), &SubscriptionBloc::stateChanged, this, [&] { kinds << state().kind; });
        loadPlans(plans);
        QCOMPARE(kinds, (QList<SubscriptionKinds::Kind>{SubscriptionKinds::Loading, SubscriptionKinds::Loaded}));
        QCOMPARE(state().selectedIndex, selected);
        // Answers are registered without the /api prefix, but the recorded path has it.
        // onlyRequest also ties the load to a single request.
        QCOMPARE(f->onlyRequest().path, QByteArray("/api/subscription/plans"));
    }

    // The service's own refusal text becomes the state's message. load() is called directly
    // because loadPlans() would replace the refusal with a good answer.
    void aFailedLoadIsTheError()
    {
        f->api->on("GET", QStringLiteral("/subscription/plans"), refusal("سرور در دسترس نیست"));
        bloc->load();
        QTRY_VERIFY(state().isError());
        QCOMPARE(state().message, QStringLiteral("سرور در دسترس نیست"));
        TempDb::setVipInfo(VipInfo{}); // no copy outside the loaded state
        QVERIFY(state().isError());
    }

    void selectingIsBoundsChecked()
    {
        loadPlans();
        // Made after the load, so it counts changes of selection and not those of loading.
        QSignalSpy emitted(bloc.get(), &SubscriptionBloc::stateChanged);
        bloc->selectPlan(-1);
        // With three plans the valid indexes are 0 to 2, so -1 and 3 are the nearest values
        // outside. Both are ignored without a signal.
        bloc->selectPlan(3);
        QCOMPARE(emitted.size(), 0);
        bloc->selectPlan(2);
        QCOMPARE(state().selectedIndex, 2);
    }

    // The code is trimmed and encoded in full; ids below 1 are dropped, the last entry per
    // plan wins, and a second code replaces the first one's prices whole.
    void discounts()
    {
        loadPlans();
        // Traced through: plan 1 gets 100000, id 0 is dropped, plan 1 is overwritten with 90000,
        // and plan 3 gets 800000 although its price arrives as a string.
        f->api->on(
            "GET", QStringLiteral("/subscription/discount_for_all_plans"),
            envelope(
                "[{\"id\":1,\"price\":100000},{\"id\":0,\"price\":5},{\"id\":1,\"price\":90000},{\"id\":3,\"price\":\"800000\"}]"));
        bloc->applyDiscount(QStringLiteral("  A+B 1 "));
        // The flag is set before applyDiscount returns. Without this check the wait below could
        // pass before the request had started.
        QVERIFY(state().isVerifyingDiscount);
        QTRY_VERIFY(!state().isVerifyingDiscount);
        const FakeRequest request = f->api->requests().last();
        // The outer spaces are gone, the plus is %2B and the inner space %20. A bare plus in a
        // query is commonly read as a space, which would change the code.
        QCOMPARE(request.rawQuery, QByteArray("discount_code=A%2BB%201"));
        QCOMPARE(state().discountCode, QStringLiteral("A+B 1"));
        QCOMPARE(state().discountedPrices, (QMap<qint64, qint64>{{1, 90000}, {3, 800000}}));
        QCOMPARE(state().feedbackText(), QStringLiteral("کد تخفیف با موفقیت اعمال شد"));
        QVERIFY(!state().feedbackIsError);

        f->api->on("GET", QStringLiteral("/subscription/discount_for_all_plans"),
                   envelope("[{\"id\":2,\"price\":1000}]"));
        bloc->applyDiscount(QStringLiteral("SECOND"));
        QTRY_COMPARE(state().discountCode, QStringLiteral("SECOND"));
        // Plans 1 and 3 have lost their reduced prices: the new map replaces the old one and is
        // not merged into it.
        QCOMPARE(state().discountedPrices, (QMap<qint64, qint64>{{2, 1000}}));

        // Accepted with no usable id: no price changes, but the code goes with the purchase.
        f->api->on("GET", QStringLiteral("/subscription/discount_for_all_plans"), envelope("[{\"id\":0,\"price\":5}]"));
        bloc->applyDiscount(QStringLiteral("X1"));
        QTRY_COMPARE(state().discountCode, QStringLiteral("X1"));
        // hasDiscount() speaks of reduced prices, not of the code, so it is false here while
        // discountCode is still set.
        QVERIFY(!state().hasDiscount());
        QCOMPARE(state().feedbackText(), QStringLiteral("کد تخفیف با موفقیت اعمال شد"));
    }

    void rejectedDiscounts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("feedback");
        QTest::addColumn<int>("requests");
        // A blank code is caught before anything is sent, hence no request. The other two rows
        // reach the service: an empty list gets the bloc's own message, a refusal gets the
        // service's.
        QTest::newRow("blank code") << "   " << envelope("[]") << "کد تخفیف را وارد کنید" << 0;
        QTest::newRow("empty answer") << "NOPE" << envelope("[]") << "کد تخفیف صحیح نیست" << 1;
        QTest::newRow("refused") << "OLD" << refusal("کد منقضی شده است") << "کد منقضی شده است" << 1;
    }
    // A good code is accepted first, so that there is a discount for the rejected one to remove.
    void rejectedDiscounts()
    {
        QFETCH(QString, code);
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, feedback);
        QFETCH(int, requests);
        loadPlans();
        f->api->on("GET", QStringLiteral("/subscription/discount_for_all_plans"), envelope("[{\"id\":1,\"price\":1}]"));
        bloc->applyDiscount(QStringLiteral("GOOD"));
        QTRY_VERIFY(state().hasDiscount());
        // Drops the requests for the plans and the good code, so the count below covers the second
        // code alone.
        f->api->clearRecord();

        f->api->on("GET", QStringLiteral("/subscription/discount_for_all_plans"), answer);
        // The success message for the first code would otherwise satisfy the hasFeedback() wait at
        // once, before the second answer had arrived.
        bloc->clearFeedback();
        bloc->applyDiscount(code);
        QTRY_VERIFY(state().hasFeedback());
        QCOMPARE(state().feedbackText(), feedback);
        QVERIFY(state().feedbackIsError);
        QCOMPARE(int(f->api->requests().size()), requests);
        // The row that sends nothing is left out: this test makes no claim about what a blank code
        // does to an earlier discount.
        if (requests > 0) {
            // A rejected code drops the one accepted before.
            QVERIFY(!state().hasDiscount());
            QCOMPARE(state().discountCode, QString());
        }
    }

    // A plan chosen while the code is checked stays chosen when the answer lands.
    void changesMadeMeanwhileSurvive()
    {
        loadPlans();
        // The 150 ms delay keeps the check pending while the plan is changed. The selection starts
        // at 1 and moves to 0, so the answer has to be applied to the state as it is then; a copy
        // taken when the check began would bring 1 back.
        f->api->on("GET", QStringLiteral("/subscription/discount_for_all_plans"),
                   envelope("[{\"id\":1,\"price\":1}]").after(std::chrono::milliseconds(150)));
        bloc->applyDiscount(QStringLiteral("X"));
        bloc->selectPlan(0);
        QTRY_VERIFY(state().hasDiscount());
        QCOMPARE(state().selectedIndex, 0);
    }

    void gatewaysAreAskedForOnce()
    {
        loadPlans();
        f->api->on("GET", QStringLiteral("/subscription/gateways"), envelope(kGateways));
        bloc->loadGateways();
        QVERIFY(state().isLoadingGateways);
        QTRY_COMPARE(state().gatewayCount(), 2);
        QVERIFY(!state().isLoadingGateways);
        // The gateways are already in the state, so this call sends nothing and the count stays at
        // one.
        bloc->loadGateways();
        QCOMPARE(f->api->requestsTo(QStringLiteral("/subscription/gateways")).size(), 1);
        QCOMPARE(state().gatewayRows().first().toMap().value(QStringLiteral("slug")).toString(),
                 QStringLiteral("zarinpal"));
    }

    void withoutAPlanNothingIsAsked()
    {
        // An empty list leaves the selected index at -1, which both loading the gateways and
        // buying must refuse.
        loadPlans("[]");
        bloc->loadGateways();
        QCOMPARE(state().feedbackText(), SubscriptionBloc::choosePlanText());
        // Cleared so that the same text, when seen again, can only come from buy().
        bloc->clearFeedback();
        bloc->buy(QStringLiteral("zarinpal"));
        QCOMPARE(state().feedbackText(), SubscriptionBloc::choosePlanText());
        QCOMPARE(f->api->requests().size(), 1); // the plans only
    }

    void thePaymentRequest()
    {
        loadPlans();
        f->api->on("GET", QStringLiteral("/subscription/discount_for_all_plans"), envelope("[{\"id\":2,\"price\":1}]"));
        bloc->applyDiscount(QStringLiteral("A+B"));
        QTRY_VERIFY(state().hasDiscount());
        f->api->on("POST", QStringLiteral("/subscription/create_payment"),
                   envelope("{\"url\":\"  https://pay.example/x?t=1 \"}"));
        // No plan is named in the call: buy() takes the selected one, here index 1, whose id is 2.
        // That is the plan_id expected in the form.
        bloc->buy(QStringLiteral("zarinpal"));
        QVERIFY(state().isBuyLoading);
        QTRY_VERIFY(!state().isBuyLoading);
        const FakeRequest request = f->api->requests().last();
        QCOMPARE(request.method, QByteArray("POST"));
        // The accepted code goes along with the purchase, and the fields are compared in order as
        // well as by value.
        QCOMPARE(formFields(request), (QStringList{QStringLiteral("plan_id=2"), QStringLiteral("discount_code=A+B"),
                                                   QStringLiteral("gateway=zarinpal")}));
        // The spaces around the address in the answer are trimmed before it is stored.
        QCOMPARE(state().paymentUrlText(), QStringLiteral("https://pay.example/x?t=1"));

        bloc->openPaymentUrl(state().paymentUrlText());
        // Clearing the address once it has been opened leaves the state with no payment waiting.
        bloc->clearPaymentUrl();
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://pay.example/x?t=1"))});
        QVERIFY(!state().paymentUrl);
    }

    // Only a web page reaches the browser; anything else is "no payment link".
    void paymentAddressesThatAreNotOpened_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("blank") << QByteArray("{\"url\":\"   \"}");
        QTest::newRow("file") << QByteArray("{\"url\":\"file:///etc/passwd\"}");
        QTest::newRow("own scheme") << QByteArray("{\"url\":\"velmora://payment.verify\"}");
        QTest::newRow("smb") << QByteArray("{\"url\":\"smb://host/share\"}");
        QTest::newRow("javascript") << QByteArray("{\"url\":\"javascript:x\"}");
        // The scheme is right but the host is empty, so checking the scheme alone would let this
        // one through.
        QTest::newRow("no host") << QByteArray("{\"url\":\"https:///x\"}");
    }
    void paymentAddressesThatAreNotOpened()
    {
        QFETCH(QByteArray, result);
        loadPlans();
        f->api->on("POST", QStringLiteral("/subscription/create_payment"), envelope(result));
        bloc->buy(QStringLiteral("zarinpal"));
        // Both conditions are needed: loading must have ended, and the message must have been set.
        QTRY_VERIFY(!state().isBuyLoading && state().hasFeedback());
        QCOMPARE(state().feedbackText(), SubscriptionBloc::noPaymentLinkText());
        QVERIFY(state().feedbackIsError);
        QVERIFY(!state().paymentUrl);
        // openPaymentUrl() checks the address itself and does not rely on buy() having filtered
        // it, so a direct call with a file address opens nothing.
        bloc->openPaymentUrl(QStringLiteral("file:///etc/passwd"));
        QVERIFY(opened.isEmpty());
    }

    // The loaded page follows TempDb: a change of subscription emits one new state at once,
    // without a wait, and keeps the chosen plan. After close() the bloc no longer reacts, so the
    // count stays at 1.
    void aSubscriptionChangeRebuildsTheLoadedPage()
    {
        loadPlans();
        QSignalSpy emitted(bloc.get(), &SubscriptionBloc::stateChanged);
        VipInfo vip;
        vip.haveVip = true;
        vip.days = 12;
        TempDb::setVipInfo(vip);
        QCOMPARE(emitted.size(), 1);
        QCOMPARE(state().selectedIndex, 1);
        bloc->close();
        TempDb::setVipInfo(VipInfo{});
        QCOMPARE(emitted.size(), 1);
    }

    void reloadForgetsTheDiscount()
    {
        loadPlans();
        f->api->on("GET", QStringLiteral("/subscription/discount_for_all_plans"), envelope("[{\"id\":2,\"price\":1}]"));
        bloc->applyDiscount(QStringLiteral("X"));
        QTRY_VERIFY(state().hasDiscount());
        // The second load serves the same plans, so the lost discount and code come from loading
        // again and not from a different answer.
        loadPlans();
        QTRY_VERIFY(state().isLoaded());
        QVERIFY(!state().hasDiscount());
        QCOMPARE(state().discountCode, QString());
    }

    void planCards_data()
    {
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("discountPrice");
        QTest::addColumn<qint64>("discounted"); // -1: none
        QTest::addColumn<qint64>("shown");
        // The plan's own discount counts when it is above zero and below the price, so both 0 and
        // 150000 against a price of 150000 show the full price.
        QTest::newRow("own discount") << qint64(150000) << qint64(120000) << qint64(-1) << qint64(120000);
        QTest::newRow("zero discount") << qint64(150000) << qint64(0) << qint64(-1) << qint64(150000);
        QTest::newRow("discount not lower") << qint64(150000) << qint64(150000) << qint64(-1) << qint64(150000);
        QTest::newRow("code's price wins") << qint64(150000) << qint64(120000) << qint64(90000) << qint64(90000);
        // A price from a code is used as it stands, even when it is higher: 170000 is shown for a
        // plan of 150000.
        QTest::newRow("code's price above") << qint64(150000) << qint64(0) << qint64(170000) << qint64(170000);
    }
    void planCards()
    {
        QFETCH(qint64, price);
        QFETCH(qint64, discountPrice);
        QFETCH(qint64, discounted);
        QFETCH(qint64, shown);
        Plan plan;
        plan.price = price;
        plan.discountPrice = discountPrice;
        // The column holds a plain number, so -1 is turned into an empty optional here;
        // displayPrice() itself is not given a negative price.
        QCOMPARE(SubscriptionView::displayPrice(plan, discounted < 0 ? std::nullopt : std::optional(discounted)),
                 shown);
    }

    void months_data()
    {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("icon");
        // Days are divided by 30, rounded half up and kept at 1 or more: 14 gives 0.47 and so 1,
        // 45 gives 1.5 and so 2, and 200 gives 6.67 and so 7.
        QTest::newRow("0 days") << qint64(0) << 1 << "bike";
        QTest::newRow("14 days") << qint64(14) << 1 << "bike";
        QTest::newRow("45 days, half up") << qint64(45) << 2 << "moto";
        QTest::newRow("90 days") << qint64(90) << 3 << "car";
        QTest::newRow("180 days") << qint64(180) << 6 << "jet";
        QTest::newRow("200 days") << qint64(200) << 7 << "rocket";
    }
    void months()
    {
        QFETCH(qint64, days);
        QFETCH(int, months);
        QFETCH(QString, icon);
        QCOMPARE(SubscriptionView::months(days), months);
        // The icon is looked up from the expected month count, so an error in months() does not
        // hide one here. Only the file name is compared, which leaves the folder open.
        QVERIFY(SubscriptionView::fallbackIcon(months).endsWith(QStringLiteral("ic_plan_") + icon
                                                                + QStringLiteral(".svg")));
    }

    void toman_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("text");
        // Digits are grouped in threes with commas from the right, so 500 has none and 1250000 has
        // two. A minus sign stands before the first digit and is not counted in the grouping.
        QTest::newRow("500") << qint64(500) << "500 تومان";
        QTest::newRow("1000") << qint64(1000) << "1,000 تومان";
        QTest::newRow("150000") << qint64(150000) << "150,000 تومان";
        QTest::newRow("1250000") << qint64(1250000) << "1,250,000 تومان";
        QTest::newRow("negative") << qint64(-150000) << "-150,000 تومان";
        QTest::newRow("zero") << qint64(0) << "0 تومان";
    }
    void toman()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, text);
        QCOMPARE(SubscriptionView::formatToman(amount), text);
    }

    void planRowsPassOnlyWebIcons()
    {
        loadPlans();
        const QVariantList rows = state().planRows();
        QCOMPARE(rows.size(), 3);
        // The second plan's icon is a file address, which is replaced by nothing. The third is a
        // web address and passes unchanged.
        QCOMPARE(rows[1].toMap().value(QStringLiteral("iconUrl")).toString(), QString());
        QCOMPARE(rows[2].toMap().value(QStringLiteral("iconUrl")).toString(), QStringLiteral("https://h/p3.png"));
        QVERIFY(rows[1].toMap().value(QStringLiteral("selected")).toBool());
        // The first plan costs 120000 instead of 150000, so its row is marked reduced and shows
        // the lower price.
        QVERIFY(rows[0].toMap().value(QStringLiteral("reduced")).toBool());
        QCOMPARE(rows[0].toMap().value(QStringLiteral("displayPriceText")).toString(), QStringLiteral("120,000 تومان"));
    }
};

// The guiless main creates a QCoreApplication, so these tests need no display but still have the
// event loop that the QTRY waits depend on.
QTEST_GUILESS_MAIN(TestSubscription)
#include "test_subscription.moc"
