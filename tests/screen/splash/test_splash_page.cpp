// The splash page in the real window: it reaches "/main" when the start-up calls succeed,
// and shows the offline dialog, whose downloads button leads to "/download-manager", when
// they fail.
#include "support/focus_marks.h"
#include "support/qml_warnings.h"
#include "support/quick_find.h"
#include "support/screenshots.h"
#include "core/widgets/snackbar_service.h"
#include "app/application.h"
#include "app/bootstrap.h"
#include "core/router.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "app/locator.h"
#include "data/local/temp_db.h"
#include "platform/single_instance.h"
#include "repository/repository_fixture.h"
#include "support/persian_texts.h"
#include "utils/deep_link_handler.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSet>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QCoroTimer>
#include <optional>
#include <utility>

using namespace std::chrono_literals;

// Runs the splash page inside the real application window and steers it through the calls handed
// to SplashBloc. Each test fills a Locator with its own blocs, installs it with LocatorOverride,
// creates the window with createAppWindow, then waits for a router location or for items found by
// name. services() makes the start-up calls succeed or fail together, while UpdateScript offers an
// update and holds its download open until the test ends it. SnackbarService, DeepLinkHandler and
// TempDb are shared by the whole process, so what one test leaves in them is there for the next.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(VelmoraStylePlugin)

namespace {
// QCoro tasks start at once and this one never suspends, so the answer is ready by the time the
// caller awaits it. ok is taken by value and so lives in the coroutine's own frame. T has to be
// default-constructible, because a success carries an empty T.
template<class T> QCoro::Task<DataState<T>> answer(bool ok)
{
    if (ok)
        co_return DataSuccess<T>(T{});
    co_return DataError<T>(QStringLiteral("خطایی رخ داده است"));
}

// refreshUserData and isLoggedIn do not follow ok: the first succeeds even when the service is
// down, and the user is signed out unless a test replaces the second. The three update calls stay
// unset here; UpdateScript fills them in.
SplashCalls services(bool ok)
{
    SplashCalls s;
    s.getStartupData = [ok] { return answer<StartupData>(ok); };
    s.fetchServerList = [ok] { return answer<NoData>(ok); };
    // This lambda is itself a coroutine, unlike its neighbours, which pass ok by value to
    // answer(). It captures nothing, so its frame does not depend on the lambda object staying
    // alive.
    s.refreshUserData = []() -> QCoro::Task<bool> { co_return true; };
    s.getDepartments = [ok] { return answer<QList<Department>>(ok); };
    s.getHomeSections = [ok] { return answer<QList<HomeSection>>(ok); };
    s.getSearchTaxonomies = [ok] { return answer<SearchTaxonomies>(ok); };
    s.isLoggedIn = [] { return false; };
    return s;
}

// A start-up that offers a forced update whose download the test steers.
struct UpdateScript
{
    // Empty until a download starts, then the page's own callback. The test waits for it to be set
    // before calling it with the received and total bytes.
    UpdateProgressCallback progress;
    // Setting this ends the held download with that result. The download empties it again as it
    // takes the result, so an empty value after a set one means the result was picked up.
    std::optional<UpdateDownloadResult> finish;
    // Counts starts, not completions, so a test can tell that a second press began a new download.
    int downloads = 0;

