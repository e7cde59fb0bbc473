/*
 * Drives a Router through two route tables and checks what comes out. The application's table,
 * built over an empty Locator, shows which page, title and argument a path resolves to; the
 * counting table gives pages CountingBloc controllers, so that their number shows which pages
 * still live. The tests move the router with go, open, pushAndWait and pop, then read the two
 * navigators: root for top-level pages and shell for the pages nested in the main page. The state
 * shared between tests is CountingBloc::live, which is zeroed before a test and must be back at
 * zero after it. Popped values and controller deletions arrive through the event loop, so tests
 * turn the loop or flush deletions before checking them.
 */
#include "counting_bloc.h"

#include "core/route_extra.h"
#include "app/routes.h"
#include "data/remote/model/videos/post.h"
#include "screen/player/player_args.h"
#include "screen/search/search_filters.h"
#include "screen/taxonomy_posts/taxonomy_posts_args.h"
#include "screen/top_250/top_250_type.h"
#include "screen/user_lists/user_list_editor_args.h"
#include "screen/user_lists/user_list_posts_args.h"
#include "screen/watch_status/bloc/watch_status_filter.h"
#include "app/locator.h"

#include <QSignalSpy>
#include <QTest>

#include "variant_map.h"
#include <optional>

namespace {
// Used as plain values to compare; no QML engine runs here, so nothing has to exist at these
// addresses. In eachRoute a local string of the same name hides this one.
const QUrl page(QStringLiteral("qrc:/test/Page.qml"));
const QUrl shellPage(QStringLiteral("qrc:/test/Shell.qml"));

// An object handed to deleteLater dies when its DeferredDelete event is delivered, which a plain
// processEvents call does not do for objects queued at this level. Naming the event type delivers
// them now, and the null receiver covers all objects of this thread.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Both titles are set on purpose: the "/post-details, a post" row expects the faTitle text, which
// proves that it wins over title when both are there.
Post somePost()
{
    Post post;
    post.id = 5;
    post.title = QStringLiteral("Close-Up");
    post.faTitle = QStringLiteral("نمای نزدیک");
    return post;
}

// The argument a route resolved, in a form a table can hold.
QString describe(const QVariant &args)
{
    // An invalid variant means the route resolved no argument. It gets its own word so that it
    // can't be mixed up with a type that no branch below knows.
    if (!args.isValid())
        return QStringLiteral("none");
    // Title and post types go in through one call, so a percent sign in the title is not taken for
    // a later place marker. Empty parts still leave their spaces: a term without post types ends
    // in a blank, and an empty taxonomy gives two blanks before the id.
    if (const auto a = RouteExtra::as<TaxonomyPostsArgs>(args))
        return QStringLiteral("taxonomy %1 %2 %3 %4").arg(a->taxonomy).arg(a->id).arg(a->title, a->postTypes);
    // The flag is cast to int so that it prints as 1 or 0.
    if (const auto a = RouteExtra::as<SearchLaunchArgs>(args))
        return QStringLiteral("search %1 dubbed=%2").arg(a->title).arg(int(a->filters.isDubbed));
    // The list is read only on the edit branch; the create branch must not touch it.
    if (const auto a = RouteExtra::as<UserListEditorArgs>(args))
        return a->isEdit() ? QStringLiteral("edit %1").arg(a->list()->id) : QStringLiteral("create");
    if (const auto a = RouteExtra::as<UserListPostsArgs>(args))
        return QStringLiteral("list %1 %2").arg(a->listId).arg(a->title);
    if (const auto a = RouteExtra::as<WatchStatusFilter>(args))
        return watchStatusFilterText(*a);
    if (const auto a = RouteExtra::as<TicketRef>(args))
        return QStringLiteral("ticket %1 %2").arg(a->id).arg(a->type);
    if (const auto a = RouteExtra::as<Top250Type>(args))
        return top250TypeText(*a);
    if (const auto a = RouteExtra::as<Post>(args))
        return QStringLiteral("post %1").arg(a->id);
    if (const auto a = RouteExtra::as<PlayerArgs>(args))
        return QStringLiteral("player %1").arg(a->episodeIndex());
    // Ends up here when a route resolves a type that has no branch above. The type name then shows
    // in the failed comparison; a new argument type needs its own branch.
    return QStringLiteral("unknown %1").arg(QString::fromLatin1(args.metaType().name()));
}

// Writes a vertical bar where the text needs U+200C, the zero-width non-joiner, which can't be
// seen in source. Each bar is replaced, so a text passed here can't contain a real one.
QString zwnj(const char *utf8) { return QString::fromUtf8(utf8).replace(QLatin1Char('|'), QChar(0x200C)); }

// Keeps the outcome of one awaited push. There are two levels: an empty optional means the wait is
// still going on, while an optional holding an invalid QVariant means the page ended without a
// value.
struct Pushed
{
    std::optional<QVariant> result;
    // The task starts at once and runs up to its first suspension, so the page is already pushed
    // when this returns. Callers drop the task and the coroutine carries on by itself, writing
    // through this object; the object must therefore live until the result has arrived. Path and
    // extra are taken by value so that they live in the coroutine too.
    QCoro::Task<> wait(Router &router, QString path, QVariant extra = QVariant())
    {
        result = co_await router.pushAndWait(std::move(path), std::move(extra));
    }
};
} // namespace

