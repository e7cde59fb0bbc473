/*
 * Drives the profile page in a real window with simulated clicks and keys, then checks what the
 * page shows and what it asked of its back end. Account supplies the back end: its calls() returns
 * functions that answer from its fields and record the writes, and ProfileScene builds the page's
 * bloc over them and opens "/profile". Two tests swap in real parts instead, one the repositories
 * over a sample service and one the download engine. Answers arrive asynchronously, so the tests
 * wait with the QTRY macros before they read items. An Account has to be declared before its
 * scene, because the functions point back into it.
 */
#include "repository/repository_fixture.h"
#include "screen/main/shell_scene.h"

#include "screen/download_manager/downloads_fixture.h"
#include "config/color.h"
#include "core/router.h"
#include "screen/profile/bloc/profile_bloc.h"
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "screen/watch_status/bloc/watch_status_filter.h"
#include "support/pending_answer.h"
#include "support/persian_texts.h"
#include "support/sample_endpoints.h"
#include "support/file_dialogs.h"
#include "app/qt_texts.h"
#include "support/screenshots.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin is registered through this macro. Without it the QML engine would
// not find the module's types when the page loads.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// A signed-in account answered at once; the limit and the writes are kept.
struct Account
{
    // The functions made by calls() read and write these fields through a pointer to this object,
    // so a test may change a field or inspect it at any time, but must not move or destroy the
    // object while a page uses it.
    int limit = 2;
    QList<QPair<int, int>> prefs;
    QStringList avatars;
    QString folder = QStringLiteral("/home/sara/Velmora");
    QStringList tvCodes;
    QList<qint64> signedOutDevices;
    int logouts = 0;
    qint64 vipTime = 93784;
    double vipTimePercentage = 37.5;
    // Set: the dashboard and the play status wait for the test.
    std::shared_ptr<PendingResult<Dashboard>> dashboardLater;
    // Left null, the matching call answers at once. A test that wants to see the loading state
    // sets it before the scene is built, then calls finish() on it when the answer should arrive.
    std::shared_ptr<PendingResult<QList<PlayStatus>>> playStatusLater;

    // Built afresh for each request from the current field values, so a test sets vipTime and
    // vipTimePercentage before it creates the scene. The remaining values are the same for each
    // test.
    Dashboard dashboard() const
    {
        Dashboard d;
        d.specialDomain = QStringLiteral("https://my.velmora.example");
        d.vipTime = vipTime;
        d.vipTimePercentage = vipTimePercentage;
        d.vipEndDate = QStringLiteral("1403/05/01");
        d.registeredAt = QStringLiteral("1401/01/15");
        d.watchedCount = 30;
        d.favoritesCount = 12;
        d.devicesCount = 2;
        return d;
    }

    // A coroutine lambda reads its captures through the lambda object and not from the coroutine's
    // own frame. The returned ProfileCalls, which holds the lambdas, therefore has to stay alive
    // while one of its calls is suspended, as getDashboard can be.
    ProfileCalls calls()
    {
        ProfileCalls c;
        // With dashboardLater set, the call suspends here until the test finishes the pending
        // result, and then passes that result on. Otherwise it succeeds with dashboard() right
        // away.
        c.getDashboard = [this]() -> QCoro::Task<DataState<Dashboard>> {
            if (dashboardLater) {
                QCoro::Task<DataState<Dashboard>> later = PendingResult<Dashboard>::answerOf(dashboardLater);
                co_return co_await std::move(later);
            }
            co_return DataSuccess<Dashboard>(dashboard());
        };
        c.getPlayStatus = [this]() -> QCoro::Task<DataState<QList<PlayStatus>>> {
            if (playStatusLater) {
                QCoro::Task<DataState<QList<PlayStatus>>> later =
                    PendingResult<QList<PlayStatus>>::answerOf(playStatusLater);
                co_return co_await std::move(later);
            }
            // Success with an empty list: the page has its answer, but there are no titles being
            // watched.
            co_return DataSuccess<QList<PlayStatus>>(QList<PlayStatus>{});
        };
        // The order matters to the tests. The first device is the current one and carries a label,
        // so the sign-out button belongs to the second, whose index is 1.
        c.getDevices = []() -> QCoro::Task<DataState<QList<Device>>> {
            co_return DataSuccess<QList<Device>>(
                QList<Device>{{QStringLiteral("Debian GNU/Linux"), QStringLiteral("desktop"), true},
                              {QStringLiteral("Galaxy A52"), QStringLiteral("android"), false}});
        };
        // Keeps the argument as sent: confirmationsKeepTheirRoles expects 1 for the second device
        // and -1 when all devices are signed out.
        c.deleteDevice = [this](qint64 index) -> QCoro::Task<DataState<NoData>> {
            signedOutDevices.append(index);
            co_return DataSuccess<NoData>(NoData{});
        };
        c.editProfile = [](QString, QString, QString, QString, QString, QString,
                           QString) -> QCoro::Task<DataState<NoData>> { co_return DataSuccess<NoData>(NoData{}); };
        // Refused: the preview stays.
        c.updateAvatar = [this](QString path) -> QCoro::Task<DataState<QString>> {
            // The path is recorded before the refusal, so a test can tell an upload that was
            // refused from one that was not sent.
            avatars.append(path);
            co_return DataError<QString>(QStringLiteral("فایل تصویر معتبر نیست"));
        };
        c.updatePassword = [](QString, QString, QString) -> QCoro::Task<DataState<NoData>> {
            co_return DataSuccess<NoData>(NoData{});
        };
        c.tvRemoteLogin = [this](QString code) -> QCoro::Task<DataState<AuthResponse>> {
            // Records the code as the page sends it, after the field has dropped white space, and
            // then accepts it.
            tvCodes.append(code);
            co_return DataSuccess<AuthResponse>(AuthResponse{});
        };
        c.logout = [this]() -> QCoro::Task<> {
            ++logouts;
            co_return;
        };
        // Adds the account's values to the state it is given and leaves the rest as it was. The
        // first and last name make up the heading "سارا کریمی" that eachTabShowsAndActs waits for.
        c.withAccountValues = [](ProfileLoaded loaded) {
            loaded.username = QStringLiteral("sara");
            loaded.firstName = QStringLiteral("سارا");
            loaded.lastName = QStringLiteral("کریمی");
            loaded.email = QStringLiteral("sara@example.com");
            return loaded;
        };
        c.getAvatar = [] { return QString(); };
        // Hands the state back unchanged, so the playback tab shows the defaults of ProfileLoaded.
        // The list of highlighted chips in thePlaybackTab depends on that.
        c.withPlaybackPrefs = [](ProfileLoaded loaded) -> QCoro::Task<ProfileLoaded> { co_return loaded; };
        // Appends the setting and its value in the order of the calls, so a test can check the
        // order of the writes as well as their content.
        c.setPlaybackPref = [this](ProfilePlaybackSetting setting, int value) -> QCoro::Task<> {
            prefs.append({int(setting), value});
            co_return;
        };
        c.getDownloadsDirectoryPath = [this]() -> QCoro::Task<DataState<QString>> {
            co_return DataSuccess<QString>(folder);
        };
        c.setDownloadsDirectory = [this](QString path) -> QCoro::Task<DataState<NoData>> {
            folder = path;
            co_return DataSuccess<NoData>(NoData{});
        };
        // The limit is held within 1 to 20 here, and maxConcurrentDownloads below returns the kept
        // number. A request for 25 would thus succeed and read back as 20, while a step up from 2
        // gives 3.
        c.setMaxConcurrentDownloads = [this](int value) -> QCoro::Task<DataState<NoData>> {
            limit = std::clamp(value, 1, 20);
            co_return DataSuccess<NoData>(NoData{});
        };
        c.maxConcurrentDownloads = [this] { return limit; };
        return c;
    }
};

