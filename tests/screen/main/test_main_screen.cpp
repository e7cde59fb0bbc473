#include "shell_scene.h"

#include "repository/repository_fixture.h"

#include "screen/main/main_shell.h"
#include "screen/main/session_actions.h"
#include "support/persian_texts.h"

#include <QBuffer>
#include <QImage>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;
using namespace std::chrono_literals;

namespace {
QStringList shown(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(shownText(QString::fromUtf8(text)));
    return list;
}

const QStringList kSignedOutItems = {QStringLiteral("خانه"), QStringLiteral("جستجو"), QStringLiteral("۲۵۰ فیلم برتر"),
                                     QStringLiteral("۲۵۰ سریال برتر"), QStringLiteral("دانلودها")};

QQuickItem *sidebarEntry(ShellScene &scene, const QString &label)
{
    for (QQuickItem *entry : findShown(scene.sidebar(), QStringLiteral("sidebarItem")))
        if (entry->property("label").toString() == label)
            return entry;
    return nullptr;
}

QQuickItem *headerButton(ShellScene &scene, const QString &label)
{
    for (QQuickItem *button : findShown(scene.header(), QStringLiteral("headerNavButton")))
        if (button->property("label").toString() == label)
            return button;
    return nullptr;
}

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

QQuickItem *panelItem(ShellScene &scene, const char *name)
{
    return findShown(scene.view.contentItem(), QString::fromLatin1(name)).value(0);
}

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
    return [&f](Locator &registry) {
        registry.videoRepository = std::move(f.video);
        registry.userRepository = std::move(f.user);
    };
}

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

class TestMainScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        prepareViews();
    }
    void init() { resetSession(); }

    void selectionRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("selected");
        QTest::newRow("home on home") << "/main" << "/main" << true;
        QTest::newRow("home only on home") << "/main/x" << "/main" << false;
        QTest::newRow("tickets") << "/tickets" << "/tickets" << true;
        QTest::newRow("ticket details") << "/ticket-details" << "/tickets" << true;
        QTest::newRow("below a route") << "/user-lists/5" << "/user-lists" << true;
        QTest::newRow("list posts is not lists") << "/user-list-posts" << "/user-lists" << false;
        QTest::newRow("list items is not lists") << "/user-list-items" << "/user-lists" << false;
        QTest::newRow("top 250") << "/top-250/movies" << "/top-250/movies" << true;
        QTest::newRow("other top 250") << "/top-250/series" << "/top-250/movies" << false;
        QTest::newRow("prefix without slash") << "/searching" << "/search" << false;
    }
    void selectionRule()
    {
        QFETCH(QString, path);
        QFETCH(QString, route);
        QFETCH(bool, selected);
        QCOMPARE(MainShell::isSelected(path, route), selected);
    }

    void destinations()
    {
        QCOMPARE(MainShell::shellDestinations().size(), 14);
        for (const auto &item : MainShell::mainItems())
            QVERIFY2(MainShell::isShellDestination(item.route), qPrintable(item.route));
        for (const auto &item : MainShell::bottomItems())
            QVERIFY2(MainShell::isShellDestination(item.route), qPrintable(item.route));
        QVERIFY(!MainShell::isShellDestination(QStringLiteral("/auth")));
        QVERIFY(!MainShell::isShellDestination(QStringLiteral("/post-details")));
    }

    void sidebarFollowsTheSignIn()
    {
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        QCOMPARE(scene.sidebarLabels(), kSignedOutItems);
        QVERIFY(!scene.item("sidebarBottomItems")->isVisible());
        QVERIFY(scene.item("authButton")->isVisible());
        QCOMPARE(scene.item("authButton")->property("text").toString(), shownText(QStringLiteral("ورود / ثبتنام")));
        QVERIFY(!scene.item("subscribeButton")->isVisible());
        QVERIFY(!scene.item("headerProfileButton"));

        // Signing in on an open page adds the hidden items and swaps the header, in place.
        TempDb::setIsLoggedIn(true);
        QTRY_COMPARE(scene.sidebarLabels().size(), 12);
        QCOMPARE(scene.sidebarLabels(),
                 shown({"خانه", "جستجو", "علاقهمندیها", "مشاهدههای اخیر", "قفسهی ولمورا", "لیستهای من",
                        "۲۵۰ فیلم برتر", "۲۵۰ سریال برتر", "دانلودها", "پشتیبانی", "خرید اشتراک", "حساب کاربری"}));
        QVERIFY(scene.item("sidebarBottomItems")->isVisible());
        QVERIFY(!scene.item("authButton")->isVisible());
        QVERIFY(scene.item("subscribeButton")->isVisible());
        QTRY_VERIFY(scene.item("headerProfileButton"));
        QCOMPARE(scene.router().shellLocation(), QStringLiteral("/main"));
        QCOMPARE(scene.router().shell()->depth(), 1);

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
        QVERIFY(scene.sidebar()->isVisible());
        // Without the header the page starts at the top edge.
        QQuickItem *stack = scene.item("shellNavigator");
        QTRY_COMPARE(stack->y(), header ? 54.0 : 0.0);
    }

    void selectionFollowsTheLocation_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("sidebar");
        QTest::addColumn<QStringList>("header");
        QTest::newRow("home") << "/main" << QStringList{"خانه"} << QStringList{"خانه"};
        QTest::newRow("search") << "/search" << QStringList{"جستجو"} << QStringList{"جستجو"};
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
        TempDb::setIsLoggedIn(true);
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        scene.go(location);
        QTRY_COMPARE(scene.sidebarLabels(true), sidebar);
        if (location != QLatin1String("/post-details"))
            QCOMPARE(scene.activeHeaderButtons(), header);
    }

    void everyControlGoes()
    {
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        click(&scene.view, sidebarEntry(scene, QStringLiteral("جستجو")));
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/search"));
        QCOMPARE(scene.router().shell()->depth(), 1); // go: no back step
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
        QCOMPARE(scene.router().shell()->depth(), 1);
        // The shell's tap ignores anything but its fourteen destinations.
        const std::unique_ptr<ShellNav> nav(ShellNav::create(nullptr, nullptr));
        QVERIFY(!nav->go(QStringLiteral("/post-details")));
        QCOMPARE(scene.router().shellLocation(), QStringLiteral("/download-manager"));
        click(&scene.view, scene.item("authButton"));
        QTRY_COMPARE(scene.router().location(), QStringLiteral("/auth"));
    }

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

        QTest::mouseMove(&scene.view, QPoint(10, 300));
        QTest::mouseMove(&scene.view, QPoint(1270, 300));
        QTRY_COMPARE(shell->property("_controller").toReal(), 1.0);
        QCOMPARE(sidebar->width(), 266.0);
        // The content keeps its width and slides left.
        QCOMPARE(content->width(), shell->width() - 80);
        QCOMPARE(content->x(), -186.0);
        QCOMPARE(scene.item("shellNavigator")->width(), shell->width() - 80);

        QTest::mouseMove(&scene.view, QPoint(300, 300));
        QTRY_COMPARE(shell->property("_controller").toReal(), 0.0);
        QCOMPARE(sidebar->width(), 80.0);
    }

    void sidebarReversesFromTheReachedValue()
    {
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        QQuickItem *shell = scene.shell();
        shell->setProperty("_controller", 0.5);
        QCOMPARE(shell->property("_t").toReal(), 0.875);
        QMetaObject::invokeMethod(shell, "_expand", Q_ARG(QVariant, false));
        QObject *animation = nullptr;
        for (QObject *child : shell->children())
            if (child->inherits("QQuickNumberAnimation"))
                animation = child;
        QVERIFY(animation);
        QCOMPARE(animation->property("duration").toInt(), 160);
        QCOMPARE(animation->property("to").toReal(), 0.0);
        // It starts from the reached value, not from an end.
        QVERIFY(shell->property("_controller").toReal() <= 0.5);
        QVERIFY(shell->property("_controller").toReal() > 0.3);
        QTRY_COMPARE(shell->property("_controller").toReal(), 0.0);
    }

    void labelsAndLogoFade_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("labelOpacity");
        QTest::addColumn<bool>("markShown");
        QTest::newRow("collapsed") << 0.0 << 0.0 << true;
        QTest::newRow("at 0.35") << 0.35 << 0.0 << true;
        QTest::newRow("before 0.45") << 0.44 << 0.09 / 0.45 << true;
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
        QVERIFY(qAbs(sidebar->property("expansion").toReal() - t) < 1e-9);
        QVERIFY(qAbs(sidebar->property("labelOpacity").toReal() - labelOpacity) < 1e-6);
        QCOMPARE(scene.item("logoMark")->isVisible(), markShown);
        for (QQuickItem *label : findAll(sidebar, QStringLiteral("sidebarLabel")))
            QCOMPARE(label->isVisible(), labelOpacity > 0);
    }

    void narrowWindowClampsTheContent()
    {
        ShellScene scene(QSize(60, 400));
        QTRY_VERIFY(scene.shell());
        QCOMPARE(scene.item("shellContent")->width(), 0.0);
    }

    void profilePanelShowsTheSubscription_data()
    {
        QTest::addColumn<bool>("haveVip");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("pill");
        QTest::newRow("zero days") << true << qint64(0)
                                   << QString(QStringLiteral("۰") + shownText(QStringLiteral(" روز از اشتراک شما باقیمانده است")))
                                   << "تمدید اشتراک" << "فعال";
        QTest::newRow("24 days") << true << qint64(24)
                                 << QString(QStringLiteral("۲۴") + shownText(QStringLiteral(" روز از اشتراک شما باقیمانده است")))
                                 << "تمدید اشتراک" << "فعال";
        QTest::newRow("none") << false << qint64(0) << "اشتراک فعالی ندارید" << "خرید اشتراک" << "غیرفعال";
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
        QTest::mouseMove(&scene.view, QPoint(640, 400));
        QTest::mouseMove(&scene.view, centreOf(avatar));
        QObject *panel = profilePanel(scene);
        QTRY_VERIFY(panel->property("visible").toBool());
        // Rebuilt from TempDb.vipInfo while it is open.
        VipInfo vip;
        vip.haveVip = haveVip;
        vip.days = days;
        TempDb::setVipInfo(vip);
        QTRY_COMPARE(panelText(scene, "subscriptionDays"), line);
        QCOMPARE(panelText(scene, "subscriptionButton"), button);
        QQuickItem *pillItem = panelItem(scene, "statePill");
        QVERIFY(pillItem);
        QCOMPARE(pillItem->childItems().value(0)->property("text").toString(), pill);
        QCOMPARE(panelText(scene, "userName"), QStringLiteral("کاربر"));
        QCOMPARE(panelText(scene, "avatarInitial"), QStringLiteral("و"));

        // Placed 8 px left of the avatar and 10 px below it, 280 px wide.
        QQuickItem *popupItem = panelItem(scene, "subscriptionCard")->parentItem()->parentItem();
        while (popupItem && popupItem->parentItem() && !popupItem->parentItem()->inherits("QQuickOverlay"))
            popupItem = popupItem->parentItem();
        QVERIFY(popupItem);
        const QPointF avatarAt = avatar->mapToScene(QPointF());
        const QPointF panelAt = popupItem->mapToScene(QPointF());
        QCOMPARE(panelAt.x(), avatarAt.x() - 8);
        QCOMPARE(panelAt.y(), avatarAt.y() + avatar->height() + 10);
        QCOMPARE(popupItem->width(), 280.0);

        // A menu entry closes the panel and goes.
        for (QQuickItem *entry : findShown(scene.view.contentItem(), QStringLiteral("profileMenuItem")))
            if (entry->property("label").toString() == QStringLiteral("لیست های من"))
                click(&scene.view, entry);
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/user-lists"));
        QTRY_VERIFY(!panel->property("visible").toBool());
    }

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
        QMetaObject::invokeMethod(panel, "pointerEntered");
        QVERIFY(!timer->property("running").toBool());
        QVERIFY(panel->property("visible").toBool());
        // Leaving the panel closes it once the timer has fired.
        QMetaObject::invokeMethod(panel, "pointerLeft");
        QVERIFY(timer->property("running").toBool());
        QTRY_VERIFY(!panel->property("visible").toBool());

        // A click on the avatar closes it and opens the profile.
        QMetaObject::invokeMethod(button, "_keepOpen");
        QTRY_VERIFY(panel->property("visible").toBool());
        click(&scene.view, button);
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/profile"));
        QTRY_VERIFY(!panel->property("visible").toBool());
    }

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
            QCOMPARE(openPopups(&scene.view), 1);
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
        QTest::newRow("empty") << "" << "کاربر" << "و";
        QTest::newRow("persian") << "سارا" << "سارا" << "س";
        QTest::newRow("combining") << "e\u0301mile" << "e\u0301mile" << "e\u0301";
        QTest::newRow("markup stays text") << "<b>x</b>" << "<b>x</b>" << "<";
    }
    void userRowAndInitial()
    {
        QFETCH(QString, username);
        QFETCH(QString, shownName);
        QFETCH(QString, initial);
        std::unique_ptr<FakeService> images = FakeService::plain();
        images->on("GET", "/img/avatar-me.jpg", FakeAnswer::empty(404));
        TempDb::setUsername(username);
        TempDb::setAvatar(images->origin() + QStringLiteral("/img/avatar-me.jpg"));
        TempDb::setIsLoggedIn(true);
        ShellScene scene;
        QTRY_VERIFY(scene.item("headerProfileButton"));
        QMetaObject::invokeMethod(scene.item("headerProfileButton"), "_keepOpen");
        QTRY_VERIFY(panelItem(scene, "userName"));
        QCOMPARE(panelText(scene, "userName"), shownName);
        QCOMPARE(panelItem(scene, "userName")->property("textFormat").toInt(), int(Qt::PlainText));
        // The address fails: the initial shows in the header and in the panel.
        QTRY_COMPARE(images->requestsTo("/img/avatar-me.jpg").size() > 0, true);
        for (QQuickItem *avatar : findShown(scene.view.contentItem(), QStringLiteral("headerAvatar"))) {
            QQuickItem *text = find(avatar, QStringLiteral("avatarInitial"));
            QCOMPARE(text->property("text").toString(), initial);
            QTRY_VERIFY(text->isVisible());
        }
    }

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
            QVERIFY(panelItem(scene, "logoutNo")->mapToScene(QPointF()).x() >
                    panelItem(scene, "logoutYes")->mapToScene(QPointF()).x());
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

    // Once per entry into the shell, for a signed-in user; moving inside the shell starts none.
    void unsentProgressGoesOncePerEntry()
    {
        RepositoryFixture f;
        f.api->on("POST", QStringLiteral("/save-play-status-data"), FakeAnswer::result("null"));
        QVERIFY(await(f.video->saveWatchData(unsentFilm(5))).isSuccess());
        TempDb::setIsLoggedIn(true);
        VideoRepository *videos = f.video.get();
        ShellScene scene(withRepositories(f)); // the splash, then "/main"
        QTRY_COMPARE(f.api->requestsTo(QStringLiteral("/save-play-status-data")).size(), 1);

        f.now += 1;
        QVERIFY(await(videos->saveWatchData(unsentFilm(6))).isSuccess());
        scene.go(QStringLiteral("/search"));
        scene.go(QStringLiteral("/main"));
        QTest::qWait(200);
        QCOMPARE(f.api->requestsTo(QStringLiteral("/save-play-status-data")).size(), 1);

        // Leaving the shell and coming back makes a new shell: the next catch-up.
        scene.router().go(QStringLiteral("/auth"));
        QTRY_VERIFY(!scene.shell());
        scene.go(QStringLiteral("/main"));
        QTRY_COMPARE(f.api->requestsTo(QStringLiteral("/save-play-status-data")).size(), 2);
        QCOMPARE(f.api->requestsTo(QStringLiteral("/save-play-status-data")).last().part("post_id").value_or(FakePart()).data,
                 QByteArray("6"));
    }

    void unsentProgressStaysWhenSignedOut()
    {
        RepositoryFixture f;
        f.api->on("POST", QStringLiteral("/save-play-status-data"), FakeAnswer::result("null"));
        QVERIFY(await(f.video->saveWatchData(unsentFilm(5))).isSuccess());
        ShellScene scene(withRepositories(f));
        QTest::qWait(300);
        QCOMPARE(f.api->connectionCount(), 0);
    }

    // "بله": the loading dialog while the service is asked, everything cleared whatever it
    // answers, the dialog closed, then "/main" with the header swapped.
    void logoutYesSignsOutWhateverTheService_data()
    {
        QTest::addColumn<int>("service");
        QTest::newRow("accepted") << 0;
        QTest::newRow("server error") << 1;
        QTest::newRow("offline") << 2;
    }
    void logoutYesSignsOutWhateverTheService()
    {
        QFETCH(int, service);
        RepositoryFixture f;
        if (service == 0)
            f.api->on("GET", QStringLiteral("/logout"), FakeAnswer::result("null").after(300ms));
        else if (service == 1)
            f.api->on("GET", QStringLiteral("/logout"), FakeAnswer::json(500, QByteArray("{}")).after(300ms));
        else
            f.network.probe->offline = true;
        QVERIFY(await(f.video->saveWatchData(unsentFilm(5))).isSuccess());
        f.api->on("POST", QStringLiteral("/save-play-status-data"), FakeAnswer::result("null"));
        signInWithAccount(f);
        ShellScene scene(withRepositories(f));
        scene.go(QStringLiteral("/search"));
        QTRY_VERIFY(scene.item("headerProfileButton"));

        QMetaObject::invokeMethod(scene.item("headerProfileButton"), "_keepOpen");
        QTRY_VERIFY(panelItem(scene, "logoutItem"));
        click(&scene.view, panelItem(scene, "logoutItem"));
        QTRY_VERIFY(panelItem(scene, "logoutYes"));
        click(&scene.view, panelItem(scene, "logoutYes"));
        if (service != 2) {
            QTRY_COMPARE(livePopups(&scene.view, QStringLiteral("loadingDialog")), 1);
            QVERIFY(SessionActions::instance()->loggingOut());
        }
        QTRY_VERIFY(!TempDb::isLoggedIn());
        QTRY_COMPARE(livePopups(&scene.view, QStringLiteral("loadingDialog")), 0);
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/main"));
        QCOMPARE(scene.router().shell()->depth(), 1);
        QTRY_VERIFY(scene.item("authButton")->isVisible());
        QVERIFY(!scene.item("headerProfileButton"));
        QCOMPARE(scene.sidebarLabels(), kSignedOutItems);
        QCOMPARE(openPopups(&scene.view), 0);
        QCOMPARE(TempDb::apiKey, QString());
        QCOMPARE(TempDb::username(), QString());
        QCOMPARE(TempDb::vipInfo(), VipInfo());
        QCOMPARE(f.accountValues(), QStringList(10, QString()));
        QCOMPARE(f.api->requestsTo(QStringLiteral("/logout")).size(), service == 2 ? 0 : 1);
    }
};

QTEST_MAIN(TestMainScreen)
#include "test_main_screen.moc"