// Qt Test runs each private slot as a test, takes the rows from the slot of the same name ending
// in _data, and calls init and cleanup around each row. A count left over by one row can't reach
// the next.
class TestRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A test that fails halfway can leave controllers behind, so the count is set rather than
    // trusted to be zero.
    void init() { CountingBloc::live = 0; }
    void cleanup()
    {
        // The test's local router is already gone at this point, but controllers may still be
        // waiting for their deferred deletion. Counting before the flush would report them as
        // leaks.
        flushDeletes();
        QCOMPARE(CountingBloc::live, 0);
    }

    // Turns each route into "place path" and compares the whole list at once, so a route that is
    // missing, added, moved or given another place fails. Adding a route means adding it here at
    // the same position.
    void routeTableOrderAndPlaces()
    {
        Locator registry;
        const RouteTable table = velmoraRoutes(registry);
        QCOMPARE(table.initialLocation, QStringLiteral("/splash"));
        QStringList seen;
        for (const RouteDef &route : table.routes)
            seen << (route.place == RoutePlace::shell ? QStringLiteral("shell ") : QStringLiteral("top ")) + route.path;
        const QStringList expected{"top /splash",
                                   "shell /main",
                                   "shell /search",
                                   "shell /genres-list",
                                   "shell /taxonomy-posts",
                                   "shell /subscription",
                                   "shell /profile",
                                   "shell /watchlist",
                                   "shell /recently-viewed",
                                   "shell /user-lists",
                                   "shell /user-list-items",
                                   "shell /user-list-posts",
                                   "shell /watch-status-posts",
                                   "shell /requests",
                                   "shell /notifications",
                                   "shell /download-manager",
                                   "shell /tickets",
                                   "shell /ticket-details",
                                   "shell /top-250/movies",
                                   "shell /top-250/series",
                                   "shell /post-type-archive",
                                   "shell /post-details",
                                   "top /auth",
                                   "top /player"};
        QCOMPARE(seen, expected);
    }

    // Every route: where it opens, the page and its title, the argument after the
    // fallbacks, and the controller it gets (none while its controller is still to come).
    void eachRoute_data()
    {
        // Values must be streamed in the order of these columns and with their types. Plain
        // literals become QString, but the extra has to be wrapped in a QVariant by hand, or its
        // type would not match the column.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<bool>("inShell");
        QTest::addColumn<QString>("page"); // the page inside the QML module; "" for the placeholder
        QTest::addColumn<QString>("title"); // the placeholder's title
        QTest::addColumn<QString>("args");
        const QVariant none;
        // A valid variant that holds a null pointer, unlike the invalid one above. It stands for a
        // map key that is present but has no value.
        const QVariant null = QVariant::fromValue(nullptr);
        SearchLaunchArgs dubbed;
        dubbed.title = QStringLiteral("دوبله فارسی");
        dubbed.filters.isDubbed = true;
        UserList list;
        list.id = 31;
        // The last number is what episodeIndex gives back, so this one is described as "player 3".
        const PlayerArgs player(PostDetails(), MovieType::dubbed, 0, 3);

        QTest::newRow("/splash") << "/splash" << none << false << "core/BlankPage.qml"
                                 << ""
                                 << "none";
        QTest::newRow("/main") << "/main" << none << true << "screen/home/HomeScreen.qml"
                               << ""
                               << "none";
        QTest::newRow("/search, no argument") << "/search" << none << true << ""
                                              << "جستجو"
                                              << "none";
        QTest::newRow("/search, launch arguments") << "/search" << QVariant::fromValue(dubbed) << true << ""
                                                   << "دوبله فارسی"
                                                   << "search دوبله فارسی dubbed=1";
        // This route takes only a SearchLaunchArgs. The map's title "x" is ignored and the page
        // keeps its default title, unlike the routes below that do read maps.
        QTest::newRow("/search, a map is no argument")
            << "/search" << QVariant(variantMap({{"title", "x"}})) << true << ""
            << "جستجو"
            << "none";
        QTest::newRow("/genres-list") << "/genres-list" << none << true << "screen/categories/CategoriesScreen.qml"
                                      << ""
                                      << "none";
        // The id arrives as the text "12" and comes out as the number 12. No post types are given,
        // hence the blank at the end of the expected text.
        QTest::newRow("/taxonomy-posts, a term")
            << "/taxonomy-posts" << QVariant(variantMap({{"taxonomy", "genres"}, {"id", "12"}, {"title", "درام"}}))
            << true << ""
            << "درام"
            << "taxonomy genres 12 درام ";
        // With no argument the route still resolves one, built from fallbacks: genres, id 0 and
        // the archive title.
        QTest::newRow("/taxonomy-posts, nothing") << "/taxonomy-posts" << none << true << ""
                                                  << "آرشیو"
                                                  << "taxonomy genres 0 آرشیو ";
        QTest::newRow("/subscription") << "/subscription" << none << true << ""
                                       << "خرید اشتراک"
                                       << "none";
        QTest::newRow("/profile") << "/profile" << none << true << ""
                                  << "حساب کاربری"
                                  << "none";
        QTest::newRow("/watchlist") << "/watchlist" << none << true << "" << zwnj("علاقه|مندی|ها") << "none";
        QTest::newRow("/recently-viewed")
            << "/recently-viewed" << none << true << "" << zwnj("مشاهده|های اخیر") << "none";
        QTest::newRow("/user-lists") << "/user-lists" << none << true << "" << zwnj("لیست|های من") << "none";
        QTest::newRow("/user-list-items, create")
            << "/user-list-items" << QVariant(QStringLiteral("create")) << true << ""
            << "ایجاد لیست جدید"
            << "create";
        QTest::newRow("/user-list-items, nothing") << "/user-list-items" << none << true << ""
                                                   << "ایجاد لیست جدید"
                                                   << "create";
        // Edit mode needs a list to edit. Without one the route falls back to creating, in both
        // title and argument.
        QTest::newRow("/user-list-items, edit without a list")
            << "/user-list-items" << QVariant(variantMap({{"mode", "edit"}})) << true << ""
            << "ایجاد لیست جدید"
            << "create";
        QTest::newRow("/user-list-items, edit")
            << "/user-list-items" << QVariant(variantMap({{"mode", "edit"}, {"list", QVariant::fromValue(list)}}))
            << true << ""
            << "ویرایش لیست"
            << "edit 31";
        // The id is text again, and the null title is replaced by a default that also shows in the
        // argument.
        QTest::newRow("/user-list-posts")
            << "/user-list-posts" << QVariant(variantMap({{"id", "7"}, {"title", null}})) << true << ""
            << "لیست من"
            << "list 7 لیست من";
        // Without an id there is no argument at all, and the page title is the shorter general
        // one, not the default title of the row above.
        QTest::newRow("/user-list-posts, no id") << "/user-list-posts" << QVariant(QVariantMap()) << true << ""
                                                 << "لیست"
                                                 << "none";
        QTest::newRow("/watch-status-posts, a shelf")
            << "/watch-status-posts" << QVariant::fromValue(WatchStatusFilter::watched) << true << ""
            << zwnj("قفسه|ی ولمورا") << "WatchStatusFilter.watched";
        // A plain number is accepted as a position among the shelves: 2 gives the same filter as
        // the row above.
        QTest::newRow("/watch-status-posts, a number") << "/watch-status-posts" << QVariant(2) << true << ""
                                                       << zwnj("قفسه|ی ولمورا") << "WatchStatusFilter.watched";
        // 7 matches no shelf, so the argument is dropped instead of being forced into range. The
        // page still opens with its usual title.
        QTest::newRow("/watch-status-posts, a number past the shelves")
            << "/watch-status-posts" << QVariant(7) << true << "" << zwnj("قفسه|ی ولمورا") << "none";
        QTest::newRow("/requests") << "/requests" << none << true << "" << zwnj("درخواست|ها") << "none";
        QTest::newRow("/notifications") << "/notifications" << none << true << "" << zwnj("اعلان|ها") << "none";
        QTest::newRow("/download-manager") << "/download-manager" << none << true << ""
                                           << "دانلودها"
                                           << "none";
        QTest::newRow("/tickets") << "/tickets" << none << true << ""
                                  << "پشتیبانی"
                                  << "none";
        // A bare number is taken as the id and the type falls back to "ticket". The first word of
        // the expected text comes from describe, the last one is that type.
        QTest::newRow("/ticket-details, an id") << "/ticket-details" << QVariant(12) << true << ""
                                                << "جزئیات تیکت"
                                                << "ticket 12 ticket";
        QTest::newRow("/ticket-details, a report")
            << "/ticket-details" << QVariant(variantMap({{"id", 5}, {"type", "report"}})) << true << ""
            << "جزئیات تیکت"
            << "ticket 5 report";
        // "x" is not a number, so the whole argument is dropped even though the type is usable.
        QTest::newRow("/ticket-details, no id")
            << "/ticket-details" << QVariant(variantMap({{"id", "x"}, {"type", "report"}})) << true << ""
            << "جزئیات تیکت"
            << "none";
        QTest::newRow("/top-250/movies") << "/top-250/movies" << none << true << ""
                                         << "۲۵۰ فیلم برتر"
                                         << "Top250Type.movies";
        // The extra says movies, yet the result is series: the path alone decides the type here.
        QTest::newRow("/top-250/series") << "/top-250/series" << QVariant(QStringLiteral("movies")) << true << ""
                                         << "۲۵۰ سریال برتر"
                                         << "Top250Type.series";
        // Shares its argument type with /taxonomy-posts but fills in post types instead of a term.
        // Taxonomy stays empty and the id 0, which explains the two blanks.
        QTest::newRow("/post-type-archive")
            << "/post-type-archive" << QVariant(variantMap({{"postTypes", "series"}, {"title", "سریال"}})) << true << ""
            << "سریال"
            << "taxonomy  0 سریال series";
        QTest::newRow("/post-details, a post") << "/post-details" << QVariant::fromValue(somePost()) << true << ""
                                               << "نمای نزدیک"
                                               << "post 5";
        QTest::newRow("/post-details, nothing") << "/post-details" << none << true << ""
                                                << "جزئیات"
                                                << "none";
        QTest::newRow("/auth") << "/auth" << none << false << "" << zwnj("ورود / ثبت|نام") << "none";
        QTest::newRow("/player, its arguments")
            << "/player" << QVariant::fromValue(player) << false << "" << zwnj("پخش|کننده") << "player 3";
        // A Post is enough for /post-details but not for the player, which resolves an argument
        // only from PlayerArgs.
        QTest::newRow("/player, a post") << "/player" << QVariant::fromValue(somePost()) << false << ""
                                         << zwnj("پخش|کننده") << "none";
    }
    void eachRoute()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, extra);
        QFETCH(bool, inShell);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, args);
        // Declared before the router so that it is destroyed after it.
        Locator registry;
        Router router(velmoraRoutes(registry));
        // Starting shows the splash first, so the depth check below also proves that go replaces
        // what was there instead of stacking on it.
        router.start();
        router.go(path, extra);
        QCOMPARE(router.location(), path);
        // A shell page is the top of the nested navigator; a top-level page is the top of the root
        // one.
        RouteEntry *entry = inShell ? router.shell()->top() : router.root()->top();
        QVERIFY(entry);
        QCOMPARE(router.root()->depth(), 1);
        // Root has a single entry in both cases. For a shell route that entry is the main page and
        // the routed page sits inside the shell; for a top-level route the shell is empty.
        QCOMPARE(router.shell()->depth(), inShell ? 1 : 0);
        if (inShell)
            QCOMPARE(router.root()->top()->page(), Routes::modulePage("screen/main/MainScreen.qml"));
        QCOMPARE(entry->path(), path);
        // The title is compared only for placeholder pages; for a real page the title column is
        // not looked at, so its rows leave it empty.
        if (page.isEmpty()) {
            QCOMPARE(entry->page(), Routes::modulePage("screen/main/MainPlaceholderPage.qml"));
            QCOMPARE(entry->props().value(QStringLiteral("title")).toString(), title);
        } else {
            // qPrintable points into a temporary that lives only to the end of this expression, so
            // the pointer must not be stored.
            QCOMPARE(entry->page(), Routes::modulePage(qPrintable(page)));
        }
        QCOMPARE(describe(entry->args()), args);
        // An empty registry has no controllers: every page route falls back to its placeholder.
        QVERIFY(!entry->controller());
    }

    void placeholderTitles()
    {
        QCOMPARE(Routes::listTitle(), QStringLiteral("لیست"));
        QCOMPARE(Routes::detailsTitle(), QStringLiteral("جزئیات"));
        QCOMPARE(Routes::ticketDetailsTitle(), QStringLiteral("جزئیات تیکت"));
        QCOMPARE(Routes::playerTitle(), zwnj("پخش|کننده"));
    }

    void aSchemeLocationLeavesTheUserWhereTheyAre_data()
    {
        // The last row has a scheme but no double slash, so recognising "://" alone would not be
        // enough.
        QTest::addColumn<QString>("location");
        QTest::newRow("payment verification") << "velmora://payment.verify?status=ok";
        QTest::newRow("upper-case scheme") << "VELMORA://payment.verify";
        QTest::newRow("no authority") << "velmora:main";
    }
    void aSchemeLocationLeavesTheUserWhereTheyAre()
    {
        QFETCH(QString, location);
        Locator registry;
        Router router(velmoraRoutes(registry));
        router.start();
        // At the very start the splash stays, and is not made again.
        RouteEntry *splash = router.root()->top();
        // Compares the entry itself and not its path, because a splash made anew would have the
        // same path.
        router.go(location);
        QCOMPARE(router.root()->top(), splash);
        QCOMPARE(router.lastAppLocation(), QStringLiteral("/splash"));

        // Builds a shell two pages deep, so that a dropped, added or replaced page would show in
        // the lists saved below.
        router.go(QStringLiteral("/search"));
        router.open(QStringLiteral("/post-details"), QVariant::fromValue(somePost()));
        const QList<RouteEntry *> root = router.root()->entries();
        const QList<RouteEntry *> shell = router.shell()->entries();
        // Created after the setup moves, so it counts only what the refused locations cause.
        QSignalSpy changed(&router, &Router::changed);
        router.go(location);
        // Nothing was opened, so there is no entry to return.
        QCOMPARE(router.open(location), nullptr);
        Pushed pushed;
        // A refused push finishes at once with an invalid value. No event loop turn is needed
        // before the next check, and a caller that waits is not left hanging.
        pushed.wait(router, location);
        QVERIFY(pushed.result.has_value());
        QVERIFY(!pushed.result->isValid());
        QCOMPARE(router.root()->entries(), root);
        QCOMPARE(router.shell()->entries(), shell);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(router.location(), QStringLiteral("/post-details"));
        QCOMPARE(router.lastAppLocation(), QStringLiteral("/post-details"));
        for (RouteEntry *entry : shell)
            QVERIFY(!entry->isDone());

        // An ordinary location is remembered again.
        router.go(QStringLiteral("/genres-list"));
        QCOMPARE(router.lastAppLocation(), QStringLiteral("/genres-list"));
        QCOMPARE(router.location(), QStringLiteral("/genres-list"));
    }

    void pushCompletesWithThePoppedValue_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("a shell page, a number") << "/details" << QVariant(42);
        QTest::newRow("a shell page, no value") << "/details" << QVariant();
        QTest::newRow("a top-level page, a text") << "/player" << QVariant(QStringLiteral("saved"));
        QTest::newRow("a top-level page, a map") << "/player" << QVariant(variantMap({{"ok", true}}));
    }
    void pushCompletesWithThePoppedValue()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, value);
        // /details lies in the shell and /player on the root, so the rows cover a pop from either
        // navigator.
        Router router(countingRoutes(page, shellPage, nullptr));
        router.go(QStringLiteral("/list"));
        Pushed pushed;
        pushed.wait(router, path);
        QCOMPARE(router.location(), path);
        QVERIFY(router.canPop());
        // Gives a wrongly early completion the chance to arrive. Without this turn of the loop the
        // next check would pass even if the wait were already over.
        QCoreApplication::processEvents();
        QVERIFY(!pushed.result.has_value());
        router.pop(value);
        QCOMPARE(router.location(), QStringLiteral("/list"));
        // It resumes from the event loop, not inside pop.
        QVERIFY(!pushed.result.has_value());
        // Keeps turning the event loop until the value is there or the time runs out.
        QTRY_VERIFY(pushed.result.has_value());
        QCOMPARE(*pushed.result, value);
    }

    void goFinishesTheDroppedPages_data()
    {
        QTest::addColumn<QString>("target");
        // How many controllers are left after go: one for the page now shown, or none when its
        // route has no controller.
        QTest::addColumn<int>("livePages");
        QTest::newRow("a shell route") << "/list" << 1;
        QTest::newRow("a top-level route") << "/player" << 1;
        QTest::newRow("a route without a controller") << "/start" << 0;
    }
    void goFinishesTheDroppedPages()
    {
        QFETCH(QString, target);
        QFETCH(int, livePages);
        Router router(countingRoutes(page, shellPage, nullptr));
        router.go(QStringLiteral("/list"));
        Pushed details;
        Pushed player;
        details.wait(router, QStringLiteral("/details"));
        player.wait(router, QStringLiteral("/player"));
        // One controller each for /list, /details and /player, before anything is dropped.
        QCOMPARE(CountingBloc::live, 3);
        router.go(target);
        // go ends both waiting pushes, the one in the shell and the one above it, with an invalid
        // value, since no page popped with a result.
        QTRY_VERIFY(details.result.has_value() && player.result.has_value());
        QVERIFY(!details.result->isValid());
        QVERIFY(!player.result->isValid());
        // Dropped controllers may still be queued for deletion, so the count is right only after
        // this.
        flushDeletes();
        QCOMPARE(CountingBloc::live, livePages);
        QCOMPARE(router.location(), target);
        QVERIFY(!router.canPop());
    }

    void aControllerGoesWithItsPage()
    {
        Router router(countingRoutes(page, shellPage, nullptr));
        router.go(QStringLiteral("/list"));
        // A QPointer turns null when its object is destroyed, which lets the test tell a
        // controller that is closed from one that is gone.
        QPointer<QObject> list = router.shell()->top()->controller();
        router.open(QStringLiteral("/details"));
        QPointer<QObject> details = router.shell()->top()->controller();
        QVERIFY(list && details && list != details);
        QCOMPARE(CountingBloc::live, 2);
        router.pop();
        // Closed at once, destroyed once nothing runs on it.
        QVERIFY(details && static_cast<BlocBase *>(details.data())->isClosed());
        flushDeletes();
        QVERIFY(!details);
        QVERIFY(list);
        QVERIFY(!static_cast<BlocBase *>(list.data())->isClosed());
        // The page underneath keeps the very same controller; it is neither closed nor made again
        // when the page over it goes.
        QCOMPARE(router.shell()->top()->controller(), list.data());
        QCOMPARE(CountingBloc::live, 1);
        // Going to a top-level page drops the shell and the list page in it. The count stays 1
        // because the player's controller takes the place of the list's.
        router.go(QStringLiteral("/player"));
        flushDeletes();
        QVERIFY(!list);
        QCOMPARE(CountingBloc::live, 1);
    }

    void theSharedControllerIsNeverDestroyed()
    {
        // Lives on the stack and is declared before the router, so it outlasts it. Deleting it
        // from a page would be an error, and it adds one to the live count throughout.
        CountingBloc shared;
        QCOMPARE(CountingBloc::live, 1);
        Router router(countingRoutes(page, shellPage, &shared));
        for (int visit = 0; visit < 3; ++visit) {
            router.go(QStringLiteral("/downloads"));
            RouteEntry *entry = router.shell()->top();
            QCOMPARE(entry->controller(), &shared);
            QVERIFY(!entry->ownsController());
            // The state carries over between visits: the count reads 0, 1 and 2 on the three
            // visits and 3 after the last bump. A controller made anew would read 0 each time.
            QCOMPARE(shared.state().count, visit);
            shared.bump();
            // Leaves by a shell route on visits 0 and 2 and by a top-level one on visit 1, so both
            // ways of dropping the page are tried.
            router.go(visit % 2 ? QStringLiteral("/player") : QStringLiteral("/list"));
            flushDeletes();
            QVERIFY(!shared.isClosed());
        }
        router.go(QStringLiteral("/start"));
        flushDeletes();
        QCOMPARE(CountingBloc::live, 1);
        QCOMPARE(shared.state().count, 3);
    }

    void aPageRunsItsOwnLeaveFlow()
    {
        Router router(countingRoutes(page, shellPage, nullptr));
        router.go(QStringLiteral("/list"));
        Pushed pushed;
        pushed.wait(router, QStringLiteral("/player"));
        RouteEntry *player = router.root()->top();
        // From here on pop only asks the page, through popRequested, and the page stays until
        // completePop is called for it.
        player->setInterceptPop(true);
        QSignalSpy asked(player, &RouteEntry::popRequested);
        // The value given here is lost: the waiting push later receives "saved", the value the
        // page itself ends with.
        router.pop(QStringLiteral("from outside"));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(router.location(), QStringLiteral("/player"));
        QVERIFY(!player->isDone());
        // Only the page on top can end itself.
        QVERIFY(!router.completePop(router.shell()->top()));
        QVERIFY(router.completePop(player, QStringLiteral("saved")));
        QCOMPARE(router.location(), QStringLiteral("/list"));
        QTRY_VERIFY(pushed.result.has_value());
        QCOMPARE(*pushed.result, QVariant(QStringLiteral("saved")));
    }

    void canPop()
    {
        Router router(countingRoutes(page, shellPage, nullptr));
        router.start();
        QVERIFY(!router.canPop());
        router.go(QStringLiteral("/list"));
        QVERIFY(!router.canPop());
        router.pop(); // nothing to pop: nothing happens
        QCOMPARE(router.location(), QStringLiteral("/list"));
        router.open(QStringLiteral("/details"));
        QVERIFY(router.canPop());
        router.open(QStringLiteral("/player"));
        QVERIFY(router.canPop());
        // The first pop takes the player off the root, the second takes /details off the shell,
        // leaving /list alone.
        router.pop();
        router.pop();
        QVERIFY(!router.canPop());
        router.go(QStringLiteral("/player"));
        QVERIFY(!router.canPop());
        // Opening the path that is already shown stacks a second entry, so there is something to
        // pop.
        router.open(QStringLiteral("/player"));
        QVERIFY(router.canPop());
    }

    void locations()
    {
        Router router(countingRoutes(page, shellPage, nullptr));
        router.go(QStringLiteral("/list"));
        router.open(QStringLiteral("/details"));
        QCOMPARE(router.location(), QStringLiteral("/details"));
        QCOMPARE(router.shellLocation(), QStringLiteral("/details"));
        router.open(QStringLiteral("/player"));
        QCOMPARE(router.location(), QStringLiteral("/player"));
        // The shell page covered by the player is still there and still reported.
        QCOMPARE(router.shellLocation(), QStringLiteral("/details"));
        router.go(QStringLiteral("/player"));
        // go leaves no shell behind, so its location is empty, whereas open above kept it.
        QCOMPARE(router.shellLocation(), QString());
    }

    void goingToAShellRouteKeepsTheShell()
    {
        Router router(countingRoutes(page, shellPage, nullptr));
        router.go(QStringLiteral("/list"));
        RouteEntry *shell = router.root()->top();
        QCOMPARE(shell->page(), shellPage);
        // The main page receives the nested navigator as a property; that is how it can show the
        // shell's pages.
        QCOMPARE(shell->props().value(QStringLiteral("shellNavigator")).value<QObject *>(), router.shell());
        router.open(QStringLiteral("/player"));
        router.go(QStringLiteral("/details"));
        // The player above is dropped and the shell entry is the same object as before. Inside it
        // /details replaces /list, so the depth is 1 and not 2.
        QCOMPARE(router.root()->entries(), QList<RouteEntry *>{shell});
        QCOMPARE(router.shell()->depth(), 1);
        // Leaving the shell and coming back makes a new one.
        router.go(QStringLiteral("/start"));
        router.go(QStringLiteral("/list"));
        QVERIFY(router.root()->top() != shell);
    }

    void aShellPageOpenedOverATopLevelPageGoesThere()
    {
        Router router(countingRoutes(page, shellPage, nullptr));
        router.go(QStringLiteral("/list"));
        router.open(QStringLiteral("/player"));
        Pushed details;
        details.wait(router, QStringLiteral("/details"));
        QCOMPARE(router.location(), QStringLiteral("/details"));
        // A shell page can't lie above a top-level one, so this push acts like go: the player and
        // /list are both dropped and /details is left alone in the shell.
        QCOMPARE(router.root()->depth(), 1);
        QCOMPARE(router.shell()->depth(), 1);
        router.go(QStringLiteral("/start"));
        // The push is still pending after that move and ends only when its page is dropped.
        // Waiting here also keeps the local result alive until the coroutine has written to it.
        QTRY_VERIFY(details.result.has_value());
    }

    void anUnknownPathShowsTheNotFoundPage()
    {
        Locator registry;
        Router router(velmoraRoutes(registry));
        router.start();
        router.go(QStringLiteral("/nope?x=1"));
        RouteEntry *entry = router.root()->top();
        QCOMPARE(entry->page(), Routes::modulePage("core/NotFoundPage.qml"));
        // The page gets the full location including the query, while location() below gives only
        // the path.
        QCOMPARE(entry->props().value(QStringLiteral("location")).toString(), QStringLiteral("/nope?x=1"));
        QCOMPARE(router.location(), QStringLiteral("/nope"));
        router.go(QStringLiteral("/main"));
        router.open(QStringLiteral("/nope"));
        // An unknown path opens as a top-level page, over the shell and not inside it, so the user
        // can go back to /main.
        QCOMPARE(router.root()->depth(), 2);
        QVERIFY(router.canPop());
    }

    void theRegistryMakesItsRouterOnce()
    {
        Locator registry;
        // While this object lives, locator() returns the local registry.
        LocatorOverride scope(registry);
        QCOMPARE(&locator(), &registry);
        Router &router = locator().router();
        QCOMPARE(&registry.router(), &router);
        // start was not called here: the registry hands out a router that already shows the
        // splash.
        QCOMPARE(router.location(), QStringLiteral("/splash"));
        QCOMPARE(router.root()->depth(), 1);
    }
};

// Runs with a QCoreApplication and no window system, which is enough for the event loop the
// awaited pushes and deferred deletions need. The moc include after it is required because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRouter)
#include "test_router.moc"
