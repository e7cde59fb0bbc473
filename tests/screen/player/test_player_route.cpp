// The route "/player" in the application view: the page, its leave flow through the router,
// and the placeholder for anything that is not a PlayerArgs.
#include "core/bloc.h"
#include "player_fakes.h"
#include "player_scene.h"
#include "player_posts.h"
#include "screen/main/shell_scene.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_screen_state.h"

#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked statically, and nothing else here refers to its plugin. Without this
// line the linker could leave it out and the page's types would not be found.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

// Opens the route in a real application scene with a fake player and fake calls. One case checks
// which extras are turned away, the other how long the awaited push stays open while the page
// saves.
class TestPlayerRoute : public QObject
{
    Q_OBJECT
    FakeCalls fake;
    // Counts the blocs that the registry makes. A placeholder must create none, so the count stays
    // 0 in those rows, and the push case can expect exactly 1.
    int blocsMade = 0;
    QPointer<FakePlayer> player;

    std::function<void(Locator &)> prepare()
    {
        return playerRegistry<FakePlayer>(
            fake, player, [] { return std::make_unique<FakePlayer>(); }, {}, &blocsMade);
    }

private Q_SLOTS:
    void initTestCase() { prepareViews(); }

    void otherExtrasShowThePlaceholder_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::newRow("none") << QVariant();
        QTest::newRow("a map") << QVariant(QVariantMap{{QStringLiteral("post"), 5}});
        QTest::newRow("a post") << QVariant::fromValue(playerFilm());
    }

    void otherExtrasShowThePlaceholder()
    {
        QFETCH(QVariant, extra);
        blocsMade = 0;
        ShellScene scene(prepare());
        // A post alone is refused as well: the route takes a whole PlayerArgs and does not build
        // one from its parts.
        scene.router().open(QStringLiteral("/player"), extra);
        scene.settle();
        QQuickItem *placeholder = scene.item("mainPlaceholderPage");
        QVERIFY(placeholder);
        QCOMPARE(placeholder->property("title").toString(), QStringLiteral("پخش\u200cکننده"));
        QVERIFY(!scene.item("playerScreen"));
        QCOMPARE(blocsMade, 0);
    }

    void pushCompletesOnlyAfterTheLastSave()
    {
        *fake.catchUpMs = 800;
        ShellScene scene(prepare());
        // The optional tells a push that is still waiting from one that has completed with an
        // empty QVariant.
        std::optional<QVariant> result;
        // The lambda captures nothing and gets its pointers as parameters. Parameters live in the
        // coroutine's frame, while captures would belong to the temporary lambda, which is gone
        // after this statement although the coroutine is still suspended.
        fireAndForget([](Router *router, std::optional<QVariant> *answer) -> QCoro::Task<> {
            *answer = co_await router->pushAndWait(
                QStringLiteral("/player"), QVariant::fromValue(PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1)));
        }(&scene.router(), &result));
        scene.settle();
        QVERIFY(scene.item("playerScreen"));
        QCOMPARE(blocsMade, 1);
        QTRY_COMPARE(player->opens.size(), 1);
        player->reportDuration(7'200'000);
        QTRY_VERIFY(scene.item("playerScreen")
                        ->property("controller")
                        .value<PlayerScreenState *>()
                        ->progress()
                        ->isOpeningDone());
        player->reportPosition(30'000);

        scene.router().pop(); // back: the page runs its last save first
        // The catch-up takes 800 ms and the two waits add up to 500, so the page must still be
        // there after the second pop.
        QTest::qWait(200);
        scene.router().pop(); // a second back press does not leave early
        QTest::qWait(300);
        QVERIFY(scene.item("playerScreen"));
        QVERIFY(!result);
        QTRY_VERIFY(result.has_value());
        scene.settle();
        QVERIFY(!scene.item("playerScreen"));
        // One call proves that the second back press did not start another leave while the first
        // was running.
        QCOMPARE(fake.log->count(QStringLiteral("saveUnsavedRemotelyData")), 1);
        QVERIFY(fake.log->contains(QStringLiteral("saveWatchData time=30000 pk=-1")));
        QTRY_VERIFY(!player); // ended with the page
    }
};

QTEST_MAIN(TestPlayerRoute)
#include "test_player_route.moc"