// Opens the profile page in its own window and gives the tests short ways to find, scroll to and
// click its items. The page pointer belongs to the scene and is valid no longer than the scene is.
struct ProfileScene
{
    ShellScene scene;
    QQuickItem *page = nullptr;

    // Takes a function that makes the calls, not the calls themselves. It runs inside
    // makeProfileBloc, so each bloc gets its own set. The factory is handed to the shell before
    // go() opens the page that needs it.
    explicit ProfileScene(std::function<ProfileCalls()> calls, QSize size = QSize(1280, 900))
        : scene(
            [calls](Locator &registry) {
                registry.makeProfileBloc = [calls] { return std::make_unique<ProfileBloc>(calls()); };
            },
            size)
    {
        scene.go(QStringLiteral("/profile"));
        page = scene.item("profileScreen");
    }
    // Finds the items of this name that are shown on the page. one() below takes the first, or
    // null when there is none, which is why the tests can use !one(...) to say that something is
    // not shown.
    QList<QQuickItem *> shown(const char *name) { return findShown(page, QString::fromLatin1(name)); }
    QQuickItem *one(const char *name) { return shown(name).value(0); }
    // Scrolls the page until item is in view. The page may still be growing (a tab's rows
    // arrive and are laid out), so it aims again until the item stands inside the window.
    QQuickItem *reveal(QQuickItem *item)
    {
        QQuickItem *scroller = find(page, "profileScroller");
        auto *content = scroller->property("contentItem").value<QQuickItem *>();
        for (int attempt = 0; attempt < 50; ++attempt) {
            // The position is taken relative to the scrolled content, so it does not change with
            // the current scroll offset.
            const qreal y = item->mapToItem(content, QPointF()).y();
            // The furthest the page can scroll, kept from going below 0 because std::clamp needs
            // its lower bound not to exceed its upper. With content 2000 px high in an 800 px
            // scroller this is 1200; an item at 1500 aims for 1420, 80 px of space above it, and
            // gets 1200.
            const qreal most = std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
            scroller->setProperty("contentY", std::clamp<qreal>(y - 80, 0, most));
            QTest::qWait(50);
            // Measured after the wait, in window coordinates, so the test sees where the item
            // really ended up. After 50 rounds of 50 ms, about 2.5 s, the loop gives up and the
            // item is returned wherever it stands.
            const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (shown.top() >= 0 && shown.bottom() <= scene.view.height())
                break;
        }
        return item;
    }
    void openTab(int index)
    {
        // The tabs have to exist before one is indexed. The index counts from 0 in the order
        // overview, edit, settings, playback, tv.
        QTRY_COMPARE(shown("profileTab").size(), 5);
        click(&scene.view, shown("profileTab")[index]);
        QTRY_COMPARE(page->property("tab").toInt(), index);
    }
};

// The shown button whose text is label.
QQuickItem *buttonWithText(QQuickItem *root, const QString &label)
{
    // A hidden item ends the search of its whole branch, so a button in a closed tab is not found.
    // A null root gives null, which lets callers pass on the result of a failed lookup.
    if (!root || !root->isVisible())
        return nullptr;
    // The text has to match exactly, including a zero-width non-joiner where the label has one.
    // The search goes depth first and stops at the first match.
    if (root->inherits("QQuickAbstractButton") && root->property("text").toString() == label)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = buttonWithText(child, label))
            return found;
    return nullptr;
}

// Collects one property from each item in the list's order, so a whole row of items can be
// compared with one expected list.
QStringList texts(const QList<QQuickItem *> &items, const char *property = "text")
{
    QStringList out;
    for (QQuickItem *item : items)
        out << item->property(property).toString();
    return out;
}

} // namespace

class TestProfileScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. The file dialog tests rely on the Persian texts installed
    // here for their button labels.
    void initTestCase()
    {
        prepareViews();
        QVERIFY(QtTexts::installPersian(QCoreApplication::instance()));
    }
    // Runs before each test and again before each data row, so no row starts with the session that
    // another one left behind.
    void init()
    {
        resetSession();
        signInSampleUser();
    }

    void eachTabShowsAndActs()
    {
        Account account;
        ShellScene scene(
            [&account](Locator &registry) {
                registry.makeProfileBloc = [&account] { return std::make_unique<ProfileBloc>(account.calls()); };
            },
            QSize(1280, 900));
        scene.go(QStringLiteral("/profile"));
        QQuickItem *page = scene.item("profileScreen");
        QVERIFY(page);
        QTRY_COMPARE(find(page, "profileName")->property("text").toString(), QStringLiteral("سارا کریمی"));
        // Waits, because the statistics replace their placeholders only after the dashboard has
        // answered. The badge below comes from the same answer and can then be compared without
        // waiting.
        QTRY_COMPARE(findShown(page, "profileStatCard").size(), 6);
        QCOMPARE(find(page, "profileBadge")->property("text").toString(), QStringLiteral("اشتراک حرفه\u200cای فعال"));
        // In tab order, since the loop uses the tab's index to pick the name for its screenshot.
        const QStringList names{"overview", "edit", "settings", "playback", "tv"};
        QList<QQuickItem *> tabs = findShown(page, "profileTab");
        QCOMPARE(tabs.size(), 5);
        for (int i = 0; i < tabs.size(); ++i) {
            click(&scene.view, tabs[i]);
            QTRY_COMPARE(page->property("tab").toInt(), i);
            // The tab property changes before the new content has been laid out. This pause keeps
            // the screenshot from catching a half-built tab.
            QTest::qWait(100);
            Screenshots::save(scene.view.grabWindow(), QStringLiteral("profile_") + names[i]);
        }

        // The stepper changes the engine's limit; the shown value follows the controller.
        click(&scene.view, tabs[2]);
        // The settings tab's content appears some time after the click, so the button is awaited
        // before it is used.
        QTRY_VERIFY(find(page, "profileLimitPlus"));
        click(&scene.view, find(page, "profileLimitPlus"));
        // Two checks for one click: first that the call reached the account, 2 to 3, then that the
        // page shows the new number.
        QTRY_COMPARE(account.limit, 3);
        QTRY_COMPARE(find(page, "profileLimit")->property("text").toString(), QStringLiteral("3"));
        QCOMPARE(findShown(page, "profileDeviceRow").size(), 2);
        // The current device's label and the other's button stand at the row's far (left) end.
        for (QQuickItem *row : findShown(page, "profileDeviceRow")) {
            // A row holds either the label or the button. Trying the label first and falling back
            // to the button lets one position check serve both kinds of row.
            QQuickItem *end = findShown(row, QStringLiteral("deviceCurrent")).value(0);
            if (!end)
                end = findShown(row, QStringLiteral("deviceSignOut")).value(0);
            QVERIFY(end);
            // Distance between the left edges of the item and its row in window coordinates. A row
            // at 300 with its label at 301 gives 1, which passes; an item left at the row's right
            // end would give hundreds.
            const qreal gap = end->mapToScene(QPointF()).x() - row->mapToScene(QPointF()).x();
            QVERIFY2(gap < 2, qPrintable(QString::number(gap)));
            // The name, Latin or not, starts at the row's right.
            QCOMPARE(find(row, "deviceName")->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
        }

        // The playback chips write at once.
        click(&scene.view, tabs[3]);
        QTest::qWait(100);
        // Opening the playback tab alone must not send a preference.
        QVERIFY(account.prefs.isEmpty());
    }

    // The real repositories over the sample service's answers, signed in: every tab shows.
    void tabsOverTheSampleService()
    {
        // The fixture is declared before everything that points into it. Locals are destroyed in
        // reverse order, so the scene goes first, then the download repository, then the fixture
        // with the user, app and preferences objects.
        RepositoryFixture f;
        std::unique_ptr<FakeService> storage = FakeService::plain();
        installSampleStorage(*storage);
        QCOMPARE(installSampleEndpoints(*f.api, storage->origin()), QStringList());
        // This is static state shared by the tests in this program, so it is emptied again at the
        // end of the test.
        TempDb::apiKey = QStringLiteral("sample-key");
        // Replaces the session made in init(), because here the user must be signed in against the
        // origin of this test's own storage service.
        signInSampleUser(storage->origin());
        f.preferences->setDownloadDirectory(f.dir.filePath(QStringLiteral("downloads")));
        // Has to finish before the page is built, since the page's name and account fields are
        // filled from these kept values.
        QVERIFY(await(f.user->refreshUserData())); // the account values kept on the device
        DownloadRepository downloads(f.preferences.get());
        UserRepository *user = f.user.get();
        AppRepository *app = f.app.get();
        ProfileScene s([user, app, &downloads] { return ProfileCalls::over(user, app, &downloads); });
        QTRY_VERIFY(s.one("profileName"));
        QTRY_COMPARE(s.shown("profileStatCard").size(), 6);
        QTRY_VERIFY(s.one("profileVipCard"));
        // Content 1152 px wide: six statistics in a row, four watching cells (two titles).
        QCOMPARE(s.one("profileStats")->property("columns").toInt(), 6);
        QQuickItem *watching = s.one("profileWatching");
        QCOMPARE(watching->property("columns").toInt(), 4);
        QTRY_COMPARE(findShown(watching, "watchingCard").size(), 2);
        // Two titles must not stretch to fill the row. In a grid 1152 px wide each card stays
        // below 288 px, a quarter of the width, as the gaps between the columns take their share.
        for (QQuickItem *card : findShown(watching, "watchingCard"))
            QVERIFY(card->width() < watching->width() / 4);
        QTest::qWait(500); // pictures
        const QStringList names{"overview", "edit", "settings", "playback", "tv"};
        for (int i = 0; i < names.size(); ++i) {
            s.openTab(i);
            QTest::qWait(300);
            Screenshots::save(s.scene.view.grabWindow(), QStringLiteral("profile_sample_") + names[i]);
        }
        s.openTab(2);
        QTRY_VERIFY(!s.shown("profileDeviceRow").isEmpty());
        // U+2066 and U+2069 are the Unicode marks that open and close a left-to-right isolate.
        // They keep the slashes and the folder names of the path in order within right-to-left
        // text.
        QCOMPARE(s.one("profileDownloadFolder")->property("text").toString(),
                 QChar(0x2066) + f.dir.filePath(QStringLiteral("downloads")) + QChar(0x2069));
        TempDb::apiKey.clear();
    }

    // Placeholders stand in for the hero, the statistics, the subscription card and the
    // titles being watched until their answers arrive.
    void placeholdersWhileTheProfileLoads()
    {
        Account account;
        // Both pending results are set before the scene is made, because the page asks for its
        // data as soon as it opens. Set later, they would miss the request.
        account.dashboardLater = std::make_shared<PendingResult<Dashboard>>();
        account.playStatusLater = std::make_shared<PendingResult<QList<PlayStatus>>>();
        ProfileScene s([&account] { return account.calls(); });
        QTRY_VERIFY(s.one("profileHero"));
        QTRY_VERIFY(s.one("heroPlaceholders"));
        QVERIFY(!s.one("profileName"));
        QQuickItem *overview = s.one("profileOverviewTab");
        QVERIFY(overview);
        // One placeholder for each of the six statistics, looked for inside the grid so that
        // placeholders elsewhere on the page are not counted.
        QCOMPARE(findShown(find(overview, "profileStats"), "profileShimmer").size(), 6);
        QVERIFY(s.shown("profileStatCard").isEmpty());
        QVERIFY(!s.one("profileVipCard"));
        Screenshots::save(s.scene.view.grabWindow(), QStringLiteral("profile_loading"));

        // Resumes the waiting dashboard call with a success. The play status is still pending, so
        // the checks that follow show that each part of the page leaves its loading state by
        // itself.
        account.dashboardLater->finish(DataSuccess<Dashboard>(account.dashboard()));
        QTRY_VERIFY(s.one("profileName"));
        QVERIFY(!s.one("heroPlaceholders"));
        QTRY_COMPARE(s.shown("profileStatCard").size(), 6);
        QVERIFY(s.one("profileVipCard"));
        // The play status still loads: four card placeholders, no view-all button yet.
        QTRY_COMPARE(s.shown("watchingCardShimmer").size(), 4);
        QVERIFY(!s.one("viewAllButton"));

        // An empty list is an answer too: the placeholders must go and the view-all button must
        // come, although no title is there to show.
        account.playStatusLater->finish(DataSuccess<QList<PlayStatus>>(QList<PlayStatus>{}));
        QTRY_VERIFY(s.shown("watchingCardShimmer").isEmpty());
        QVERIFY(s.one("viewAllButton"));
    }

    void theSubscriptionCard_data()
    {
        QTest::addColumn<qint64>("vipTime");
        QTest::addColumn<double>("percentage");
        QTest::addColumn<QString>("ring");
        QTest::addColumn<QStringList>("boxes"); // from the right: minutes, hours, days
        QTest::addColumn<bool>("active");
        // 93784 s is 1 day, 2 hours, 3 minutes and 4 s; the seconds are not shown. A percentage of
        // 37.5 leaves 62.5 for the ring, and its label rounds that to 63.
        QTest::newRow("a day and more") << qint64(93784) << 37.5 << QStringLiteral("٪63")
                                        << QStringList{"03", "02", "01"} << true;
        // A negative time counts as zero in the boxes, and a percentage above 100 empties the
        // ring. The badge must then say that there is no active subscription.
        QTest::newRow("over") << qint64(-5) << 130.0 << QStringLiteral("٪0") << QStringList{"00", "00", "00"} << false;
        QTest::newRow("none yet") << qint64(0) << -20.0 << QStringLiteral("٪100") << QStringList{"00", "00", "00"}
                                  << false;
    }
    void theSubscriptionCard()
    {
        QFETCH(qint64, vipTime);
        QFETCH(double, percentage);
        QFETCH(QString, ring);
        QFETCH(QStringList, boxes);
        QFETCH(bool, active);
        Account account;
        account.vipTime = vipTime;
        account.vipTimePercentage = percentage;
        ProfileScene s([&account] { return account.calls(); });
        QTRY_VERIFY(s.one("profileVipCard"));
        QCOMPARE(s.one("profileRingLabel")->property("text").toString(), ring);
        // The boxes are found in the order minutes, hours, days. Comparing the three texts first
        // also proves that there are three boxes, so index 2 below exists.
        QList<QQuickItem *> shownBoxes = s.shown("countdownBox");
        QCOMPARE(texts(shownBoxes, "value"), boxes);
        // Minutes stand rightmost, days leftmost.
        QVERIFY(shownBoxes[0]->mapToScene(QPointF()).x() > shownBoxes[2]->mapToScene(QPointF()).x());
        QCOMPARE(s.one("profileBadge")->property("text").toString(),
                 active ? QStringLiteral("اشتراک حرفه\u200cای فعال") : QStringLiteral("بدون اشتراک فعال"));
        QCOMPARE(s.one("profileVipDevices")->property("text").toString(), QStringLiteral("2 از 4 دستگاه فعال"));
        // The button is tested in each row, so it must lead to the subscription page whether a
        // subscription is running or not.
        click(&s.scene.view, s.one("profileRenew"));
        QTRY_COMPARE(s.scene.router().location(), QStringLiteral("/subscription"));
    }

    // The subscription card fits at every window width the page allows: each of its items
    // stands inside it, its four pieces (ring, titles, countdown, button) do not overlap,
    // no text is cut, and the button still leads on. A long day count is one of the rows.
    void theSubscriptionCardFitsEveryWidth_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qint64>("vipTime");
        QTest::addColumn<QString>("shot"); // "": none
        const qint64 dayAndMore = 93784;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << dayAndMore << "profile-vip-card-1920x1080";
        QTest::newRow("1280x720") << QSize(1280, 720) << dayAndMore << "profile-vip-card-1280x720";
        QTest::newRow("1000") << QSize(1000, 720) << dayAndMore << "";
        QTest::newRow("900") << QSize(900, 720) << dayAndMore << "";
        QTest::newRow("880") << QSize(880, 720) << dayAndMore << "";
        QTest::newRow("840") << QSize(840, 720) << dayAndMore << "";
        QTest::newRow("727") << QSize(727, 720) << dayAndMore << "profile-vip-card-727x720";
        QTest::newRow("600") << QSize(600, 720) << dayAndMore << "";
        QTest::newRow("500") << QSize(500, 720) << dayAndMore << "profile-vip-card-500x720";
        // 100000000 s is 1157 days and some hours, so the days box needs four digits instead of
        // two. It is tried in the narrowest window, where the space is tightest, and in a wide
        // one.
        QTest::newRow("500, 1157 days") << QSize(500, 720) << qint64(100000000) << "";
        QTest::newRow("1280, 1157 days") << QSize(1280, 720) << qint64(100000000) << "";
    }
    void theSubscriptionCardFitsEveryWidth()
    {
        QFETCH(QSize, window);
        QFETCH(qint64, vipTime);
        QFETCH(QString, shot);
        Account account;
        account.vipTime = vipTime;
        ProfileScene s([&account] { return account.calls(); }, window);
        QTRY_VERIFY(s.one("profileVipCard"));
        QTRY_COMPARE(s.shown("countdownBox").size(), 3);
        s.scene.settle(); // the page has slid in
        // The pointer rests on the page, not on the rail (which would open the sidebar over it).
        QTest::mouseMove(&s.scene.view, QPoint(window.width() / 3, window.height() / 2));
        QTRY_COMPARE(s.page->mapToScene(QPointF()).x(), 0.0);
        // Scrolling moves the card in the window, so the card is brought into view before a single
        // rectangle is taken.
        QQuickItem *card = s.reveal(s.one("profileVipCard"));
        // Qt Quick does much of its layout in the polish step ahead of a frame. Sizes read before
        // that step could be those of the previous layout.
        QQuickTest::qWaitForPolish(&s.scene.view);
        // Puts an item's own rectangle into window coordinates. Items with different parents can
        // be compared only in such a common system.
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF cardRect = sceneRect(card);
        const auto describe = [](const QRectF &r) {
            return QStringLiteral("(%1, %2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        // The card stays within the page's column and the window.
        QVERIFY2(cardRect.left() >= 0 && cardRect.right() <= window.width(), qPrintable(describe(cardRect)));
        // The statistics grid spans the page's column, so an equal width means that the card fills
        // the column at this window size.
        QCOMPARE(cardRect.width(), s.one("profileStats")->width());

        // Every shown item of the card lies within it.
        const QRectF inside = cardRect.adjusted(-0.5, -0.5, 0.5, 0.5);
        // Walks the card's item tree with a list as the stack. An item that is hidden or has no
        // area is dropped together with its children, and half a pixel of overshoot is allowed for
        // rounding.
        QList<QQuickItem *> todo = card->childItems();
        int checked = 0;
        while (!todo.isEmpty()) {
            QQuickItem *item = todo.takeLast();
            if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
                continue;
            todo += item->childItems();
            ++checked;
            const QRectF r = sceneRect(item);
            QVERIFY2(inside.contains(r), qPrintable(QStringLiteral("%1 %2 outside the card %3")
                                                        .arg(QString::fromLatin1(item->metaObject()->className()),
                                                             describe(r), describe(cardRect))));
            // A text is drawn whole, inside its own item.
            if (item->inherits("QQuickText")) {
                // Two ways for a text to go wrong: it may be shortened to fit, which sets
                // truncated, or it may be drawn larger than its item, which shows in the content
                // size. A text can spill over without being truncated, so both are checked.
                const QString text = item->property("text").toString();
                QVERIFY2(!item->property("truncated").toBool(), qPrintable(text));
                QVERIFY2(item->property("contentWidth").toReal() <= item->width() + 0.5, qPrintable(text));
                QVERIFY2(item->property("contentHeight").toReal() <= item->height() + 0.5, qPrintable(text));
            }
        }
        // Guards the walk itself. If the card were empty or its children hidden, the loop would
        // check nothing and pass.
        QCOMPARE_GE(checked, 12);

        // The four pieces keep apart.
        const QList<QQuickItem *> pieces{s.one("profileVipRing"), s.one("profileVipTitles"), s.one("profileCountdown"),
                                         s.one("profileRenew")};
        // The pieces are dereferenced in the loops below, so a missing one has to fail here first.
        for (QQuickItem *piece : pieces)
            QVERIFY(piece);
        // Compares each pair once: four pieces make six pairs. Rectangles that merely share an
        // edge do not count as intersecting.
        for (qsizetype i = 0; i < pieces.size(); ++i)
            for (qsizetype j = i + 1; j < pieces.size(); ++j)
                QVERIFY2(!sceneRect(pieces[i]).intersects(sceneRect(pieces[j])),
                         qPrintable(pieces[i]->objectName() + QLatin1Char(' ') + describe(sceneRect(pieces[i]))
                                    + QStringLiteral(" overlaps ") + pieces[j]->objectName() + QLatin1Char(' ')
                                    + describe(sceneRect(pieces[j]))));
        // The countdown still reads days, hours, minutes from the left.
        const QList<QQuickItem *> boxes = s.shown("countdownBox");
        QVERIFY(sceneRect(boxes[0]).left() > sceneRect(boxes[2]).right());

        if (!shot.isEmpty()) {
            QTest::qWait(150);
            Screenshots::save(s.scene.view.grabWindow(), shot);
        }
        QQuickItem *renew = s.one("profileRenew");
        // The pointer crosses the card before it reaches the button, so the click also has to work
        // with the hover effects of both in play.
        QTest::mouseMove(&s.scene.view, centreOf(card));
        QTest::mouseMove(&s.scene.view, centreOf(renew));
        click(&s.scene.view, renew);
        QTRY_COMPARE(s.scene.router().location(), QStringLiteral("/subscription"));
    }

    // The columns follow the content's width: statistics 6 from 1100, 3 from 800, else 2;
    // watching titles 4 from 900, 2 from 600, else 1.
    void columnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("stats");
        QTest::addColumn<int>("watching");
        // The rows stand at the edges of the ranges: 1100 and 1099 for the statistics, 900 and 899
        // and then 600 and 599 for the titles. A comparison with > in place of >= would fail at
        // 1100, 900 or 600.
        QTest::newRow("1100") << 1100 << 6 << 4;
        QTest::newRow("1099") << 1099 << 3 << 4;
        QTest::newRow("900") << 900 << 3 << 4;
        QTest::newRow("899") << 899 << 3 << 2;
        QTest::newRow("799") << 799 << 2 << 2;
        QTest::newRow("600") << 600 << 2 << 2;
        QTest::newRow("599") << 599 << 2 << 1;
    }
    void columnsFollowTheWidth()
    {
        QFETCH(int, content);
        QFETCH(int, stats);
        QFETCH(int, watching);
        Account account;
        ProfileScene s([&account] { return account.calls(); }, QSize(1280, 900));
        QTRY_COMPARE(s.shown("profileStatCard").size(), 6);
        QQuickItem *grid = s.one("profileStats");
        // The window's width that gives the content this width.
        s.scene.view.resize(s.scene.view.width() + content - int(grid->width()), 900);
        // The resize takes effect later, so the width is awaited. This also confirms the computed
        // window width before the columns are judged.
        QTRY_COMPARE(int(grid->width()), content);
        QCOMPARE(grid->property("columns").toInt(), stats);
        QCOMPARE(s.one("profileWatching")->property("columns").toInt(), watching);
    }

    // Each statistic opens its collection; a shelf card opens the shelves page on its shelf,
    // which asks the service for that shelf's segment.
    void statCardsLeadOn_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("tab"); // the selected shelf tab; "" off the shelves
        QTest::addColumn<QString>("segment"); // the shelf asked for
        // The card number is the statistic's place in the row, counted from 0. Reordering the
        // cards on the page means changing these numbers too.
        QTest::newRow("watched") << 0 << "/watch-status-posts"
                                 << "shelfTabWatched"
                                 << "watched";
        QTest::newRow("watching") << 1 << "/watch-status-posts"
                                  << "shelfTabWatching"
                                  << "watching";
        QTest::newRow("not watched") << 2 << "/watch-status-posts"
                                     << "shelfTabNotWatched"
                                     << "not_watched";
        QTest::newRow("favourites") << 3 << "/watchlist"
                                    << ""
                                    << "";
        QTest::newRow("requests") << 4 << "/requests"
                                  << ""
                                  << "";
    }
    void statCardsLeadOn()
    {
        QFETCH(int, card);
        QFETCH(QString, location);
        QFETCH(QString, tab);
        QFETCH(QString, segment);
        Account account;
        // Collects the shelf name of each request for titles, in order, so the test can tell which
        // shelf was loaded and how often.
        QStringList asked;
        // Uses the shell directly and not ProfileScene, because the shelves page opened by a click
        // needs a bloc of its own with recorded calls.
        ShellScene scene(
            [&account, &asked](Locator &registry) {
                registry.makeProfileBloc = [&account] { return std::make_unique<ProfileBloc>(account.calls()); };
                registry.makeWatchStatusBloc = [&asked] {
                    WatchStatusCalls c;
                    // Notes the shelf and answers with no titles. The second argument plays no
                    // part in this test.
                    c.getWatchStatusPosts = [&asked](QString shelf, int) -> QCoro::Task<DataState<QList<Post>>> {
                        asked.append(shelf);
                        co_return DataSuccess<QList<Post>>(QList<Post>());
                    };
                    c.deleteWatchStatusPost = [](QString, qint64) -> QCoro::Task<DataState<NoData>> {
                        co_return DataSuccess<NoData>(NoData{});
                    };
                    return std::make_unique<WatchStatusBloc>(c);
                };
            },
            QSize(1280, 900));
        scene.go(QStringLiteral("/profile"));
        QQuickItem *page = scene.item("profileScreen");
        QTRY_COMPARE(findShown(page, "profileStatCard").size(), 6);
        // The pointer starts near the top of the window and then moves onto the card, so the card
        // is entered as it would be by a user.
        QTest::mouseMove(&scene.view, QPoint(640, 20));
        QTest::mouseMove(&scene.view, centreOf(findShown(page, "profileStatCard")[card]));
        click(&scene.view, findShown(page, "profileStatCard")[card]);
        QTRY_COMPARE(scene.router().location(), location);
        // The favourites and requests cards lead to other pages, where there is no shelf to check.
        if (tab.isEmpty())
            return;
        scene.settle();
        QQuickItem *shelves = scene.item("watchStatusScreen");
        QVERIFY(shelves);
        // The list must hold exactly one entry. Loading the default shelf first, or loading the
        // same shelf twice, would add another and fail.
        QTRY_COMPARE(asked, QStringList{segment});
        QTRY_VERIFY(find(shelves, tab)->property("selected").toBool());
        // Exactly one tab may be selected, so the other two are checked as well.
        for (const char *other : {"shelfTabWatched", "shelfTabWatching", "shelfTabNotWatched"})
            if (tab != QLatin1String(other))
                QVERIFY(!find(shelves, other)->property("selected").toBool());
    }

    // Signing out and signing devices out ask with "خیر" as the accent button, first, which
    // sends nothing, and "بله" in red, which acts.
    void confirmationsKeepTheirRoles_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("question");
        QTest::newRow("sign out") << "sign out"
                                  << "آیا می\u200cخواهید از حساب کاربری خود خارج شوید؟";
        QTest::newRow("one device") << "one device"
                                    << "آیا می\u200cخواهید از این دستگاه خارج شوید؟";
        QTest::newRow("all devices") << "all devices"
                                     << "آیا می\u200cخواهید از همه دستگاه\u200cها خارج شوید؟";
    }
    void confirmationsKeepTheirRoles()
    {
        QFETCH(QString, action);
        QFETCH(QString, question);
        Account account;
        ProfileScene s([&account] { return account.calls(); });
        QTRY_VERIFY(s.one("profileLogout"));
        // The sign-out button is on the page from the start, while the device buttons are on the
        // settings tab and appear once the device list has been answered.
        if (action != QLatin1String("sign out")) {
            s.openTab(2);
            QTRY_COMPARE(s.shown("profileDeviceRow").size(), 2);
        }
        // Finds the button for this row's action, clicks it and waits for the confirmation. With
        // one("deviceSignOut") the first shown button is taken, which belongs to the second device
        // because the current one has none. The button for all devices is found by its label.
        auto ask = [&] {
            QQuickItem *button = action == QLatin1String("sign out") ? s.one("profileLogout")
                                 : action == QLatin1String("one device")
                                     ? s.one("deviceSignOut")
                                     : buttonWithText(s.page, QStringLiteral("خروج از همه دستگاه\u200cها"));
            QVERIFY(button);
            s.reveal(button);
            click(&s.scene.view, button);
            QTRY_VERIFY(findShown(s.scene.view.contentItem(), QStringLiteral("confirmDialogCancel")).size() == 1);
        };
        auto dialogItem = [&s](const char *name) {
            return findShown(s.scene.view.contentItem(), QString::fromLatin1(name)).value(0);
        };
        // Adds up both kinds of sign-out, so a confirmation that triggers the wrong kind, or both
        // at once, is noticed too.
        auto sent = [&] { return account.logouts + account.signedOutDevices.size(); };

        ask();
        // A failed check inside a lambda returns only from the lambda. Without this test the
        // method would go on and read a dialog that is not there.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dialogItem("confirmDialogMessage")->property("text").toString(), question);
        QQuickItem *no = dialogItem("confirmDialogCancel");
        QQuickItem *yes = dialogItem("confirmDialogConfirm");
        QCOMPARE(no->property("text").toString(), QStringLiteral("خیر"));
        QCOMPARE(no->property("role").toString(), QStringLiteral("accent"));
        QCOMPARE(yes->property("text").toString(), QStringLiteral("بله"));
        QCOMPARE(yes->property("role").toString(), QStringLiteral("danger"));
        QCOMPARE(yes->property("ink").value<QColor>(), QColor(VelmoraColors::redColor));
        // "خیر" first: on the right in this layout.
        QVERIFY(no->mapToScene(QPointF()).x() > yes->mapToScene(QPointF()).x());
        Screenshots::save(s.scene.view.grabWindow(),
                          QStringLiteral("profile_confirm_") + QString(action).replace(' ', '_'));
        // The refusal is tried first, while nothing has been sent, so the count after it must
        // still be 0.
        click(&s.scene.view, no);
        QTRY_COMPARE(openPopups(&s.scene.view), 0);
        // A call sent by mistake could come a moment after the dialog has closed. The pause gives
        // it time to show up in the count.
        QTest::qWait(50);
        QCOMPARE(sent(), 0);

        ask();
        if (QTest::currentTestFailed())
            return;
        click(&s.scene.view, dialogItem("confirmDialogConfirm"));
        QTRY_COMPARE(sent(), 1);
        // The sum alone does not say which call was made. One device is sent as its index, 1 for
        // the second in the list, and all devices together as -1.
        if (action == QLatin1String("sign out"))
            QCOMPARE(account.logouts, 1);
        else
            QCOMPARE(account.signedOutDevices, QList<qint64>{action == QLatin1String("one device") ? 1 : -1});
    }

    // A picked image shows at once from its local file (a "#" in its name included) and
    // is uploaded; a refused upload keeps it; "انصراف" drops it.
    void theAvatarPreview()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("عکس #1.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path));
        Account account;
        ProfileScene s([&account] { return account.calls(); });
        s.openTab(1);
        QQuickItem *edit = nullptr;
        // The macro evaluates its expression again until it is true, so the assignment inside it
        // leaves edit pointing to the tab once that has been created.
        QTRY_VERIFY((edit = s.one("profileEditTab")));
        QQuickItem *avatar = find(edit, "profilePickAvatar");
        QVERIFY(avatar->property("source").toUrl().isEmpty());

        // Calls the tab's own QML function with a path, in place of picking a file in the dialog.
        // QML function parameters without a type arrive as QVariant. The call runs at once, so the
        // new source can be compared without waiting.
        QMetaObject::invokeMethod(edit, "choseAvatar", Q_ARG(QVariant, path));
        QCOMPARE(avatar->property("source").toUrl(), QUrl::fromLocalFile(path));
        QTRY_COMPARE(find(avatar, "avatarPicture")->property("status").toInt(), 1); // Image.Ready
        QTRY_COMPARE(account.avatars, QStringList{path});
        // The upload is refused by Account. The wait lets that error reach the page, and the
        // preview must still be there afterwards.
        QTest::qWait(200);
        QCOMPARE(avatar->property("source").toUrl(), QUrl::fromLocalFile(path));

        click(&s.scene.view, s.reveal(find(edit, "profileReset")));
        QVERIFY(avatar->property("source").toUrl().isEmpty());
        // A cancelled dialog gives no path: nothing is sent.
        QMetaObject::invokeMethod(edit, "choseAvatar", Q_ARG(QVariant, QString()));
        QTest::qWait(100);
        // Still the single upload from before: neither the reset nor the empty path has sent
        // another.
        QCOMPARE(account.avatars.size(), 1);
    }

    void thePlaybackTab()
    {
        Account account;
        ProfileScene s([&account] { return account.calls(); });
        s.openTab(3);
        QTRY_COMPARE(s.shown("profileOptionCard").size(), 7);
        // Each of the seven cards highlights one chip, and the list follows the order of the
        // cards. Numbers without an exact chip use the nearest one, as the default distance of 69
        // does: it lights the chip for 32, "زیاد".
        QStringList highlighted;
        for (QQuickItem *chip : s.shown("choiceChip"))
            if (chip->property("selected").toBool())
                highlighted << chip->property("text").toString();
        QCOMPARE(highlighted,
                 (QStringList{"1.0x", QStringLiteral("همه"), QStringLiteral("بزرگ"), QStringLiteral("وزیر متن"),
                              shownText(QStringLiteral("بیرنگ")), QStringLiteral("سفید"), QStringLiteral("زیاد")}));

        // A chip by value in the distance card, by index in the speed card, the highlighted one too.
        auto chip = [&s](int card, const QString &label) {
            // Searches within one card, because cards share labels: "متوسط" is a text size as well
            // as a distance. An unknown card number or label gives null.
            for (QQuickItem *c : findShown(s.shown("profileOptionCard").value(card), QStringLiteral("choiceChip")))
                if (c->property("text").toString() == label)
                    return c;
            return static_cast<QQuickItem *>(nullptr);
        };
        // The distance card sends the number behind its chip, 16 for "متوسط". The speed card sends
        // the position, so "1.0x" is 1 and "2.0x" is 4. Clicking "1.0x", which is highlighted
        // already, must still send a write.
        click(&s.scene.view, s.reveal(chip(6, QStringLiteral("متوسط"))));
        click(&s.scene.view, s.reveal(chip(0, QStringLiteral("1.0x"))));
        click(&s.scene.view, chip(0, QStringLiteral("2.0x")));
        QTRY_COMPARE(account.prefs.size(), 3);
        QCOMPARE(account.prefs, (QList<QPair<int, int>>{{int(ProfilePlaybackSettings::subtitleMargin), 16},
                                                        {int(ProfilePlaybackSettings::videoSpeed), 1},
                                                        {int(ProfilePlaybackSettings::videoSpeed), 4}}));

        // The auto-play switch flips in the page only; on, its knob sits at the right end.
        QQuickItem *toggle = s.one("profileAutoPlay");
        QVERIFY(toggle);
        s.reveal(toggle);
        QQuickItem *knob = find(toggle, "toggleKnob");
        QVERIFY(page(s)->property("autoPlay").toBool());
        // Compares the middle of the knob with the middle of the switch. The knob may still be
        // sliding, so the position is awaited, while the autoPlay property is read at once.
        QTRY_VERIFY(knob->x() + knob->width() / 2 > toggle->width() / 2);
        click(&s.scene.view, toggle);
        QVERIFY(!page(s)->property("autoPlay").toBool());
        QTRY_VERIFY(knob->x() + knob->width() / 2 < toggle->width() / 2);
        // Still the three writes of the chips: the switch has added none.
        QCOMPARE(account.prefs.size(), 3);
    }

    // The folder reads left to right as text inside the right-to-left page.
    void theDownloadFolderReadsLeftToRight()
    {
        Account account;
        ProfileScene s([&account] { return account.calls(); });
        s.openTab(2);
        QQuickItem *folder = nullptr;
        QTRY_VERIFY((folder = s.one("profileDownloadFolder")));
        QCOMPARE(folder->property("text").toString(), QStringLiteral("\u2066/home/sara/Velmora\u2069"));
        // As plain text, a folder name that contains something like "<b>" is shown as it is and
        // not read as markup.
        QCOMPARE(folder->property("textFormat").toInt(), int(Qt::PlainText));
    }

    void theTvCodeDropsWhiteSpace()
    {
        Account account;
        ProfileScene s([&account] { return account.calls(); });
        s.openTab(4);
        QQuickItem *code = nullptr;
        QTRY_VERIFY((code = s.one("profileTvCode")));
        // Set as a property, the way pasted text could arrive, with a space, a tab and a line
        // break. The field cleans itself in the same step, so the result is compared without
        // waiting.
        code->setProperty("text", QStringLiteral("AB 12\t3\n"));
        QCOMPARE(code->property("text").toString(), QStringLiteral("AB123"));
        click(&s.scene.view, s.one("profileTvSubmit"));
        QTRY_COMPARE(account.tvCodes, QStringList{QStringLiteral("AB123")});
        // Accepted: the field empties.
        QTRY_COMPARE(code->property("text").toString(), QString());
    }

    // The avatar of the edit tab and "انتخاب پوشه" of the settings tab each open their dialog,
    // in the user's home (the folder in use is missing), dark, right to left and in Persian.
    // Opens the file dialog behind `control` on the tab `tab` with the pointer, as a user does;
    // the dialog once it has opened, else null.
    static QQuickItem *openDialogFrom(ProfileScene &s, int tab, const QString &control)
    {
        s.openTab(tab);
        QQuickItem *target = nullptr;
        // The QTRY macros return nothing on failure and so do not fit a function that returns a
        // pointer. This waits in the same way but lets the function return null, which the caller
        // checks.
        if (!QTest::qWaitFor([&] { return (target = s.shown(control.toLatin1().constData()).value(0)); }))
            return nullptr;
        s.reveal(target);
        QTest::mouseMove(&s.scene.view, centreOf(target) + QPoint(30, -30));
        QTest::mouseMove(&s.scene.view, centreOf(target));
        click(&s.scene.view, target);
        QQuickItem *dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            // The item found is the visual part; its parent is the dialog object, which has the
            // "opened" property. That turns true when the opening transition has ended, so
            // positions and colours read later are final.
            dialog = openFileDialogItem(&s.scene.view);
            return dialog && dialog->parent()->property("opened").toBool();
        });
        // The wait above may run out with a dialog that exists but has not finished opening, so
        // the condition is tested again and such a dialog counts as null.
        return dialog && dialog->parent()->property("opened").toBool() ? dialog : nullptr;
    }

    void theFileDialogsOpen_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("control");
        QTest::newRow("avatar") << 1 << QStringLiteral("profilePickAvatar");
        QTest::newRow("download folder") << 2 << QStringLiteral("profilePickFolder");
    }
    void theFileDialogsOpen()
    {
        QFETCH(int, tab);
        QFETCH(QString, control);
        Account account;
        ProfileScene s([&account] { return account.calls(); }, QSize(1280, 720));
        QQuickItem *dialog = openDialogFrom(s, tab, control);
        QVERIFY(dialog);
        QVERIFY(dialog->width() > 200);
        // The account's folder does not exist on the machine running the test, so the folder
        // picker has to fall back to the home directory, where the avatar picker starts as well.
        QCOMPARE(fileDialogFolder(dialog), QDir::homePath());
        Screenshots::save(s.scene.view.grabWindow(), QStringLiteral("profile_file_dialog_") + control);
        QObject *qtDialog = dialog->parent();
        auto *palette = qtDialog->property("palette").value<QObject *>();
        QVERIFY(palette);
        // Lightness runs from 0 for black to 255 for white: the window colour has to be clearly
        // dark and the text colour clearly light.
        QVERIFY(palette->property("window").value<QColor>().lightness() < 60);
        QVERIFY(palette->property("text").value<QColor>().lightness() > 200);
        // Makes sure that the Persian texts are in use. Otherwise the next check would look for
        // the English word, find it and pass.
        QVERIFY(qtButtonText("Cancel") != QLatin1String("Cancel"));
        QTRY_VERIFY(fileDialogControl(dialog, qtButtonText("Cancel")));
        QTest::keyClick(&s.scene.view, Qt::Key_Escape);
        QTRY_VERIFY(!openFileDialogItem(&s.scene.view));
        // Closing the dialog with Escape must not count as picking a picture.
        QVERIFY(account.avatars.isEmpty());
    }

    // Qt's own dialog is dark and reads right to left: its path bar and filter box show light
    // text on a dark ground, the path's first folder and the up button stand at the right, the
    // footer runs from its label at the right to the buttons at the left, in Persian.
    void theBuiltInDialogIsDarkAndRightToLeft_data() { theFileDialogsOpen_data(); }
    void theBuiltInDialogIsDarkAndRightToLeft()
    {
        QFETCH(int, tab);
        QFETCH(QString, control);
        Account account;
        ProfileScene s([&account] { return account.calls(); }, QSize(1280, 720));
        QQuickItem *dialog = openDialogFrom(s, tab, control);
        QVERIFY(dialog);
        // The parts are looked up by the class names of Qt's own dialog. A Qt version that renames
        // them would make this null, and the check below would report it.
        QQuickItem *bar = fileDialogParts(dialog, "QQuickFolderBreadcrumbBar").value(0);
        QVERIFY(bar);
        QList<QQuickItem *> crumbs;
        // The up button is among the bar's buttons but is no folder of the path, so it is left out
        // and checked separately.
        for (QQuickItem *button : fileDialogParts(bar, "QQuickAbstractButton"))
            if (button != bar->property("upButton").value<QQuickItem *>())
                crumbs.append(button);
        // The items may be found in another order than they are shown in. Sorted by index, the
        // first is the root "/" and each later one lies a folder deeper.
        std::sort(crumbs.begin(), crumbs.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        QVERIFY(crumbs.size() >= 2);
        QCOMPARE(crumbs.first()->property("text").toString(), QStringLiteral("/"));
        // One picture of the open dialog serves the colour checks below. They look at the pixels
        // drawn, which can differ from the palette the dialog was given.
        const QImage shot = s.scene.view.grabWindow();
        Screenshots::save(shot, QStringLiteral("file_dialog_look_") + control);

        QVERIFY2(groundOf(shot, shotRect(bar, shot)).lightness() < 60, "the path bar is light");
        for (QQuickItem *crumb : crumbs)
            QVERIFY2(textContrastIn(shot, shotRect(crumb, shot)) >= 4.5,
                     qPrintable(crumb->property("text").toString()));
        // The path reads from the root at the right, the up button at the bar's right end.
        for (int i = 1; i < crumbs.size(); ++i)
            QVERIFY(crumbs[i]->mapToScene(QPointF()).x() < crumbs[i - 1]->mapToScene(QPointF()).x());
        auto *up = bar->property("upButton").value<QQuickItem *>();
        QVERIFY(up->mapToScene(QPointF()).x() > crumbs.first()->mapToScene(QPointF()).x());

        // Searched inside the button box, so the buttons of the path bar are not counted among the
        // two of the footer.
        const QList<QQuickItem *> buttons =
            fileDialogParts(fileDialogParts(dialog, "QQuickDialogButtonBox").value(0), "QQuickAbstractButton");
        QCOMPARE(buttons.size(), 2);
        // Each button's right edge has to lie left of this line, so the whole button is in the
        // left half of the dialog.
        const qreal middle = dialog->mapToScene(QPointF(dialog->width() / 2, 0)).x();
        for (QQuickItem *button : buttons) {
            QVERIFY(button->mapToScene(QPointF(button->width(), 0)).x() < middle);
            QVERIFY(textContrastIn(shot, shotRect(button, shot)) >= 4.5);
        }
        // The filter box is optional: in a dialog without one, the checks of the box and its label
        // do not apply and are skipped.
        if (QQuickItem *filter = fileDialogParts(dialog, "QQuickComboBox").value(0)) {
            QVERIFY2(groundOf(shot, shotRect(filter, shot)).lightness() < 60, "the filter box is light");
            QVERIFY(textContrastIn(shot, shotRect(filter, shot)) >= 4.5);
            for (QQuickItem *button : buttons)
                QVERIFY(button->mapToScene(QPointF()).x() < filter->mapToScene(QPointF()).x());
            // The dialog may have labels elsewhere. The ones kept begin no more than 10 px above
            // the top of the filter box, or lower: with the box at 600, a label at 592 counts and
            // one at 580 does not.
            QList<QQuickItem *> labels;
            for (QQuickItem *label : fileDialogParts(dialog, "QQuickLabel"))
                if (label->mapToScene(QPointF()).y() >= filter->mapToScene(QPointF()).y() - 10)
                    labels.append(label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first()->property("text").toString(), QStringLiteral("نوع فایل"));
            QVERIFY(textContrastIn(shot, shotRect(labels.first(), shot)) >= 4.5);
            // The label's left edge lies beyond the filter's right edge, so they stand side by
            // side, with the label first when read from the right.
            QVERIFY(labels.first()->mapToScene(QPointF()).x() > filter->mapToScene(QPointF(filter->width(), 0)).x());
        }
        QTest::keyClick(&s.scene.view, Qt::Key_Escape);
        QTRY_VERIFY(!openFileDialogItem(&s.scene.view));
    }

    // The folder picker opens inside the folder in use, also on its next opening after the
    // user went up from it.
    void theFolderPickerOpensInsideTheFolderInUse()
    {
        const QString current = QDir::home().filePath(QStringLiteral("دانلودها/velmora"));
        // The folder has to exist, or the picker would open in the home directory. mkpath makes
        // the missing parents too and also succeeds when the folder is there already.
        QVERIFY(QDir().mkpath(current));
        Account account;
        account.folder = current;
        ProfileScene s([&account] { return account.calls(); }, QSize(1280, 720));
        s.openTab(2);
        // The first round leaves the folder through the up button and cancels. The second must
        // start in the folder in use again, and not where the user had gone.
        for (int opening = 1; opening <= 2; ++opening) {
            QQuickItem *target = nullptr;
            QTRY_VERIFY((target = s.shown("profilePickFolder").value(0)));
            s.reveal(target);
            QTest::mouseMove(&s.scene.view, centreOf(target) + QPoint(30, -30));
            QTest::mouseMove(&s.scene.view, centreOf(target));
            click(&s.scene.view, target);
            QQuickItem *dialog = nullptr;
            QTRY_VERIFY((dialog = openFileDialogItem(&s.scene.view)) && dialog->parent()->property("opened").toBool());
            QCOMPARE(fileDialogFolder(dialog), current);
            if (opening == 1) {
                QQuickItem *bar = nullptr;
                // Goes through the dialog's object tree with QObject's own search and picks the
                // bar by its class name.
                for (QQuickItem *item : dialog->parent()->findChildren<QQuickItem *>())
                    if (item->inherits("QQuickFolderBreadcrumbBar"))
                        bar = item;
                QVERIFY(bar);
                auto *up = bar->property("upButton").value<QQuickItem *>();
                QVERIFY(up && up->isVisible());
                click(&s.scene.view, up);
                // For a path, absolutePath() gives the folder that contains it, so going up from
                // "دانلودها/velmora" must end in "دانلودها".
                QTRY_COMPARE(fileDialogFolder(dialog), QFileInfo(current).absolutePath());
            }
            QTest::keyClick(&s.scene.view, Qt::Key_Escape);
            QTRY_VERIFY(!openFileDialogItem(&s.scene.view));
        }
        // Account would have stored a newly picked folder here. Both rounds were cancelled, so the
        // value is the one it began with.
        QCOMPARE(account.folder, current);
    }

    // The code's letters are spread; the Persian hint keeps its letters joined.
    void theTvCodeSpreadsOnlyTheTypedCode()
    {
        Account account;
        ProfileScene s([&account] { return account.calls(); });
        s.openTab(4);
        QQuickItem *code = nullptr;
        QTRY_VERIFY((code = s.one("profileTvCode")));
        QCOMPARE(code->property("placeholderText").toString(), QStringLiteral("کد را وارد کنید"));
        // Persian letters join to their neighbours, and extra spacing would pull the hint apart.
        // While the field is empty the spacing therefore has to be 0.
        QCOMPARE(code->property("font").value<QFont>().letterSpacing(), 0.0);
        click(&s.scene.view, code);
        // Typed keys go to the item that has the focus, so it is awaited before the first key is
        // sent.
        QTRY_VERIFY(code->hasActiveFocus());
        typeText(&s.scene.view, QStringLiteral("AB12"));
        QCOMPARE(code->property("text").toString(), QStringLiteral("AB12"));
        // With text in the field the hint is gone, and the spacing of 4 applies to the code alone.
        QCOMPARE(code->property("font").value<QFont>().letterSpacing(), 4.0);
    }

    // The stepper over the real download engine: one more download runs at once.
    void theLimitReachesTheEngine()
    {
        Downloads downloads;
        // Set before the first download is added, so the engine starts with a known limit and
        // cannot begin more than two.
        await(downloads.engine->setMaxConcurrentDownloads(2));
        QStringList urls;
        // Five downloads leave three waiting, so there is one to start when the limit rises to 3.
        // The counts below hold as long as none of the five finishes.
        for (int i = 0; i < 5; ++i) {
            urls << downloads.hanging(QStringLiteral("f%1").arg(i));
            downloads.enqueue(urls.last());
        }
        // Counts the tasks that are running now; each comparison adds 1 when it is true and 0
        // otherwise.
        auto active = [&] {
            int n = 0;
            for (const DownloadTask &task : downloads.bloc->state().tasks)
                n += task.status() == DownloadTaskStatus::active;
            return n;
        };
        // Waits for all five to be listed before counting. Otherwise two active downloads might be
        // seen while others were still being added, which would prove nothing about the limit.
        QTRY_COMPARE_WITH_TIMEOUT(downloads.bloc->state().tasks.size(), 5, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(active(), 2, kWaitMs);

        Account account;
        DownloadRepository *engine = downloads.engine.get();
        // Mixes two sources: the account keeps answering for the page in general, while the four
        // download functions come from the real engine. The repositories passed as null belong to
        // parts of real that are not copied.
        ProfileScene s([&account, engine] {
            ProfileCalls calls = account.calls();
            const ProfileCalls real = ProfileCalls::over(nullptr, nullptr, engine);
            calls.getDownloadsDirectoryPath = real.getDownloadsDirectoryPath;
            calls.setDownloadsDirectory = real.setDownloadsDirectory;
            calls.setMaxConcurrentDownloads = real.setMaxConcurrentDownloads;
            calls.maxConcurrentDownloads = real.maxConcurrentDownloads;
            return calls;
        });
        s.openTab(2);
        QTRY_VERIFY(s.one("profileLimitPlus"));
        // The engine's own limit, read through the real function, and not a number kept by
        // Account.
        QCOMPARE(s.one("profileLimit")->property("text").toString(), QStringLiteral("2"));
        click(&s.scene.view, s.one("profileLimitPlus"));
        QTRY_COMPARE(s.one("profileLimit")->property("text").toString(), QStringLiteral("3"));
        QCOMPARE(engine->maxConcurrentDownloads(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(active(), 3, kWaitMs);
        // A limit applied wrongly might let a fourth download start a little later. The pause and
        // the second count would catch that.
        QTest::qWait(300);
        QCOMPARE(active(), 3);
        // The new limit is also kept in the preferences, not just in the running engine.
        QCOMPARE(downloads.preferences.getMaxConcurrentDownloads(), 3);
    }

private:
    // Gives the tests the page item of a scene. It is not a slot, so QTest does not run it as a
    // test.
    static QQuickItem *page(ProfileScene &s) { return s.page; }
};

// The tests open windows and need a GUI application, which this macro creates before it runs them.
// The include that follows is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestProfileScreen)
#include "test_profile_screen.moc"