    // The leading :: in the body is needed because this method hides the free function of the same
    // name. Start-up succeeds as usual except that getStartupData now carries a forced update.
    SplashCalls services()
    {
        SplashCalls s = ::services(true);
        s.getStartupData = []() -> QCoro::Task<DataState<StartupData>> {
            StartupData data;
            data.version.hasUpdate = true;
            data.version.forceUpdate = true;
            data.version.versionName = QStringLiteral("2.4.0");
            // The tags are deliberate: the test checks that the description is set as plain text,
            // so that markup from the service is not rendered.
            data.version.description = QStringLiteral("<b>پخش سریع‌تر</b> و رفع اشکال");
            data.version.directDownloadLink = QStringLiteral("https://h/v.AppImage");
            co_return DataSuccess<StartupData>(data);
        };
        // The body reaches the script through the captured this after it has slept, so both the
        // stored callable and the UpdateScript must outlive a running download.
        s.downloadUpdate = [this](QString, CancelToken,
                                  UpdateProgressCallback report) -> QCoro::Task<UpdateDownloadResult> {
            ++downloads;
            progress = report;
            // Polling with a timer keeps the event loop turning, so the window can draw progress
            // and take input while the download is held.
            while (!finish)
                co_await QCoro::sleepFor(5ms);
            // exchange hands the result over and empties finish in one step. If it stayed set, the
            // next download would end at once with the old result.
            co_return *std::exchange(finish, std::nullopt);
        };
        // Clean-up and the installer are replaced by calls that do nothing, so the test touches no
        // files and does not quit the process.
        s.cleanupUpdates = [] {};
        s.openInstallerAndExit = [](const QString &) { return QString(); };
        return s;
    }
};

} // namespace

