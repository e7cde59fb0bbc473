/*
 * Drives the whole application view as a user would and checks the shell around the pages:
 * sidebar, header, profile panel, sign-out, failure texts and the upload of unsent watch progress.
 * A typical test sets TempDb and, where needed, a fixture, then builds a ShellScene, sends pointer
 * events or router calls and reads QML items by object name. The registry is filled while the
 * scene is constructed, so preparation comes before it. TempDb is shared by the whole process and
 * is reset before every test and data row. Animations, popups and replies arrive later, so they
 * are awaited with QTRY_ checks, while plain checks state what must already hold.
 */
#include "shell_scene.h"

#include "repository/repository_fixture.h"

#include "app/routes.h"
#include "config/network_failure.h"
#include "data/remote/server_list.h"
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "screen/download_manager/downloads_fixture.h"
#include "screen/main/shell_nav.h"
#include "screen/taxonomy_posts/bloc/taxonomy_posts_bloc.h"
#include "screen/main/session_actions.h"
#include "support/persian_texts.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QScopeGuard>
#include <QImage>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be named in the executable, or the linker may drop it and
// the engine cannot load the module.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;
using namespace std::chrono_literals;

namespace {
// Passes each UTF-8 literal through shownText, as the tests do for single labels, so a whole
// expected list can be compared with sidebarLabels() in one step.
QStringList shown(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(shownText(QString::fromUtf8(text)));
    return list;
}

// The order counts, since the list is compared whole with the labels from top to bottom. Signing
// in adds seven more entries to these five.
const QStringList kSignedOutItems = {QStringLiteral("خانه"), QStringLiteral("جستجو"), QStringLiteral("۲۵۰ فیلم برتر"),
                                     QStringLiteral("۲۵۰ سریال برتر"), QStringLiteral("دانلودها")};

// Matches the label exactly among the entries now shown, so it must be given in its displayed
// form. Gives nullptr for an entry that is hidden or absent, such as the support entry while
// signed out.
QQuickItem *sidebarEntry(ShellScene &scene, const QString &label)
{
    for (QQuickItem *entry : findShown(scene.sidebar(), QStringLiteral("sidebarItem")))
        if (entry->property("label").toString() == label)
            return entry;
    return nullptr;
}

// The header's counterpart of sidebarEntry, with the same exact match and the same nullptr when no
// shown button has the label.
QQuickItem *headerButton(ShellScene &scene, const QString &label)
{
    for (QQuickItem *button : findShown(scene.header(), QStringLiteral("headerNavButton")))
        if (button->property("label").toString() == label)
            return button;
    return nullptr;
}

// Looks the panel up through the button's QObject children, so it is found while it is still
// closed and its "visible" property can be awaited. Gives nullptr while signed out, because the
// button itself does not exist then.
QObject *profilePanel(ShellScene &scene)
{
    QQuickItem *button = scene.item("headerProfileButton");
    return button ? button->findChild<QObject *>(QStringLiteral("profileHoverPanel")) : nullptr;
}

QString panelText(ShellScene &scene, const char *name)
{
    QQuickItem *item = findShown(scene.view.contentItem(), QString::fromLatin1(name)).value(0);
    if (!item)
        return QStringLiteral("<none>");
    return item->property("text").toString();
}

// Gives the first shown match, or nullptr while there is none, so a test can wait for a popup to
// open with QTRY_VERIFY(panelItem(...)).
QQuickItem *panelItem(ShellScene &scene, const char *name)
{
    return findShown(scene.view.contentItem(), QString::fromLatin1(name)).value(0);
}

// A partly watched row with -1 for both season and episode. Its id comes back as the "post_id" of
// the upload, which is how a test tells which row was sent.
WatchData unsentFilm(qint64 id)
{
    WatchData row;
    row.id = id;
    row.season = -1;
    row.episode = -1;
    row.time = 95000;
    row.duration = 5400000;
    return row;
}

// The registry's repositories are the fixture's (the scene goes first, then the fixture).
std::function<void(Locator &)> withRepositories(RepositoryFixture &f)
{
    // The repositories are moved out of the fixture when the scene runs this, so f.video and
    // f.user must not be used afterwards. A test that still needs one takes its raw pointer before
    // building the scene. The fixture is captured by reference and must outlive the call.
    return [&f](Locator &registry) {
        registry.videoRepository = std::move(f.video);
        registry.userRepository = std::move(f.user);
    };
}

// Warnings and errors of the scene (QML's included), kept while a test reads them.
QStringList s_warnings;
// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// capture anything.
QtMessageHandler s_previousHandler = nullptr;
// Records warnings and critical messages only, then hands every message on to the handler that was
// installed before, so the normal test output stays complete.
void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        s_warnings.append(message);
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// Finishes without suspending and with an empty success, so a page that asks for posts gets its
// answer without any service.
QCoro::Task<DataState<QList<Post>>> noPosts() { co_return DataSuccess<QList<Post>>(QList<Post>()); }

// Puts the same key "K" into the fixture's stored account and into TempDb, so the sign-out test
// can check that both places are cleared. The signed-in flag is set last: whatever reacts to it
// already finds the name and the subscription.
void signInWithAccount(RepositoryFixture &f)
{
    f.storeAccount(QStringLiteral("K"));
    TempDb::apiKey = QStringLiteral("K");
    TempDb::setUsername(QStringLiteral("sara"));
    VipInfo vip;
    vip.haveVip = true;
    vip.days = 12;
    TempDb::setVipInfo(vip);
    TempDb::setIsLoggedIn(true);
}
} // namespace

