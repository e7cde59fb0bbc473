// The subscription page in the application view under Xvfb, over the sample service's
// endpoints: plans, a discount, the gateway dialog (screenshots), the browser opened
// through a stub xdg-open, then the return link handed over by a second start.
#include "core/widgets/snackbar_service.h"
#include "platform/single_instance.h"
#include "repository/repository_fixture.h"
#include "screen/main/shell_scene.h"
#include "screen/subscription/bloc/subscription_bloc.h"
#include "support/peak_memory.h"
#include "support/qml_warnings.h"
#include "support/persian_texts.h"
#include "support/quick_items.h"
#include "support/sample_endpoints.h"
#include "support/screenshots.h"
#include "utils/deep_link_handler.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <QtQml/qqmlextensionplugin.h>

// Walks the subscription page through a whole purchase and holds it to two limits, the memory
// taken by a huge plan list and the width of the gateway dialog. Each test puts endpoints on a
// fake API, opens the page by its route in a ShellScene and checks the items drawn; the purchase
// also checks the requests the fake recorded. The fixture is created before the scene, because the
// page's controller works through a repository the fixture owns. The API key, the login flag and
// the snackbar are reached statically, so they are shared by the tests of one run.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(VelmoraStylePlugin)

namespace {
// Popups live in the window's overlay, beside the application view.
QQuickItem *inWindow(ShellScene &scene, const char *name)
{
    // Searches from the window's content item, the root above both the view and the overlay. The
    // result is null while no such item exists, so a check that may run early has to test for that
    // first.
    return QuickItems::find(scene.view.contentItem(), QString::fromLatin1(name));
}

// The sample service with its pictures, signed in; `missing` lists what it could not install.
struct SampleService
{
    RepositoryFixture f;
    std::unique_ptr<FakeService> storage = FakeService::plain();
    QStringList missing;

    SampleService()
    {
        installSampleStorage(*storage);
        // The endpoints are given the storage's origin, so the storage has to exist by now. What
        // could not be installed is kept for the test to compare, since a failed QCOMPARE here
        // would leave only this constructor and the test would run on.
        missing = installSampleEndpoints(*f.api, storage->origin());
        TempDb::apiKey = QStringLiteral("sample-key");
        TempDb::setIsLoggedIn(true);
    }
    // The registry's subscription page over this service.
    std::function<void(Locator &)> subscriptionPage()
    {
        // Captures the bare repository pointer, which the fixture goes on owning. The
        // SampleService therefore has to be declared before the ShellScene, so that it is
        // destroyed after it.
        return [app = f.app.get()](Locator &registry) {
            registry.makeSubscriptionBloc = [app] {
                return std::make_unique<SubscriptionBloc>(SubscriptionCalls::over(app));
            };
        };
    }
};
} // namespace

class TestSubscriptionPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One purchase from end to end. The steps build on each other: the discount is applied before
    // a plan is chosen, and the return link is sent only after the payment request and the browser
    // call were seen.
    void buyingThroughTheBrowserAndComingBack()
    {
        // Holds the stub, its record and later the socket. Declared first, so the directory is
        // removed only after everything that uses it is gone.
        QTemporaryDir bin;
        const QString record = bin.filePath(QStringLiteral("opened"));
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // The stub appends each argument on a line of its own, so the record shows how often it
        // ran as well as what it was given.
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record.toUtf8() + "'\n");
        // Closing flushes the script to disk; it has to be complete before anything runs it.
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray oldPath = qgetenv("PATH");
        // The stub's directory goes in front, so its xdg-open is found before an installed one,
        // while the other commands stay reachable.
        qputenv("PATH", bin.path().toUtf8() + ':' + oldPath);
        // A failed check returns from the function at once; the guard puts the old PATH back on
        // that way out too.
        auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });

        RepositoryFixture f;
        std::unique_ptr<FakeService> storage = FakeService::plain();
        installSampleStorage(*storage);
        QCOMPARE(installSampleEndpoints(*f.api, storage->origin()), QStringList());
        TempDb::apiKey = QStringLiteral("sample-key");
        TempDb::setIsLoggedIn(true);
        // Both pointers are taken before the user repository is moved into the registry. The move
        // changes its owner, not its address, so `user` still serves the refresh callback further
        // down.
        AppRepository *app = f.app.get();
        UserRepository *user = f.user.get();
        ShellScene scene([&](Locator &registry) {
            registry.userRepository = std::move(f.user);
            registry.makeSubscriptionBloc = [app] {
                return std::make_unique<SubscriptionBloc>(SubscriptionCalls::over(app));
            };
        });
        scene.go(QStringLiteral("/subscription"));
        QTRY_VERIFY(scene.item("planCard2"));
        QQuickItem *page = scene.item("subscriptionScreen");
        QVERIFY(page);
        QTRY_VERIFY(scene.item("planCard1")->property("selected").toBool()); // the default plan
        QTest::qWait(300); // pictures
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("subscription_plans"));

        QQuickItem *field = scene.item("discountField");
        field->setProperty("text", QStringLiteral("SAMPLE10"));
        // Emits the button's signal directly, without a pointer event, so neither its position nor
        // what covers it matters here. The plan cards below get real clicks.
        QVERIFY(QMetaObject::invokeMethod(scene.item("discountApply"), "clicked"));
        QTRY_COMPARE(SnackbarService::instance()->currentText(), QStringLiteral("کد تخفیف با موفقیت اعمال شد"));
        QTRY_COMPARE(scene.item("discountApply")->property("text").toString(), QStringLiteral("اعمال مجدد"));
        // The code has to reach the service exactly as typed, as the one query value.
        QCOMPARE(f.api->requestsTo(QStringLiteral("/subscription/discount_for_all_plans")).last().rawQuery,
                 QByteArray("discount_code=SAMPLE10"));
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("subscription_discount"));

        // Two quick plan taps open the dialog once; the last one chosen is bought.
        QVERIFY(scene.item("payButton")->isEnabled());
        QTest::mouseClick(&scene.view, Qt::LeftButton, {}, QuickItems::centreOf(scene.item("planCard0")));
        QTest::mouseClick(&scene.view, Qt::LeftButton, {}, QuickItems::centreOf(scene.item("planCard2")));
        QTRY_VERIFY(scene.item("planCard2")->property("selected").toBool());
        // Found first, then visible: the second check dereferences the item, so it may only run
        // once the first has passed.
        QTRY_VERIFY(inWindow(scene, "gateway_zarinpal"));
        QTRY_VERIFY(inWindow(scene, "gateway_zarinpal")->isVisible());
        QTest::qWait(200);
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("subscription_gateways"));

        // The dollar tab has none of the sample's gateways.
        QQuickItem *usd = inWindow(scene, "gatewayType_usd");
        // The tab is an item inside the dialog, so its centre is mapped to scene coordinates,
        // which the window's mouse events use.
        QTest::mouseClick(&scene.view, Qt::LeftButton, {},
                          usd->mapToScene(QPointF(usd->width() / 2, usd->height() / 2)).toPoint());
        QTRY_VERIFY(inWindow(scene, "gatewaysNoneOfType")->isVisible());
        QQuickItem *irr = inWindow(scene, "gatewayType_irr");
        QTest::mouseClick(&scene.view, Qt::LeftButton, {},
                          irr->mapToScene(QPointF(irr->width() / 2, irr->height() / 2)).toPoint());
        // The tab change made new entries; take a shown one.
        QTRY_COMPARE(QuickItems::findShown(scene.view.contentItem(), QStringLiteral("gateway_zarinpal")).size(), 1);
        QTest::qWait(50);
        QQuickItem *gateway =
            QuickItems::findShown(scene.view.contentItem(), QStringLiteral("gateway_zarinpal")).first();
        QTest::mouseClick(&scene.view, Qt::LeftButton, {},
                          gateway->mapToScene(QPointF(gateway->width() / 2, gateway->height() / 2)).toPoint());
        QTRY_COMPARE(f.api->requestsTo(QStringLiteral("/subscription/create_payment")).size(), 1);
        // Cards count from 0 and the sample's plan ids from 1: planCard2, tapped last, must be
        // bought as plan 3, not planCard0's plan.
        QCOMPARE(formFields(f.api->requestsTo(QStringLiteral("/subscription/create_payment")).first()).first(),
                 QStringLiteral("plan_id=3"));
        // One request in total, although two cards were tapped and the tab was changed twice: the
        // second tap opens no second dialog and the tabs reuse the list already loaded.
        QCOMPARE(f.api->requestsTo(QStringLiteral("/subscription/gateways")).size(), 1);
        // The stub is a separate process, so its output is waited for. A file that does not exist
        // yet has size 0 and just keeps the wait going.
        QTRY_VERIFY(QFileInfo(record).size() > 0);
        QFile args(record);
        QVERIFY(args.open(QIODevice::ReadOnly));
        // An exact match of the whole file: a second opening or an extra argument would add a line
        // and fail here.
        QCOMPARE(args.readAll(), QByteArray("http://127.0.0.1/pay/sample-order\n"));
        QTRY_VERIFY(!inWindow(scene, "gatewayAlert") || !inWindow(scene, "gatewayAlert")->property("opened").toBool());

        // The browser's return link, handed over by a second start.
        const QString socket = bin.filePath(QStringLiteral("links.sock"));
        SingleInstance running(socket);
        // The first claim wins the socket and makes this object the running instance; it brings no
        // link of its own.
        QVERIFY(running.claim(QString()));
        DeepLinkHandler &links = DeepLinkHandler::instance();
        links.setRefreshUserData([user] { return user->refreshUserData(); });
        links.setLinkSource(QString(), &running);
        QCoro::waitFor(links.init());
        links.markReady();
        // Empties the record, so that the user data request counted below can only come from the
        // return link.
        f.api->clearRecord();
        SingleInstance second(socket);
        // The socket is taken, so this claim has to return false, and its link must reach
        // `running` instead.
        QVERIFY(!second.claim(QStringLiteral("velmora://payment.verify?order=sample-order")));
        QTRY_COMPARE(SnackbarService::instance()->currentText(),
                     QStringLiteral("اشتراک شما با موفقیت فعال شد · 24") + shownText(QStringLiteral(" روز باقیمانده")));
        // The remaining days in the message come after one fresh fetch of the user data, not
        // several.
        QCOMPARE(f.api->requestsTo(QStringLiteral("/user/data")).size(), 1);
        QTRY_VERIFY(scene.item("subscriptionDaysTag") && scene.item("subscriptionDaysTag")->isVisible());
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("subscription_after_payment"));
    }

    // A service answering 10,000 plans: the page draws the first 100 as cards, the default
    // among them chosen, and its resident memory rises by less than 150 MiB (10,000 cards
    // took about 850 MB).
    void tenThousandPlansDrawTheFirstHundred()
    {
        SampleService service;
        QCOMPARE(service.missing, QStringList());
        nlohmann::json plans = nlohmann::json::array();
        // Ids start at 1 and cards at 0, so the default plan, id 3, is the card planCard2 checked
        // below.
        for (int id = 1; id <= 10000; ++id)
            plans.push_back({{"id", id},
                             {"name", "پلن " + std::to_string(id)},
                             {"price", 1000 * id},
                             {"discount_price", 0},
                             {"icon_url", ""},
                             {"time", "30"},
                             {"is_default", id == 3}});
        // Set after the sample endpoints are in place; the test counts on this answer being served
        // for the plans.
        service.f.api->on("GET", QStringLiteral("/subscription/plans"),
                          envelope(QByteArray::fromStdString(plans.dump())));
        ShellScene scene(service.subscriptionPage());
        // Created once the big answer and the scene exist, so what they took is not counted as the
        // page's own rise.
        PeakMemory memory;
        QVERIFY(memory.valid());
        scene.go(QStringLiteral("/subscription"));
        // Reading 10,000 plans may take longer than the five seconds a plain QTRY_VERIFY allows.
        QTRY_VERIFY_WITH_TIMEOUT(scene.item("planCard0"), 20000);
        QTRY_VERIFY(scene.item("planCard2")->property("selected").toBool()); // the default plan
        QTest::qWait(200);
        const double risen = memory.risenMiB();
        qInfo("peak resident memory rose by %.1f MiB", risen);
        QVERIFY2(risen < 150, qPrintable(QStringLiteral("rose by %1 MiB").arg(risen, 0, 'f', 1)));
        QQuickItem *page = scene.item("subscriptionScreen");
        // A std::function, since a lambda held in an `auto` variable cannot name itself. It walks
        // the visual children and adds one for each name that starts with planCard.
        const std::function<int(QQuickItem *)> cardsIn = [&cardsIn](QQuickItem *item) {
            int n = item->objectName().startsWith(QLatin1String("planCard"));
            for (QQuickItem *child : item->childItems())
                n += cardsIn(child);
            return n;
        };
        // Exactly the indexes 0 to 99: the count rules out extra cards, and the two lookups pin
        // both sides of the limit.
        QCOMPARE(cardsIn(page), 100);
        QVERIFY(scene.item("planCard99"));
        QVERIFY(!scene.item("planCard100"));
    }

    // The gateway card is 360 px wide while its list loads and after it came, so it does not
    // jump under the pointer; the entries stand 8 px apart.
    void theGatewayCardKeepsItsWidth()
    {
        SampleService service;
        QCOMPARE(service.missing, QStringList());
        // The list is held back for 600 ms, which leaves time to measure the card while it still
        // shows the busy sign.
        service.f.api->on("GET", QStringLiteral("/subscription/gateways"),
                          envelope(fixture(QStringLiteral("gateways.json"))).after(std::chrono::milliseconds(600)));
        ShellScene scene(service.subscriptionPage());
        scene.go(QStringLiteral("/subscription"));
        QTRY_VERIFY(scene.item("planCard1"));
        QTest::mouseMove(&scene.view, QuickItems::centreOf(scene.item("planCard1")));
        QTest::mouseClick(&scene.view, Qt::LeftButton, {}, QuickItems::centreOf(scene.item("planCard1")));
        QQuickItem *busy = nullptr;
        // The assignment sits inside the condition, so each retry looks the item up again and
        // `busy` ends as the one found visible.
        QTRY_VERIFY((busy = inWindow(scene, "gatewayBusy")) && busy->isVisible());
        QObject *dialog = nullptr;
        // A popup is a QObject but no QQuickItem, so a search through the visual items cannot
        // return it. Its class is compared by name, as QQuickPopup has no public header.
        for (QObject *object : scene.view.contentItem()->findChildren<QObject *>())
            if (object->inherits("QQuickPopup") && object->objectName() == QLatin1String("gatewayAlert"))
                dialog = object;
        QVERIFY(dialog);
        QQuickItem *card = dialog->property("background").value<QQuickItem *>();
        QVERIFY(card);
        QTRY_COMPARE(card->width(), 360.0);
        const QPointF corner = card->mapToScene(QPointF());
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("subscription_gateways_loading"));
        QTRY_COMPARE(QuickItems::findShown(scene.view.contentItem(), QStringLiteral("gateway_idpay")).size(), 1);
        QTest::qWait(50);
        QCOMPARE(card->width(), 360.0);
        // Only the left edge has to stay; the height, and with it the top edge, may change when
        // the entries arrive.
        QCOMPARE(card->mapToScene(QPointF()).x(), corner.x());
        QQuickItem *first = QuickItems::findShown(scene.view.contentItem(), QStringLiteral("gateway_zarinpal")).first();
        QQuickItem *second = QuickItems::findShown(scene.view.contentItem(), QStringLiteral("gateway_idpay")).first();
        // From the bottom of the first entry to the top of the second: with a bottom at 148 and
        // the next top at 156 the gap is 8.
        QCOMPARE(second->mapToScene(QPointF()).y() - first->mapToScene(QPointF(0, first->height())).y(), 8.0);
    }
};

int main(int argc, char **argv)
{
    // Set before the application and any window exist, so the page is laid out from right to left
    // from its first frame.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QGuiApplication app(argc, argv);
    TestSubscriptionPage test;
    return QmlWarnings::exec(&test, argc, argv);
}

#include "test_subscription_page.moc"