// Qt Test runs the slots in the order they are declared, and one with a _data partner once per
// row. A test that opens the main page has to stay below signedInStartActsOnPaymentLinks, whose
// uiReady check needs a process where no main page has been shown.
class TestSplashPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A run that starts signed in with a payment link acts on it once the splash has gone
    // to the main page, and on the link a second start hands over: each time the service's
    // /user/data, then the subscription in the snackbar.
    void signedInStartActsOnPaymentLinks()
    {
        RepositoryFixture f;
        f.api->on("GET", QStringLiteral("/user/data"), FakeAnswer::result(fixture(QStringLiteral("user_data.json"))));
        // This signs in the side that works through TempDb. SplashBloc takes its answer from
        // calls.isLoggedIn, which is set separately below.
        TempDb::apiKey = QStringLiteral("key-1");
        TempDb::setIsLoggedIn(true);
        QStringList shown;
        SnackbarService *snackbar = SnackbarService::instance();
        snackbar->reset();
        // As the connection's context object it ends the connection when it is destroyed. It is
        // declared after shown, so it goes first and the lambda cannot write to a list that is
        // gone.
        QObject watching;
        QObject::connect(snackbar, &SnackbarService::currentChanged, &watching, [&shown, snackbar] {
            // Empty texts are changes too and are skipped. Repeats are kept, so the list proves
            // how many times a report appeared.
            if (!snackbar->currentText().isEmpty())
                shown << snackbar->currentText();
        });

        // As the program's start does: the launch link, the one-instance channel, the refresh.
        const QString link = DeepLinkHandler::launchLink(
            {QStringLiteral("velmora"), QStringLiteral("velmora://payment.verify?order=12")});
        // claim must succeed here: this process has to be the first instance, or the second one
        // started below would have nobody to hand its link to.
        SingleInstance single;
        QVERIFY(single.claim(link));
        DeepLinkHandler &links = DeepLinkHandler::instance();
        links.setLinkSource(link, &single);
        UserRepository *user = f.user.get();
        links.setRefreshUserData([user] { return user->refreshUserData(); });
        QCoro::waitFor(links.init());
        // Nothing before the main page shows (this runs first: nothing has marked it yet).
        QTest::qWait(100);
        QVERIFY(!links.uiReady());
        // The launch link is already with the handler, so no request after the wait shows that it
        // is being held back until the main page is up.
        QVERIFY(f.api->requestsTo(QStringLiteral("/user/data")).isEmpty());

        SplashCalls calls = services(true);
        calls.isLoggedIn = [] { return true; };
        Locator registry;
        registry.splashBloc = std::make_unique<SplashBloc>(calls);
        registry.downloadManagerBloc = std::make_unique<DownloadManagerBloc>(DownloadManagerCalls{});
        // Locals are destroyed in reverse order: the engine with its window first, then Bootstrap,
        // then the override, and last the registry with its blocs. Keep this order, so that the
        // QML is gone before the objects it uses.
        LocatorOverride use(registry);
        Bootstrap bootstrap(Bootstrap::Steps{});
        QQmlApplicationEngine engine;
        QVERIFY(createAppWindow(engine, &bootstrap));
        QTRY_COMPARE(registry.router().location(), QStringLiteral("/main"));
        // The 24 has to agree with the user_data.json answer set at the top of the test.
        const QString report =
            QStringLiteral("اشتراک شما با موفقیت فعال شد · 24") + shownText(QStringLiteral(" روز باقیمانده"));
        QTRY_COMPARE(f.api->requestsTo(QStringLiteral("/user/data")).size(), 1);
        QTRY_COMPARE(shown, QStringList{report});

        // A real second process of the program, not a simulated message. Its link is written
        // payment/verify where the first was payment.verify, and both forms must lead to the same
        // report.
        QProcess second;
        second.setProgram(QStringLiteral(VELMORA_APP_BINARY));
        second.setArguments({QStringLiteral("velmora://payment/verify?order=13")});
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start();
        // waitForFinished blocks this thread without running its event loop, so what the link sets
        // off is looked for by the waits that follow, which have longer limits than the default.
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(f.api->requestsTo(QStringLiteral("/user/data")).size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shown, (QStringList{report, report}), 15000);
        // Counted again after the second report has appeared, to catch a link that refreshes the
        // user twice.
        QCOMPARE(f.api->requestsTo(QStringLiteral("/user/data")).size(), 2);
        links.setRefreshUserData({}); // the repository goes with this test
        // The snackbar is a singleton, and a later test compares its current text.
        snackbar->reset();
    }

    void startUpOutcome_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("service answers") << true;
        QTest::newRow("service down") << false;
    }
    void startUpOutcome()
    {
        QFETCH(bool, ok);
        Locator registry;
        registry.splashBloc = std::make_unique<SplashBloc>(services(ok));
        registry.downloadManagerBloc = std::make_unique<DownloadManagerBloc>(DownloadManagerCalls{});
        LocatorOverride use(registry);

        Bootstrap bootstrap(Bootstrap::Steps{});
        QQmlApplicationEngine engine;
        QQuickWindow *window = createAppWindow(engine, &bootstrap);
        QVERIFY(window);
        Router &router = registry.router();
        // The signed-out user goes straight through to the main page. The checks below apply to
        // the failing row.
        if (ok) {
            QTRY_COMPARE(router.location(), QStringLiteral("/main"));
            return;
        }
        // The first wait covers the time before the dialog exists; the pointer is taken after it,
        // so isVisible is not called on null.
        QTRY_VERIFY(findIn(window->contentItem(), "splashOfflineDialog"));
        QQuickItem *dialog = findIn(window->contentItem(), "splashOfflineDialog");
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(router.location(), QStringLiteral("/splash"));
        QVERIFY(findIn(window->contentItem(), "splashVersion")->isVisible());

        QQuickItem *downloads = findIn(window->contentItem(), "offlineDownloadsButton");
        QVERIFY(downloads);
        // Emits the button's signal directly, without mouse position or focus. invokeMethod
        // returns false if there is no such signal, so QVERIFY also catches a rename.
        QVERIFY(QMetaObject::invokeMethod(downloads, "clicked"));
        QTRY_COMPARE(router.location(), QStringLiteral("/download-manager"));
        // Leaving the splash page must not close the bloc that the downloads page is about to use.
        QVERIFY(!registry.downloadManagerBloc->isClosed());
    }

    // In a window narrower than the card, the offline card shrinks to the window with a
    // margin at each side, its buttons whole, as the update card does.
    void offlineCardFitsANarrowWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("380 px") << 380;
        QTest::newRow("300 px") << 300;
        QTest::newRow("1280 px") << 1280;
    }
    void offlineCardFitsANarrowWindow()
    {
        QFETCH(int, width);
        Locator registry;
        registry.splashBloc = std::make_unique<SplashBloc>(services(false));
        registry.downloadManagerBloc = std::make_unique<DownloadManagerBloc>(DownloadManagerCalls{});
        LocatorOverride use(registry);
        Bootstrap bootstrap(Bootstrap::Steps{});
        QQmlApplicationEngine engine;
        QQuickWindow *window = createAppWindow(engine, &bootstrap);
        QVERIFY(window);
        QQuickItem *card = nullptr;
        // The lookup sits inside the condition, so each retry searches afresh and the null check
        // comes before isVisible.
        QTRY_VERIFY((card = findIn(window->contentItem(), "offlineCard")) && card->isVisible());
        // The card's own rule, whatever least size the window keeps.
        window->setMinimumSize(QSize(0, 0));
        window->resize(width, 640);
        QTRY_COMPARE(window->width(), width);
        // The card is 420 wide at most and otherwise the window less 16 at each side: 348 in a 380
        // window, 268 in 300, and 420 in 1280.
        QTRY_COMPARE(card->width(), qMin(420.0, width - 32.0));
        const QRectF placed = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        // At 380 the spare room is negative, (380 - 32 - 420) / 2 = -36, so the left edge stays at
        // 16. At 1280 it is 414, which puts the centred card at 430.
        QCOMPARE(placed.left(), 16.0 + qMax(0.0, (width - 32.0 - 420.0) / 2));
        for (const char *name : {"offlineDownloadsButton", "offlineSupportButton"}) {
            QQuickItem *button = findIn(window->contentItem(), name);
            QVERIFY2(button, name);
            const auto inside = [&] {
                const QRectF at = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
                // Both rectangles are in scene coordinates, so nesting does not matter. The width
                // check rejects a collapsed button, and half a pixel is allowed for rounding.
                return at.width() > 0 && at.left() >= placed.left() - 0.5 && at.right() <= placed.right() + 0.5;
            };
            QTRY_VERIFY2(inside(), name);
        }
        QTest::qWait(100);
        Screenshots::save(window->grabWindow(), QStringLiteral("offline_card_%1").arg(width));
    }

    // The offline dialog's two buttons take the keyboard in turn from Tab, each with its ring
    // drawn; Space on the downloads button opens the downloads page.
    void offlineDialogShowsTheKeyboard()
    {
        Locator registry;
        registry.splashBloc = std::make_unique<SplashBloc>(services(false));
        registry.downloadManagerBloc = std::make_unique<DownloadManagerBloc>(DownloadManagerCalls{});
        LocatorOverride use(registry);
        Bootstrap bootstrap(Bootstrap::Steps{});
        QQmlApplicationEngine engine;
        QQuickWindow *window = createAppWindow(engine, &bootstrap);
        QVERIFY(window);
        QTRY_VERIFY(findIn(window->contentItem(), "splashOfflineDialog"));
        QTRY_VERIFY(findIn(window->contentItem(), "splashOfflineDialog")->isVisible());
        // Key events and activeFocusItem depend on the window being active, so this must come
        // before the first Tab.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QQuickItem *support = findIn(window->contentItem(), "offlineSupportButton");
        QQuickItem *downloads = findIn(window->contentItem(), "offlineDownloadsButton");

        QSet<QQuickItem *> reached;
        for (int step = 0; step < 2; ++step) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem *focused = window->activeFocusItem();
            // Either button may come first; the set below checks that both were reached.
            QVERIFY(focused == support || focused == downloads);
            QQuickItem *mark = FocusMarks::of(focused);
            QVERIFY(mark && mark->parentItem() == focused);
            QTRY_VERIFY(mark->isVisible());
            // Gives the window time to draw a frame after the mark turns visible, because the next
            // check reads the drawn pixels.
            QTest::qWait(50);
            QColor seen;
            QVERIFY2(FocusMarks::drawn(window, mark, &seen), qPrintable(seen.name()));
            if (focused == downloads)
                Screenshots::save(window->grabWindow(), QStringLiteral("splash_offline_tab_focus"));
            reached.insert(focused);
        }
        QCOMPARE(reached.size(), 2);
        // Focus rests on whichever button came second, so this moves on to downloads if needed.
        // The limit of four keeps a broken Tab chain from looping for ever.
        for (int step = 0; step < 4 && window->activeFocusItem() != downloads; ++step)
            QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), downloads);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(registry.router().location(), QStringLiteral("/download-manager"));
    }

    // A forced offer has one button; the download shows its progress, and a failure shows
    // its message and brings the offer back.
    void forcedUpdateDownloadsAndComesBackAfterAFailure()
    {
        // Declared before the registry so that it is destroyed after the bloc, whose download call
        // points back to it.
        UpdateScript script;
        Locator registry;
        registry.splashBloc = std::make_unique<SplashBloc>(script.services());
        registry.downloadManagerBloc = std::make_unique<DownloadManagerBloc>(DownloadManagerCalls{});
        LocatorOverride use(registry);
        Bootstrap bootstrap(Bootstrap::Steps{});
        QQmlApplicationEngine engine;
        QQuickWindow *window = createAppWindow(engine, &bootstrap);
        QVERIFY(window);
        QQuickItem *root = window->contentItem();

        QTRY_VERIFY(findIn(root, "updateAlertDialog") && findIn(root, "updateAlertDialog")->isVisible());
        QVERIFY(!findIn(root, "updateLaterButton")->isVisible());
        QVERIFY(findIn(root, "updateForcedText")->isVisible());
        QCOMPARE(findIn(root, "updateDescription")->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(
            findIn(root, "updateVersionText")->property("value").toString().endsWith(QStringLiteral("\nنسخه: 2.4.0")));
        Screenshots::save(window->grabWindow(), QStringLiteral("splash_update_forced"));

        QQuickItem *update = findIn(root, "updateButton");
        QVERIFY(QMetaObject::invokeMethod(update, "clicked"));
        // The callback being set is the sign that the held download has started; calling it
        // earlier would call an empty function.
        QTRY_VERIFY(script.progress);
        script.progress(500, 1000);
        QTRY_VERIFY(findIn(root, "updateProgressDialog")->isVisible());
        QVERIFY(!findIn(root, "updateAlertDialog")->isVisible());
        QTRY_COMPARE(findIn(root, "updateSizeText")->property("value").toString(),
                     QStringLiteral("50% (500 B از 1000 B)"));
        QVERIFY(!findIn(root, "updateDownloadingButton")->isEnabled());
        QQuickItem *track = findIn(root, "updateProgressTrack");
        QQuickItem *fill = findIn(root, "updateProgressFill");
        // 500 of 1000 bytes is half, so on a track 400 wide the fill is 200 wide and starts at x =
        // 200.
        QCOMPARE(fill->width(), track->width() / 2);
        // Right to left: the bar fills from the right edge.
        QCOMPARE(fill->x() + fill->width(), track->width());
        Screenshots::save(window->grabWindow(), QStringLiteral("splash_update_progress"));

        // A message alone is enough: with its outcome left at the default, the result counts as a
        // failure.
        UpdateDownloadResult failed;
        failed.message = QStringLiteral("Host not found");
        script.finish = failed;
        QTRY_COMPARE(SnackbarService::instance()->currentText(), QStringLiteral("Host not found"));
        QTRY_VERIFY(findIn(root, "updateAlertDialog")->isVisible());
        QVERIFY(!findIn(root, "updateProgressDialog")->isVisible());
        // A failed forced update must not let the user past the splash page.
        QCOMPARE(registry.router().location(), QStringLiteral("/splash"));
        // The item found before the first download is pressed again, so the dialog has to be
        // hidden and shown, not destroyed and rebuilt.
        QVERIFY(QMetaObject::invokeMethod(update, "clicked"));
        QTRY_COMPARE(script.downloads, 2);
        UpdateDownloadResult cancelled;
        cancelled.outcome = UpdateDownloadResult::Cancelled;
        script.finish = cancelled; // the held download ends before the script goes
        // finish is emptied as the coroutine's last use of the script, so once this holds the
        // script can go.
        QTRY_VERIFY(!script.finish);
    }
};

// The test object comes after the QGuiApplication because its tests open windows, and it is
// destroyed before it. prepareApplication runs ahead of both.
int main(int argc, char **argv)
{
    prepareApplication();
    QGuiApplication app(argc, argv);
    TestSplashPage test;
    return QmlWarnings::exec(&test, argc, argv);
}

#include "test_splash_page.moc"