// QtTest runs the private slots in the order of their declaration, and a slot named with the
// suffix _data supplies the rows for the slot it is named after.
class TestMainScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test and so before any scene creates a view.
    void initTestCase() { prepareViews(); }
    // Runs before each test and again before each data row. Without it a sign-in or a user name
    // set by one row would still be there for the next, as TempDb outlives the scene.
    void init() { resetSession(); }

    // Every route of the table builds its page, inside the shell or over the whole window,
    // with the application-wide controllers in the registry, and QML says nothing.
    void everyRouteOpensWithoutAWarning()
    {
        // Declared before the scene, so it is destroyed after it. Its bloc moves into the registry
        // while the scene is constructed.
        Downloads downloads(false);
        ShellScene scene([&downloads](Locator &registry) {
            registry.downloadManagerBloc = std::move(downloads.bloc);
            // The taxonomy page gets a bloc whose two calls both answer with no posts, so opening
            // it depends on no network and cannot add a failure of its own.
            registry.makeTaxonomyPostsBloc = [](const TaxonomyPostsArgs &args) {
                TaxonomyPostsCalls fetch;
                fetch.getPostWithTaxonomy = [](QString, qint64, qint64, QString, QString, qint64, int) {
                    return noPosts();
                };
                fetch.getPosts = [](QString, qint64, qint64, QString, QString, QString, QString, QString, QString,
                                    int) { return noPosts(); };
                return std::make_unique<TaxonomyPostsBloc>(fetch, args);
            };
        });
        // Unlike ShellScene::settle it accepts that there is no shell, because a route over the
        // whole window can take the shell's place. The extra 50 ms give late bindings and loaders
        // time to report a warning.
        const auto settled = [&scene] {
            QTRY_VERIFY(!scene.item("rootNavigator")->property("busy").toBool());
            if (QQuickItem *shellNavigator = scene.item("shellNavigator"))
                QTRY_VERIFY(!shellNavigator->property("busy").toBool());
            QTest::qWait(50);
        };
        // Cleared and installed only after the scene has opened, so the check covers the walk over
        // the routes and not the start of the view.
        s_warnings.clear();
        s_previousHandler = qInstallMessageHandler(keepWarnings);
        // A failed check returns from the test early. The guard puts the previous handler back on
        // that path too, so later tests do not run with this one.
        const auto restore = qScopeGuard([] { qInstallMessageHandler(s_previousHandler); });
        QStringList walked;
        for (const RouteDef &route : velmoraRoutes(scene.registry).routes) {
            // The place of the route decides how it is opened: a shell page is pushed over the
            // current one, any other route replaces the location.
            if (route.place == RoutePlace::shell) {
                // Pushed, as a menu or a dialog opens a page over the current one.
                scene.router().open(route.path);
                settled();
            } else {
                scene.router().go(route.path);
                settled();
            }
            // Back to "/main" after each route, so the next one starts from the same page and
            // warnings given while leaving a page are collected as well.
            walked.append(route.path);
            scene.go(QStringLiteral("/main"));
            settled();
        }
        // An empty route table would also give no warnings. These two checks prove that the walk
        // reached the pages whose controllers were supplied above.
        QVERIFY(walked.contains(QStringLiteral("/download-manager")));
        QVERIFY(walked.contains(QStringLiteral("/taxonomy-posts")));
        // The collected messages become the failure text, one to a line, so the report names what
        // QML complained about.
        QVERIFY2(s_warnings.isEmpty(), qPrintable(s_warnings.join(QLatin1Char('\n'))));
    }

    // "path" is the current location and "route" is the target of an entry. A route matches itself
    // and what lies below it after a slash, with two exceptions that have rows of their own: home
    // and the ticket details.
    void selectionRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("selected");
        QTest::newRow("home on home") << "/main"
                                      << "/main" << true;
        // Home matches exactly. "/main/x" lies below "/main" and still does not select it, unlike
        // "/user-lists/5" below "/user-lists".
        QTest::newRow("home only on home") << "/main/x"
                                           << "/main" << false;
        QTest::newRow("tickets") << "/tickets"
                                 << "/tickets" << true;
        // The details page does not lie below "/tickets" by its path, yet it belongs to that entry
        // and keeps it selected.
        QTest::newRow("ticket details") << "/ticket-details"
                                        << "/tickets" << true;
        QTest::newRow("below a route") << "/user-lists/5"
                                       << "/user-lists" << true;
        // The two paths part at "/user-list": one goes on with "-posts", the other with "s", so
        // even a plain prefix test refuses this pair.
        QTest::newRow("list posts is not lists") << "/user-list-posts"
                                                 << "/user-lists" << false;
        QTest::newRow("list items is not lists") << "/user-list-items"
                                                 << "/user-lists" << false;
        QTest::newRow("top 250") << "/top-250/movies"
                                 << "/top-250/movies" << true;
        QTest::newRow("other top 250") << "/top-250/series"
                                       << "/top-250/movies" << false;
        // Here the route is a true prefix of the path, "/search" of "/searching". Only the demand
        // for a slash after the prefix keeps the entry unselected.
        QTest::newRow("prefix without slash") << "/searching"
                                              << "/search" << false;
    }
    // Calls the rule directly, without a scene. selectionFollowsTheLocation checks the same rule
    // through the real sidebar.
    void selectionRule()
    {
        QFETCH(QString, path);
        QFETCH(QString, route);
        QFETCH(bool, selected);
        QCOMPARE(MainShell::isSelected(path, route), selected);
    }

    // Ties the set of destinations to the sidebar: an entry whose route were not in the set would
    // be refused by ShellNav::go, so every entry of both item lists has to be a member.
    void destinations()
    {
        // The set is larger than the twelve entries of a signed-in sidebar, since the header also
        // leads to pages without an entry, such as "/genres-list".
        QCOMPARE(MainShell::shellDestinations().size(), 14);
        for (const auto &item : MainShell::mainItems())
            QVERIFY2(MainShell::isShellDestination(item.route), qPrintable(item.route));
        for (const auto &item : MainShell::bottomItems())
            QVERIFY2(MainShell::isShellDestination(item.route), qPrintable(item.route));
        // Two different reasons for being left out: "/auth" lies outside the shell, while
        // "/post-details" opens inside it but is not one of its fixed destinations.
        QVERIFY(!MainShell::isShellDestination(QStringLiteral("/auth")));
        QVERIFY(!MainShell::isShellDestination(QStringLiteral("/post-details")));
    }

    // Flips the signed-in flag on one open page, there and back. Both directions must update the
    // sidebar and the header without a navigation.
    void sidebarFollowsTheSignIn()
    {
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        QCOMPARE(scene.sidebarLabels(), kSignedOutItems);
        QVERIFY(!scene.item("sidebarBottomItems")->isVisible());
        QVERIFY(scene.item("authButton")->isVisible());
        QCOMPARE(scene.item("authButton")->property("text").toString(), shownText(QStringLiteral("ورود / ثبتنام")));
        QVERIFY(!scene.item("subscribeButton")->isVisible());
        // The profile button is created on sign-in and destroyed on sign-out, so its absence is a
        // null item. The sign-in button exists in both states and is only hidden, so it is checked
        // with isVisible().
        QVERIFY(!scene.item("headerProfileButton"));

        // Signing in on an open page adds the hidden items and swaps the header, in place.
        TempDb::setIsLoggedIn(true);
        // Five signed-out entries and seven more make twelve. Waiting for the count first lets the
        // full comparison below run once on a finished list.
        QTRY_COMPARE(scene.sidebarLabels().size(), 12);
        QCOMPARE(scene.sidebarLabels(),
                 shown({"خانه", "جستجو", "علاقهمندیها", "مشاهدههای اخیر", "قفسهی ولمورا", "لیستهای من", "۲۵۰ فیلم برتر",
                        "۲۵۰ سریال برتر", "دانلودها", "پشتیبانی", "خرید اشتراک", "حساب کاربری"}));
        QVERIFY(scene.item("sidebarBottomItems")->isVisible());
        QVERIFY(!scene.item("authButton")->isVisible());
        QVERIFY(scene.item("subscribeButton")->isVisible());
        QTRY_VERIFY(scene.item("headerProfileButton"));
        // The location is unchanged and the stack still holds one page, so the change happened in
        // place and nothing was pushed or reloaded over it.
        QCOMPARE(scene.router().shellLocation(), QStringLiteral("/main"));
        QCOMPARE(scene.router().shell()->depth(), 1);

        // The way back must give exactly the list of the start, in the same order, and must
        // destroy the profile button.
        TempDb::setIsLoggedIn(false);
        QTRY_COMPARE(scene.sidebarLabels(), kSignedOutItems);
        QTRY_VERIFY(!scene.item("headerProfileButton"));
    }

    void headerHidesOnTheTitlePage_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<bool>("header");
        Post post;
        post.id = 9;
        QTest::newRow("title page") << "/post-details" << QVariant::fromValue(post) << false;
        // The number 5 is not a Post, so the page has nothing to show. The header must hide all
        // the same, because that depends on the location and not on what was passed with it.
        QTest::newRow("title page, unusable extra") << "/post-details" << QVariant(5) << false;
        QTest::newRow("home") << "/main" << QVariant() << true;
        QTest::newRow("search") << "/search" << QVariant() << true;
        QTest::newRow("genres") << "/genres-list" << QVariant() << true;
        QTest::newRow("ticket") << "/ticket-details" << QVariant(3) << true;
    }
    void headerHidesOnTheTitlePage()
    {
        QFETCH(QString, location);
        QFETCH(QVariant, extra);
        QFETCH(bool, header);
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        scene.go(location, extra);
        QTRY_COMPARE(scene.header()->isVisible(), header);
        // The sidebar stays on every row, which shows that the title page still lies inside the
        // shell and only gives up the header.
        QVERIFY(scene.sidebar()->isVisible());
        // Without the header the page starts at the top edge.
        QQuickItem *stack = scene.item("shellNavigator");
        // The navigator begins at y = 54 below a shown header and moves up to 0 when the header is
        // hidden.
        QTRY_COMPARE(stack->y(), header ? 54.0 : 0.0);
    }

    // Gives the selected sidebar entries and the active header buttons for each location. An empty
    // list means that nothing may be marked, as on "/notifications", which has no entry of its
    // own.
    void selectionFollowsTheLocation_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("sidebar");
        QTest::addColumn<QStringList>("header");
        QTest::newRow("home") << "/main" << QStringList{"خانه"} << QStringList{"خانه"};
        QTest::newRow("search") << "/search" << QStringList{"جستجو"} << QStringList{"جستجو"};
        // The details page marks the support entry, by the same exception that selectionRule
        // covers.
        QTest::newRow("ticket details") << "/ticket-details" << QStringList{"پشتیبانی"} << QStringList{};
        QTest::newRow("list posts") << "/user-list-posts" << QStringList{} << QStringList{};
        QTest::newRow("list items") << "/user-list-items" << QStringList{} << QStringList{};
        QTest::newRow("genres") << "/genres-list" << QStringList{} << shown({"دستهبندی"});
        QTest::newRow("notices") << "/notifications" << QStringList{} << QStringList{};
        QTest::newRow("title page") << "/post-details" << QStringList{} << QStringList{};
        QTest::newRow("top movies") << "/top-250/movies" << QStringList{"۲۵۰ فیلم برتر"} << QStringList{};
    }
    void selectionFollowsTheLocation()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, sidebar);
        QFETCH(QStringList, header);
        // Needed because entries such as support exist only while signed in. Signed out, the
        // ticket row could never find its selected entry.
        TempDb::setIsLoggedIn(true);
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        scene.go(location);
        QTRY_COMPARE(scene.sidebarLabels(true), sidebar);
        // The title page hides the header, so there are no shown buttons to compare there.
        if (location != QLatin1String("/post-details"))
            QCOMPARE(scene.activeHeaderButtons(), header);
    }

    // One walk through the controls of the signed-out shell. Each click starts from the page the
    // previous one opened, so the order of the steps matters.
    void everyControlGoes()
    {
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        click(&scene.view, sidebarEntry(scene, QStringLiteral("جستجو")));
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/search"));
        QCOMPARE(scene.router().shell()->depth(), 1); // go: no back step
        // The title leads home, which is a visible change here only because the step before left
        // the shell on "/search".
        click(&scene.view, scene.item("headerTitle"));
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/main"));
        click(&scene.view, headerButton(scene, shownText(QStringLiteral("دستهبندی"))));
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/genres-list"));
        click(&scene.view, scene.item("headerNotices"));
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/notifications"));
        click(&scene.view, scene.item("headerSearch"));
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/search"));
        click(&scene.view, sidebarEntry(scene, QStringLiteral("دانلودها")));
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/download-manager"));
        // After several moves there is still one page on the stack: the sidebar and the header
        // replace the page and never pile pages up.
        QCOMPARE(scene.router().shell()->depth(), 1);
        // The shell's tap ignores anything but its fourteen destinations.
        const std::unique_ptr<ShellNav> nav(ShellNav::create(nullptr, nullptr));
        // A refused route gives false and leaves the location alone. The object was created by
        // hand here, so the test owns it through the unique_ptr and no QML engine deletes it.
        QVERIFY(!nav->go(QStringLiteral("/post-details")));
        QCOMPARE(scene.router().shellLocation(), QStringLiteral("/download-manager"));
        // Comes last because "/auth" lies outside the shell. For the same reason the next line
        // reads location() and not shellLocation().
        click(&scene.view, scene.item("authButton"));
        QTRY_COMPARE(scene.router().location(), QStringLiteral("/auth"));
    }

    // The checks do not wait: the dot has to follow the setter at once, through its binding, and
    // not after a frame or a poll.
    void unreadDotFollowsTempDb()
    {
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        QQuickItem *dot = scene.item("unreadDot");
        QVERIFY(!dot->isVisible());
        TempDb::setHaveUnreadNotif(true);
        QVERIFY(dot->isVisible());
        QCOMPARE(dot->x(), 10.0);
        QCOMPARE(dot->y(), 10.0);
        QCOMPARE(dot->width(), 7.0);
        TempDb::setHaveUnreadNotif(false);
        QVERIFY(!dot->isVisible());
    }

    // The sidebar stands at the right edge. At 1280 px it takes 80 px while narrow, which leaves
    // 1200 px for the content.
    void sidebarWidensOverTheFixedContent()
    {
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        QQuickItem *shell = scene.shell();
        QQuickItem *content = scene.item("shellContent");
        QQuickItem *sidebar = scene.sidebar();
        QCOMPARE(sidebar->width(), 80.0);
        QCOMPARE(sidebar->x() + sidebar->width(), shell->width());
        QCOMPARE(content->width(), shell->width() - 80);
        QCOMPARE(content->x(), 0.0);

        // The first move puts the pointer over the page, so the second one is a real entry into
        // the sidebar and produces a hover event.
        QTest::mouseMove(&scene.view, QPoint(10, 300));
        QTest::mouseMove(&scene.view, QPoint(1270, 300));
        // _controller is the raw progress of the widening, from 0 for narrow to 1 for open.
        QTRY_COMPARE(shell->property("_controller").toReal(), 1.0);
        QCOMPARE(sidebar->width(), 266.0);
        // The content keeps its width and slides left.
        QCOMPARE(content->width(), shell->width() - 80);
        // The sidebar grew from 80 to 266 px, so the content moves by 80 - 266 = -186. Keeping the
        // width means the page is not laid out again while the sidebar moves.
        QCOMPARE(content->x(), -186.0);
        QCOMPARE(scene.item("shellNavigator")->width(), shell->width() - 80);

        // The open sidebar covers x from 1014 to 1280, so x = 300 is back over the page and the
        // sidebar closes.
        QTest::mouseMove(&scene.view, QPoint(300, 300));
        QTRY_COMPARE(shell->property("_controller").toReal(), 0.0);
        QCOMPARE(sidebar->width(), 80.0);
    }

    // Stops the widening halfway by hand and then asks for the collapse, which must go on from
    // there.
    void sidebarReversesFromTheReachedValue()
    {
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        QQuickItem *shell = scene.shell();
        shell->setProperty("_controller", 0.5);
        // The visible value follows a cubic ease-out: 1 - (1 - 0.5)^3 = 1 - 0.125 = 0.875.
        QCOMPARE(shell->property("_t").toReal(), 0.875);
        QMetaObject::invokeMethod(shell, "_expand", Q_ARG(QVariant, false));
        // The animation is looked up by its class name because its C++ type is private to Qt
        // Quick.
        QObject *animation = nullptr;
        for (QObject *child : shell->children())
            if (child->inherits("QQuickNumberAnimation"))
                animation = child;
        QVERIFY(animation);
        QCOMPARE(animation->property("duration").toInt(), 160);
        QCOMPARE(animation->property("to").toReal(), 0.0);
        // It starts from the reached value, not from an end.
        QVERIFY(shell->property("_controller").toReal() <= 0.5);
        // The two bounds belong together: a restart from the open end would lie above 0.5, and a
        // jump to the closed end would lie below 0.3.
        QVERIFY(shell->property("_controller").toReal() > 0.3);
        QTRY_COMPARE(shell->property("_controller").toReal(), 0.0);
    }

    // Items taller than their area show a scroll indicator, and the wheel scrolls them from
    // anywhere over the sidebar, so the last items can be reached and opened.
    void sidebarShowsThatItHoldsMore_data()
    {
        // "scrolls" tells whether the entries are taller than their area. The full signed-in list
        // does not fit a height of 720, the short signed-out list does, and a height of 1080 holds
        // the full list too.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1280x720 signed in") << QSize(1280, 720) << true << true;
        QTest::newRow("1280x720 signed out") << QSize(1280, 720) << false << false;
        QTest::newRow("1920x1080 signed in") << QSize(1920, 1080) << true << false;
    }
    void sidebarShowsThatItHoldsMore()
    {
        QFETCH(QSize, size);
        QFETCH(bool, signedIn);
        QFETCH(bool, scrolls);
        TempDb::setIsLoggedIn(signedIn);
        ShellScene scene(size);
        QTRY_VERIFY(scene.shell());
        QQuickItem *area = scene.item("sidebarItems");
        QQuickItem *indicator = scene.item("sidebarScrollIndicator");
        QVERIFY(indicator);
        QCOMPARE(indicator->isVisible(), scrolls);
        // The lowest entry of the scrolling area. The account items below it lie in
        // sidebarBottomItems, outside this area.
        const QString last = signedIn ? QStringLiteral("پشتیبانی") : QStringLiteral("دانلودها");
        QQuickItem *entry = sidebarEntry(scene, last);
        // Compares both rectangles in scene coordinates, as the entry and the area have different
        // parents. An entry that is cut off only in part counts as not in view.
        auto inView = [area](QQuickItem *item) {
            const QRectF shown = area->mapRectToScene(area->boundingRect());
            return shown.contains(item->mapRectToScene(item->boundingRect()));
        };
        // Before any scrolling the last entry is in view exactly when everything fits.
        QCOMPARE(inView(entry), !scrolls);
        if (scrolls) {
            // The indicator lies along the side that faces the page, inside the sidebar.
            const QRectF bar = indicator->mapRectToScene(indicator->boundingRect());
            const QRectF side = scene.sidebar()->mapRectToScene(scene.sidebar()->boundingRect());
            QVERIFY(side.contains(bar));
            // The sidebar is on the right, so the side that faces the page is its left one and the
            // bar's centre lies left of the sidebar's centre.
            QVERIFY(bar.center().x() < side.center().x());
            QVERIFY(bar.height() < area->height());
        }
        // Over the logo, then over the account items: the wheel scrolls the items.
        const QPoint overLogo = centreOf(scene.item("sidebarLogo"));
        // Starts over the page, so that the move onto the logo enters the sidebar as a real
        // pointer would.
        QTest::mouseMove(&scene.view, QPoint(300, 300));
        QTest::mouseMove(&scene.view, overLogo);
        wheel(&scene.view, overLogo, -1);
        const qreal afterOne = area->property("contentY").toReal();
        // One notch down must move a list that is too tall and must leave a list that fits at 0.
        QCOMPARE(afterOne > 0, scrolls);
        // The account items are shown only while signed in, so there is nothing to point at in the
        // signed-out row.
        if (signedIn) {
            const QPoint overAccount = centreOf(scene.item("sidebarBottomItems"));
            QTest::mouseMove(&scene.view, overAccount);
            wheel(&scene.view, overAccount, -3);
            QCOMPARE(area->property("contentY").toReal() > afterOne, scrolls);
        }
        QTRY_VERIFY(inView(entry));
        // No further than the end, and back up again.
        QCOMPARE(area->property("contentY").toReal(),
                 std::max<qreal>(0, area->property("contentHeight").toReal() - area->height()));
        // The pointer has been over the sidebar since the logo, so it is still widening. Waiting
        // for the end keeps the entry from moving between finding its centre and the click.
        QTRY_COMPARE(scene.shell()->property("_controller").toReal(), 1.0);
        click(&scene.view, entry);
        QTRY_COMPARE(scene.router().shellLocation(),
                     signedIn ? QStringLiteral("/tickets") : QStringLiteral("/download-manager"));
        // Five notches up are more than the four that went down, so this also checks that the list
        // stops at the top and does not run past it.
        wheel(&scene.view, overLogo, 5);
        QCOMPARE(area->property("contentY").toReal(), 0.0);
    }

    // A press while the sidebar widens under the pointer, held past the widening, opens the
    // entry; so does a click right after the widening.
    void sidebarClicksWhileItWidens_data()
    {
        // "how" chooses the moment of the press relative to the widening. Each row uses another
        // entry, so the location reached proves which one was hit.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("location");
        QTest::newRow("press as it starts, release after") << "start"
                                                           << "جستجو"
                                                           << "/search";
        QTest::newRow("press midway, release after") << "midway"
                                                     << "دانلودها"
                                                     << "/download-manager";
        QTest::newRow("click right after") << "after"
                                           << "۲۵۰ فیلم برتر"
                                           << "/top-250/movies";
    }
    void sidebarClicksWhileItWidens()
    {
        QFETCH(QString, how);
        QFETCH(QString, label);
        QFETCH(QString, location);
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        QQuickItem *shell = scene.shell();
        QQuickItem *entry = sidebarEntry(scene, label);
        // Looks the icon up again on each use, and centreOf with it, because the icon moves while
        // the sidebar widens and a stored point would soon be out of date.
        auto icon = [entry] { return entry->property("contentItem").value<QQuickItem *>()->childItems().value(0); };
        // Starts on the page at the height of the icon, so the moves that follow cross the
        // sidebar's edge level with the entry.
        QTest::mouseMove(&scene.view, QPoint(600, centreOf(icon()).y()));
        // Onto the icon of the narrow sidebar, as a pointer comes in from the page.
        for (int x = 1150; x <= centreOf(icon()).x(); x += 10)
            QTest::mouseMove(&scene.view, QPoint(x, centreOf(icon()).y()));
        // The loop moves in steps of 10 px and may stop short of the icon. This move lands on its
        // centre.
        QTest::mouseMove(&scene.view, centreOf(icon()));
        QPoint at = centreOf(icon());
        if (how == QLatin1String("midway")) {
            // Past 0.4 and, two lines further down, still below 1.0: the press falls inside the
            // movement, and the point is taken from where the icon is by then.
            QTRY_VERIFY(shell->property("_controller").toReal() > 0.4);
            at = centreOf(icon());
            QVERIFY(shell->property("_controller").toReal() < 1.0);
        }
        if (how == QLatin1String("after")) {
            QTRY_COMPARE(shell->property("_controller").toReal(), 1.0);
            // The icon has moved since the pointer reached it, so the pointer follows before the
            // click.
            QTest::mouseMove(&scene.view, centreOf(icon()));
            click(&scene.view, icon());
        } else {
            QTest::mousePress(&scene.view, Qt::LeftButton, Qt::NoModifier, at);
            // Proves that the press really happened during the widening. On a machine slow enough
            // to finish it earlier the row would otherwise test nothing.
            QVERIFY(shell->property("_controller").toReal() < 1.0);
            QTRY_COMPARE(shell->property("_controller").toReal(), 1.0);
            QTest::qWait(50);
            // Released at the point of the press although the entry has moved or grown under it
            // meanwhile. The press must still count as a click on that entry.
            QTest::mouseRelease(&scene.view, Qt::LeftButton, Qt::NoModifier, at);
        }
        QTRY_COMPARE(scene.router().shellLocation(), location);
        QCOMPARE(shell->property("_controller").toReal(), 1.0); // a tap does not collapse it
    }

    // The opacity of the labels is (t - 0.35) / 0.45, held between 0 and 1: at 0.44 it is 0.09 /
    // 0.45 = 0.2, and at 0.8 it reaches 1. The logo mark gives way at 0.45.
    void labelsAndLogoFade_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("labelOpacity");
        QTest::addColumn<bool>("markShown");
        QTest::newRow("collapsed") << 0.0 << 0.0 << true;
        QTest::newRow("at 0.35") << 0.35 << 0.0 << true;
        QTest::newRow("before 0.45") << 0.44 << 0.09 / 0.45 << true;
        // A little above 0.45, because the value passes through a cube root and a cube on its way
        // and exactly 0.45 could land on either side of the limit.
        QTest::newRow("at 0.45") << 0.4500001 << 0.1000001 / 0.45 << false;
        QTest::newRow("at 0.8") << 0.8 << 1.0 << false;
        QTest::newRow("open") << 1.0 << 1.0 << false;
    }
    void labelsAndLogoFade()
    {
        QFETCH(double, t);
        QFETCH(double, labelOpacity);
        QFETCH(bool, markShown);
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        QQuickItem *sidebar = scene.sidebar();
        // Set the curved value directly: p = 1 - cbrt(1 - t).
        scene.shell()->setProperty("_controller", 1.0 - std::cbrt(1.0 - t));
        // The round trip through cbrt is not exact, hence a tolerance and not an equality. For
        // example t = 0.875 gives a _controller of 1 - 0.5 = 0.5 and comes back as 0.875.
        QVERIFY(qAbs(sidebar->property("expansion").toReal() - t) < 1e-9);
        QVERIFY(qAbs(sidebar->property("labelOpacity").toReal() - labelOpacity) < 1e-6);
        QCOMPARE(scene.item("logoMark")->isVisible(), markShown);
        // Uses findAll and not findShown, since the labels that must be hidden have to be looked
        // at too. A label at opacity 0 must also be invisible.
        for (QQuickItem *label : findAll(sidebar, QStringLiteral("sidebarLabel")))
            QCOMPARE(label->isVisible(), labelOpacity > 0);
    }

    // 60 px less the narrow sidebar's 80 px would give a width of -20; the content has to stop at
    // 0.
    void narrowWindowClampsTheContent()
    {
        ShellScene scene(QSize(60, 400));
        QTRY_VERIFY(scene.shell());
        QCOMPARE(scene.item("shellContent")->width(), 0.0);
    }

    // haveVip alone decides the state. A subscription with zero days left still counts as active
    // and offers a renewal, while "none" also has zero days and reads as inactive.
    void profilePanelShowsTheSubscription_data()
    {
        QTest::addColumn<bool>("haveVip");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("pill");
        QTest::newRow("zero days") << true << qint64(0)
                                   << QString(QStringLiteral("۰")
                                              + shownText(QStringLiteral(" روز از اشتراک شما باقیمانده است")))
                                   << "تمدید اشتراک"
                                   << "فعال";
        QTest::newRow("24 days") << true << qint64(24)
                                 << QString(QStringLiteral("۲۴")
                                            + shownText(QStringLiteral(" روز از اشتراک شما باقیمانده است")))
                                 << "تمدید اشتراک"
                                 << "فعال";
        QTest::newRow("none") << false << qint64(0) << "اشتراک فعالی ندارید"
                              << "خرید اشتراک"
                              << "غیرفعال";
    }
    void profilePanelShowsTheSubscription()
    {
        QFETCH(bool, haveVip);
        QFETCH(qint64, days);
        QFETCH(QString, line);
        QFETCH(QString, button);
        QFETCH(QString, pill);
        TempDb::setIsLoggedIn(true);
        ShellScene scene;
        QTRY_VERIFY(scene.item("headerProfileButton"));
        QQuickItem *avatar = scene.item("headerProfileButton");
        // Moves over the page first, so the next move enters the avatar and opens the panel by
        // hovering.
        QTest::mouseMove(&scene.view, QPoint(640, 400));
        QTest::mouseMove(&scene.view, centreOf(avatar));
        QObject *panel = profilePanel(scene);
        QTRY_VERIFY(panel->property("visible").toBool());
        // Rebuilt from TempDb.vipInfo while it is open.
        VipInfo vip;
        vip.haveVip = haveVip;
        vip.days = days;
        // Set after the panel has opened, so the texts below can only be right if the open panel
        // follows the change.
        TempDb::setVipInfo(vip);
        QTRY_COMPARE(panelText(scene, "subscriptionDays"), line);
        QCOMPARE(panelText(scene, "subscriptionButton"), button);
        QQuickItem *pillItem = panelItem(scene, "statePill");
        QVERIFY(pillItem);
        // The pill is a container, and its text is its first child.
        QCOMPARE(pillItem->childItems().value(0)->property("text").toString(), pill);
        QCOMPARE(panelText(scene, "userName"), QStringLiteral("کاربر"));
        QCOMPARE(panelText(scene, "avatarInitial"), QStringLiteral("و"));

        // Placed 8 px left of the avatar and 10 px below it, 280 px wide.
        QQuickItem *popupItem = panelItem(scene, "subscriptionCard")->parentItem()->parentItem();
        // Climbs from the card to the item whose parent is the window's overlay. That item is the
        // popup as a whole, with its paddings, so its position and width are the ones to measure.
        while (popupItem && popupItem->parentItem() && !popupItem->parentItem()->inherits("QQuickOverlay"))
            popupItem = popupItem->parentItem();
        QVERIFY(popupItem);
        // Avatar and popup have different parents, so both corners are mapped to the scene before
        // they are compared.
        const QPointF avatarAt = avatar->mapToScene(QPointF());
        const QPointF panelAt = popupItem->mapToScene(QPointF());
        QCOMPARE(panelAt.x(), avatarAt.x() - 8);
        QCOMPARE(panelAt.y(), avatarAt.y() + avatar->height() + 10);
        QCOMPARE(popupItem->width(), 280.0);

        // A menu entry closes the panel and goes.
        for (QQuickItem *entry : findShown(scene.view.contentItem(), QStringLiteral("profileMenuItem")))
            if (entry->property("label").toString() == QStringLiteral("لیست های من"))
                click(&scene.view, entry);
        // The click must do both: go to the page at once and close the panel.
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/user-lists"));
        QTRY_VERIFY(!panel->property("visible").toBool());
    }

    // Calls the button's functions and the panel's signals directly, so the timer's rules are
    // checked without depending on pointer moves.
    void profilePanelStaysWhileThePointerCrosses()
    {
        TempDb::setIsLoggedIn(true);
        ShellScene scene;
        QTRY_VERIFY(scene.item("headerProfileButton"));
        QQuickItem *button = scene.item("headerProfileButton");
        QObject *panel = profilePanel(scene);
        QMetaObject::invokeMethod(button, "_keepOpen");
        QTRY_VERIFY(panel->property("visible").toBool());
        QObject *timer = button->findChild<QObject *>(QStringLiteral("profileHideTimer"));
        QCOMPARE(timer->property("interval").toInt(), 180);
        // Leaving starts the timer; entering the panel before it fires stops it.
        QMetaObject::invokeMethod(button, "_scheduleHide");
        QVERIFY(timer->property("running").toBool());
        // Entering the panel must stop the timer at once. If it went on running, the panel would
        // close under a pointer that had just reached it.
        QMetaObject::invokeMethod(panel, "pointerEntered");
        QVERIFY(!timer->property("running").toBool());
        QVERIFY(panel->property("visible").toBool());
        // Leaving the panel closes it once the timer has fired.
        QMetaObject::invokeMethod(panel, "pointerLeft");
        QVERIFY(timer->property("running").toBool());
        // No signal cancels the timer this time, so it runs out and closes the panel.
        QTRY_VERIFY(!panel->property("visible").toBool());

        // A click on the avatar closes it and opens the profile.
        QMetaObject::invokeMethod(button, "_keepOpen");
        QTRY_VERIFY(panel->property("visible").toBool());
        // The panel is open again by now, so one click checks both effects.
        click(&scene.view, button);
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/profile"));
        QTRY_VERIFY(!panel->property("visible").toBool());
    }

    // The pointer travels from the avatar across the gap onto an entry and rests there: the
    // panel stays, the entry lights, and a click acts. Leaving the panel closes it later.
    void profileMenuFollowsThePointer_data()
    {
        // The panel writes some labels with spaces where the sidebar joins the parts, and the
        // comparison is exact, so these texts cannot be shared with the sidebar tests.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("location"); // "" for the sign-out question
        QTest::newRow("account") << "حساب کاربری"
                                 << "/profile";
        QTest::newRow("watchlist") << "علاقه مندی ها"
                                   << "/watchlist";
        QTest::newRow("recently viewed") << "مشاهده های اخیر"
                                         << "/recently-viewed";
        QTest::newRow("lists") << "لیست های من"
                               << "/user-lists";
        QTest::newRow("support") << "پشتیبانی"
                                 << "/tickets";
        QTest::newRow("sign out") << "خروج"
                                  << "";
    }
    void profileMenuFollowsThePointer()
    {
        QFETCH(QString, label);
        QFETCH(QString, location);
        TempDb::setIsLoggedIn(true);
        ShellScene scene;
        QTRY_VERIFY(scene.item("headerProfileButton"));
        QQuickItem *avatar = scene.item("headerProfileButton");
        QObject *panel = profilePanel(scene);
        QTest::mouseMove(&scene.view, QPoint(640, 400));
        const QPoint start = centreOf(avatar);
        QTest::mouseMove(&scene.view, start);
        QTRY_VERIFY(panel->property("visible").toBool());
        QQuickItem *entry = nullptr;
        // The sign-out entry has an object name of its own and is added to the list by hand. It
        // may be null, hence the check in the loop.
        QList<QQuickItem *> entries = findShown(scene.view.contentItem(), QStringLiteral("profileMenuItem"));
        entries.append(panelItem(scene, "logoutItem"));
        for (QQuickItem *candidate : entries)
            if (candidate && candidate->property("label").toString() == label)
                entry = candidate;
        QVERIFY(entry);
        const QPoint end = centreOf(entry);
        // Confirms that the entry lies below the gap, so the way there really crosses the space
        // that belongs to neither the avatar nor the panel.
        QVERIFY(end.y() > avatar->mapToScene(QPointF(0, avatar->height() + 10)).y());
        // Down through the 10 px gap and the panel, then across to the entry, a few pixels a step.
        auto travel = [&scene](QPoint from, QPoint to) {
            // The longer axis decides, at no more than 3 px a step: 30 px give 30 / 3 + 1 = 11
            // steps. The added 1 avoids a division by zero for an empty way, and the last step
            // lands exactly on the target.
            const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 3 + 1;
            for (int i = 1; i <= steps; ++i) {
                QTest::mouseMove(&scene.view, from + (to - from) * i / steps);
                QTest::qWait(4);
            }
        };
        // Goes down in the avatar's column and only then across. A straight diagonal could leave
        // the panel at its side.
        travel(start, QPoint(start.x(), end.y()));
        travel(QPoint(start.x(), end.y()), end);
        QTest::qWait(400); // past the 180 ms hide timer
        QVERIFY(panel->property("visible").toBool());
        QVERIFY(entry->property("pointerOver").toBool());
        // Out of the panel and back in within the 180 ms: it stays.
        QQuickItem *last = panelItem(scene, "logoutItem");
        // 40 px under the lower edge of the last entry, at the x of the chosen one, which takes
        // the pointer out of the panel.
        const QPoint below(end.x(), int(last->mapToScene(QPointF(0, last->height())).y()) + 40);
        QTest::mouseMove(&scene.view, below);
        QTest::qWait(60);
        QVERIFY(panel->property("visible").toBool());
        QTest::mouseMove(&scene.view, end);
        // Together with the 60 ms outside this is well past 180 ms, so the panel is still open
        // only if coming back stopped the timer.
        QTest::qWait(300);
        QVERIFY(panel->property("visible").toBool());

        click(&scene.view, entry);
        if (location.isEmpty()) {
            QTRY_VERIFY(panelItem(scene, "logoutQuestion"));
            // The question is answered with no, so the row ends signed in and the last part can
            // open the panel again.
            click(&scene.view, panelItem(scene, "logoutNo"));
            QTRY_COMPARE(openPopups(&scene.view), 0);
            QVERIFY(TempDb::isLoggedIn());
        } else {
            QTRY_COMPARE(scene.router().shellLocation(), location);
            QTRY_VERIFY(!panel->property("visible").toBool());
        }

        // Leaving the panel for the page closes it once 180 ms have passed.
        QTest::mouseMove(&scene.view, QPoint(640, 400));
        // The panel was closed by the click, so the pointer comes from the page again to open it a
        // second time.
        QTest::mouseMove(&scene.view, start);
        QTRY_VERIFY(panel->property("visible").toBool());
        travel(start, QPoint(start.x(), end.y()));
        // Leaves sideways at the height of the entry, straight from the panel onto the page.
        travel(QPoint(start.x(), end.y()), QPoint(640, end.y()));
        QTRY_VERIFY(!panel->property("visible").toBool());
    }

    // Opens and closes the panel twenty times and counts the popups in each round. One left behind
    // would make a later count wrong.
    void profileMenuOpenAndCloseLeavesNoPopup()
    {
        TempDb::setIsLoggedIn(true);
        ShellScene scene;
        QTRY_VERIFY(scene.item("headerProfileButton"));
        QQuickItem *button = scene.item("headerProfileButton");
        QObject *panel = profilePanel(scene);
        for (int round = 0; round < 20; ++round) {
            QTest::mouseMove(&scene.view, QPoint(640, 400));
            QTest::mouseMove(&scene.view, centreOf(button));
            QTRY_VERIFY(panel->property("visible").toBool());
            // Exactly one: hovering must not open a second panel over the first.
            QCOMPARE(openPopups(&scene.view), 1);
            // Even rounds close by a tap outside, odd rounds by moving away and letting the hide
            // timer run out, so each way also follows the other.
            if (round % 2 == 0) {
                // A tap outside closes it.
                QTest::mouseClick(&scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(640, 500));
            } else {
                QTest::mouseMove(&scene.view, QPoint(640, 500));
            }
            QTRY_VERIFY(!panel->property("visible").toBool());
            QTRY_COMPARE(openPopups(&scene.view), 0);
        }
    }

    void userRowAndInitial_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("initial");
        QTest::newRow("empty") << ""
                               << "کاربر"
                               << "و";
        QTest::newRow("persian") << "سارا"
                                 << "سارا"
                                 << "س";
        QTest::newRow("combining") << "e\u0301mile"
                                   << "e\u0301mile"
                                   << "e\u0301";
        QTest::newRow("markup stays text") << "<b>x</b>"
                                           << "<b>x</b>"
                                           << "<";
    }
    void userRowAndInitial()
    {
        QFETCH(QString, username);
        QFETCH(QString, shownName);
        QFETCH(QString, initial);
        std::unique_ptr<FakeService> images = FakeService::plain();
        // The picture is answered with 404, so the avatar has to fall back to the initial.
        images->on("GET", "/img/avatar-me.jpg", FakeAnswer::empty(404));
        TempDb::setUsername(username);
        TempDb::setAvatar(images->origin() + QStringLiteral("/img/avatar-me.jpg"));
        TempDb::setIsLoggedIn(true);
        ShellScene scene;
        QTRY_VERIFY(scene.item("headerProfileButton"));
        QMetaObject::invokeMethod(scene.item("headerProfileButton"), "_keepOpen");
        QTRY_VERIFY(panelItem(scene, "userName"));
        QCOMPARE(panelText(scene, "userName"), shownName);
        // Plain text keeps a name such as "<b>x</b>" as it was typed. Rich text would swallow the
        // tags and show a bold x.
        QCOMPARE(panelItem(scene, "userName")->property("textFormat").toInt(), int(Qt::PlainText));
        // The address fails: the initial shows in the header and in the panel.
        QTRY_COMPARE(images->requestsTo("/img/avatar-me.jpg").size() > 0, true);
        // While the panel is open this finds the avatars of both the header and the panel, and
        // each must show the same initial.
        for (QQuickItem *avatar : findShown(scene.view.contentItem(), QStringLiteral("headerAvatar"))) {
            QQuickItem *text = find(avatar, QStringLiteral("avatarInitial"));
            QCOMPARE(text->property("text").toString(), initial);
            // Waits, because the initial may appear only when the failed picture has been reported
            // back.
            QTRY_VERIFY(text->isVisible());
        }
    }

    // Two rounds for the two ways of declining: the no button, then a click outside the dialog.
    // Both must leave the session, the page and the popups as they were.
    void logoutAnsweredNoChangesNothing()
    {
        TempDb::setIsLoggedIn(true);
        ShellScene scene;
        QTRY_VERIFY(scene.item("headerProfileButton"));
        QQuickItem *button = scene.item("headerProfileButton");
        for (int round = 0; round < 2; ++round) {
            QMetaObject::invokeMethod(button, "_keepOpen");
            QTRY_VERIFY(panelItem(scene, "logoutItem"));
            click(&scene.view, panelItem(scene, "logoutItem"));
            QTRY_VERIFY(panelItem(scene, "logoutQuestion"));
            QCOMPARE(panelText(scene, "logoutQuestion"),
                     shownText(QStringLiteral("آیا میخواهید از حساب کاربری خود خارج شوید؟")));
            // "خیر" comes first: on the right in this layout.
            QVERIFY(panelItem(scene, "logoutNo")->mapToScene(QPointF()).x()
                    > panelItem(scene, "logoutYes")->mapToScene(QPointF()).x());
            if (round == 0)
                click(&scene.view, panelItem(scene, "logoutNo"));
            else
                QTest::mouseClick(&scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 700));
            QTRY_COMPARE(openPopups(&scene.view), 0);
            QVERIFY(!SessionActions::instance()->loggingOut());
            QVERIFY(TempDb::isLoggedIn());
            QCOMPARE(scene.router().shellLocation(), QStringLiteral("/main"));
        }
    }

    // A page over a service that cannot be reached shows the Persian text of the failure.
    void networkFailuresShowInPersian_data()
    {
        // Two failures that differ in how far the connection gets: nobody listens at the address,
        // or the connection is accepted and then closed.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("kind");
        QTest::newRow("service stopped") << "stopped" << int(NetworkFailure::Kind::refused);
        QTest::newRow("connection closed") << "closed" << int(NetworkFailure::Kind::closed);
    }
    void networkFailuresShowInPersian()
    {
        QFETCH(QString, how);
        QFETCH(int, kind);
        RepositoryFixture f;
        QTcpServer closer;
        // The address and the pin are read first, as they are gone once the service is destroyed.
        // Afterwards the app still points to that port, where nobody listens any more, so the
        // connection is refused.
        if (how == QLatin1String("stopped")) {
            const QString address = f.api->baseUrl();
            const QString pin = f.api->pin();
            f.api.reset();
            ServerList::set(address, pin, QString());
        } else {
            // Port 0 lets the system choose a free port. Each connection is closed as soon as it
            // is accepted, so the https request never gets through its handshake.
            QVERIFY(closer.listen(QHostAddress::LocalHost, 0));
            connect(&closer, &QTcpServer::newConnection, &closer, [&closer] {
                while (QTcpSocket *socket = closer.nextPendingConnection())
                    socket->close();
            });
            ServerList::set(QStringLiteral("https://127.0.0.1:%1").arg(closer.serverPort()), f.api->pin(), QString());
        }
        signInWithAccount(f);
        // Taken before the scene is built, as withRepositories moves the owner into the registry.
        // The pointer stays valid there for as long as the registry holds it.
        UserRepository *user = f.user.get();
        ShellScene scene([&f, user](Locator &registry) {
            registry.makeWatchStatusBloc = [user] {
                return std::make_unique<WatchStatusBloc>(WatchStatusCalls::over(user));
            };
            withRepositories(f)(registry);
        });
        click(&scene.view, sidebarEntry(scene, shownText(QStringLiteral("قفسهی ولمورا"))));
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/watch-status-posts"));
        scene.settle();
        QTRY_VERIFY(!findShown(scene.shell(), QStringLiteral("errorRetryMessage")).isEmpty());
        const QString message =
            findShown(scene.shell(), QStringLiteral("errorRetryMessage")).value(0)->property("text").toString();
        // Compares with the text of the kind that was expected, so a generic message or the text
        // of another failure does not pass.
        QCOMPARE(message, NetworkFailure::text(NetworkFailure::Kind(kind)));
        // A second guard, independent of the table of texts: no Latin letter may appear, as it
        // would in a raw error string from Qt.
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        QVERIFY2(!message.contains(latin), qPrintable(message));
    }

    // Once per entry into the shell, for a signed-in user; moving inside the shell starts none.
    void unsentProgressGoesOncePerEntry()
    {
        RepositoryFixture f;
        f.api->on("POST", QStringLiteral("/save-play-status-data"), FakeAnswer::result("null"));
        // Saved before the scene exists, so the row is already waiting when the shell opens for
        // the first time.
        QVERIFY(await(f.video->saveWatchData(unsentFilm(5))).isSuccess());
        TempDb::setIsLoggedIn(true);
        // Needed below to save a second row, when f.video has already been moved into the
        // registry.
        VideoRepository *videos = f.video.get();
        ShellScene scene(withRepositories(f)); // the splash, then "/main"
        QTRY_COMPARE(f.api->requestsTo(QStringLiteral("/save-play-status-data")).size(), 1);

        f.now += 1;
        // Another row is waiting from here on, so a catch-up wrongly started by the moves inside
        // the shell would have something to send.
        QVERIFY(await(videos->saveWatchData(unsentFilm(6))).isSuccess());
        scene.go(QStringLiteral("/search"));
        scene.go(QStringLiteral("/main"));
        // Gives a request that should not come the time to arrive. Checking at once would pass
        // even if one were on its way.
        QTest::qWait(200);
        QCOMPARE(f.api->requestsTo(QStringLiteral("/save-play-status-data")).size(), 1);

        // Leaving the shell and coming back makes a new shell: the next catch-up.
        scene.router().go(QStringLiteral("/auth"));
        // The shell must be gone before the next entry. The step before uses the router directly,
        // because scene.go() waits for a shell and "/auth" has none.
        QTRY_VERIFY(!scene.shell());
        scene.go(QStringLiteral("/main"));
        QTRY_COMPARE(f.api->requestsTo(QStringLiteral("/save-play-status-data")).size(), 2);
        // The second request carries row 6. Row 5 was marked after its answer and is not sent
        // again, which is why the total is two and not three.
        QCOMPARE(f.api->requestsTo(QStringLiteral("/save-play-status-data"))
                     .last()
                     .part("post_id")
                     .value_or(FakePart())
                     .data,
                 QByteArray("6"));
        // The catch-up marks the row after its answer: let it finish before the database closes.
        QTRY_VERIFY(await(f.db->watchDao()->getUnsavedRemotelyData()).isEmpty());
    }

    void unsentProgressStaysWhenSignedOut()
    {
        RepositoryFixture f;
        f.api->on("POST", QStringLiteral("/save-play-status-data"), FakeAnswer::result("null"));
        QVERIFY(await(f.video->saveWatchData(unsentFilm(5))).isSuccess());
        ShellScene scene(withRepositories(f));
        QTest::qWait(300);
        // Counts connections and not requests, so not even an attempt that was broken off may be
        // made for a signed-out user.
        QCOMPARE(f.api->connectionCount(), 0);
    }

    // "بله": the loading dialog while the service is asked, everything cleared whatever it
    // answers, the dialog closed, then "/main" with the header swapped.
    void logoutYesSignsOutWhateverTheService_data()
    {
        // 0 answers normally, 1 answers with status 500, and 2 takes the network away before any
        // request can leave.
        QTest::addColumn<int>("service");
        QTest::newRow("accepted") << 0;
        QTest::newRow("server error") << 1;
        QTest::newRow("offline") << 2;
    }
    void logoutYesSignsOutWhateverTheService()
    {
        QFETCH(int, service);
        RepositoryFixture f;
        // The answers are held back for 300 ms, so the loading dialog stays long enough to be
        // seen.
        if (service == 0)
            f.api->on("GET", QStringLiteral("/logout"), FakeAnswer::result("null").after(300ms));
        else if (service == 1)
            f.api->on("GET", QStringLiteral("/logout"), FakeAnswer::json(500, QByteArray("{}")).after(300ms));
        else
            f.network.probe->offline = true;
        QVERIFY(await(f.video->saveWatchData(unsentFilm(5))).isSuccess());
        // The user is signed in and a row is waiting, so opening the shell also starts a catch-up.
        // This gives it an answer, so it does not disturb the sign-out.
        f.api->on("POST", QStringLiteral("/save-play-status-data"), FakeAnswer::result("null"));
        signInWithAccount(f);
        ShellScene scene(withRepositories(f));
        // Leaves home first, so that being on "/main" at the end proves that the sign-out moved
        // there.
        scene.go(QStringLiteral("/search"));
        QTRY_VERIFY(scene.item("headerProfileButton"));

        QMetaObject::invokeMethod(scene.item("headerProfileButton"), "_keepOpen");
        QTRY_VERIFY(panelItem(scene, "logoutItem"));
        click(&scene.view, panelItem(scene, "logoutItem"));
        QTRY_VERIFY(panelItem(scene, "logoutYes"));
        click(&scene.view, panelItem(scene, "logoutYes"));
        // Offline there is no reply to wait for, so the dialog may be gone again before it could
        // be observed.
        if (service != 2) {
            QTRY_COMPARE(livePopups(&scene.view, QStringLiteral("loadingDialog")), 1);
            QVERIFY(SessionActions::instance()->loggingOut());
        }
        // The same end state is demanded for all three rows: the answer of the service must not
        // decide whether the user is signed out here.
        QTRY_VERIFY(!TempDb::isLoggedIn());
        QTRY_COMPARE(livePopups(&scene.view, QStringLiteral("loadingDialog")), 0);
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/main"));
        QCOMPARE(scene.router().shell()->depth(), 1);
        QTRY_VERIFY(scene.item("authButton")->isVisible());
        QVERIFY(!scene.item("headerProfileButton"));
        QCOMPARE(scene.sidebarLabels(), kSignedOutItems);
        QCOMPARE(openPopups(&scene.view), 0);
        // Memory first, then the stored account: ten values, each of them empty. A stored key left
        // behind could bring the session back at the next start.
        QCOMPARE(TempDb::apiKey, QString());
        QCOMPARE(TempDb::username(), QString());
        QCOMPARE(TempDb::vipInfo(), VipInfo());
        QCOMPARE(f.accountValues(), QStringList(10, QString()));
        // Offline the request must not reach the service at all. Otherwise it is sent exactly
        // once, with no repeat after the error.
        QCOMPARE(f.api->requestsTo(QStringLiteral("/logout")).size(), service == 2 ? 0 : 1);
    }
};

// Creates the application object, runs the slots and returns the number of failures. The class
// with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestMainScreen)
#include "test_main_screen.moc"
