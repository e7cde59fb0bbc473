/*
 * Tests the start of the application from the outside in: finding and loading libmpv, the states
 * of Bootstrap, the pages its window shows, the objects QML reads as singletons and the
 * single-instance socket. Most start tests inject one or both steps into a Bootstrap, run start()
 * to its end and read state() and errorText(). The order of the slots matters, because Qt Test
 * runs them as declared and the first one needs a process that has not yet mapped libmpv. A
 * message handler installed before them collects debug lines for the tests that count them.
 */
#include "support/qml_warnings.h"
#include "support/quick_find.h"
#include "config/color.h"
#include "config/google_auth_config.h"
#include "app/application.h"
#include "app/bootstrap.h"
#include "app/window_chrome.h"
#include "platform/mpv_loader.h"
#include "platform/single_instance.h"
#include "app/locator.h"
#include "config/theme.h"
#include "core/router.h"
#include "core/widgets/snackbar_service.h"
#include "data/local/temp_db.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/download_manager/download_center.h"
#include "screen/main/session_actions.h"
#include "utils/deep_link_handler.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QOAuth2AuthorizationCodeFlow>
#include <QProcess>
#include <QScreen>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <iterator>
#include <memory>
#include <chrono>
#include <stdexcept>

// Static QML plugins need a reference from the program, or the linker may leave them out and the
// imports in the QML would fail.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(VelmoraStylePlugin)

using namespace std::chrono_literals;

namespace {
// Holds the debug messages of the current test row only, since init() empties it.
QStringList s_debugLines;
QtMessageHandler s_previous = nullptr;
// Keeps debug messages alone but passes every type on, so the handler installed earlier still gets
// the warnings too.
void captureDebug(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (type == QtDebugMsg)
        s_debugLines << msg;
    if (s_previous)
        s_previous(type, ctx, msg);
}

// An argument left empty means a step with nothing to do. Tests that expect Ready from
// stepsWith({}) depend on Bootstrap accepting empty functions.
Bootstrap::Steps stepsWith(std::function<void()> media, std::function<QCoro::Task<>()> locator = {})
{
    Bootstrap::Steps steps;
    steps.initMediaEngine = std::move(media);
    steps.setupLocator = std::move(locator);
    return steps;
}

// Gives null while no such item exists, which the tests use both to wait for a page and to wait
// until it has gone.
QQuickItem *findItem(QQuickWindow *window, const char *name)
{
    return findIn(window->contentItem(), QString::fromLatin1(name));
}

// Grabs may differ from the set colour by rounding.
bool sameColour(const QColor &seen, QRgb wanted)
{
    // Alpha is left out of the comparison. With a tolerance of 2, a wanted channel of 30 accepts
    // 28 to 32.
    const QColor w = QColor::fromRgba(wanted);
    return qAbs(seen.red() - w.red()) <= 2 && qAbs(seen.green() - w.green()) <= 2 && qAbs(seen.blue() - w.blue()) <= 2;
}

// Asks the kernel instead of MpvLoader, so a mapping made by any route is seen. The search text
// has no version suffix and therefore also matches a path ending in /libmpv.so.2. If the file
// cannot be opened the answer is false.
bool mapsLibmpv()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libmpv.so");
}

// The objects QML reads as singletons that the C++ side holds too, and how C++ reaches each.
struct HeldSingleton
{
    // Pasted unchanged into QML source and also used as the row name, so it must be an expression
    // that yields an object.
    const char *expression;
    // A function rather than a stored pointer, because the entries that go through locator() must
    // be evaluated after the test has put its own registry in place.
    QObject *(*held)();
};
// The casts are needed: a lambda converts to this function pointer only if its return type is
// exactly QObject *, not a class derived from it.
const HeldSingleton heldSingletons[] = {
    {"DeepLinkHandler", [] { return static_cast<QObject *>(&DeepLinkHandler::instance()); }},
    {"TempDb", [] { return static_cast<QObject *>(TempDb::instance()); }},
    {"Theme", [] { return static_cast<QObject *>(Theme::instance()); }},
    {"Snackbar", [] { return static_cast<QObject *>(SnackbarService::instance()); }},
    {"SessionActions", [] { return static_cast<QObject *>(SessionActions::instance()); }},
    {"Router", [] { return static_cast<QObject *>(&locator().router()); }},
    {"Downloads.manager", [] { return static_cast<QObject *>(locator().downloadManagerBloc.get()); }},
};

// qGray gives 0 to 255, so white counts with 255 and a middle grey of 128 does not. The total
// grows with the pixel size of the grab, which is why callers test only a lower bound.
int brightPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 1)
        for (int x = 0; x < image.width(); x += 1)
            if (qGray(image.pixel(x, y)) > 160)
                ++n;
    return n;
}
} // namespace

class TestAppFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        s_previous = qInstallMessageHandler(captureDebug);
        // Set before any slot runs, so that check() can start the helper program built for the
        // tests.
        MpvLoader::setCheckProgram(QStringLiteral(VELMORA_MEDIA_CHECK));
    }
    // Qt Test calls this before each data row as well as each slot, so a count of debug lines
    // covers one row.
    void init() { s_debugLines.clear(); }

    // First, while nothing has mapped libmpv here: the start learns in a process of its own
    // that it loads, and this process maps what that found only when asked, off the UI thread.
    void checkFindsLibmpvWithoutMappingIt()
    {
        QVERIFY(!MpvLoader::isLoaded());
        const QString name = MpvLoader::check();
        QVERIFY2(name.startsWith(QStringLiteral("libmpv.so")), qPrintable(name));
        // The start's form: begun early, awaited later.
        MpvLoader::startCheck();
        // Awaiting a check begun earlier must give the same name as the plain call above, and
        // still leave this process without the library.
        QCOMPARE(MpvLoader::check(), name);
        QVERIFY(!MpvLoader::isLoaded());
        QVERIFY(!mapsLibmpv());

        QObject context;
        QThread *calledOn = nullptr;
        MpvLoader::loadInBackground(&context, [&calledOn] { calledOn = QThread::currentThread(); });
        // Runs the event loop until the callback has come. The callback belongs on the thread that
        // asked, although the loading itself is done elsewhere.
        QTRY_VERIFY(calledOn);
        QCOMPARE(calledOn, QThread::currentThread());
        QVERIFY(MpvLoader::isLoaded());
        QCOMPARE(MpvLoader::loadedFrom(), name);
        QVERIFY(mapsLibmpv());
        // The macro puts the major number in the upper 16 bits, so version 2.0 is 131072 and a
        // plain comparison orders by major number first.
        QVERIFY(MpvLoader::api().client_api_version() >= MPV_MAKE_VERSION(2, 0));
    }

    // The expected points follow from a window of 1280 by 720. On the first screen x is (1920 -
    // 1280) / 2 = 320 and y is (1040 - 720) / 2 = 160; the screen's own origin is then added,
    // giving x = 1920 + 320 = 2240 on the second.
    void centredPosition_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("first screen") << QRect(0, 0, 1920, 1040) << QPoint(320, 160);
        QTest::newRow("second screen") << QRect(1920, 0, 1920, 1040) << QPoint(2240, 160);
        QTest::newRow("panel on top") << QRect(0, 40, 1920, 1040) << QPoint(320, 200);
        // Centring would give -128 and -60 here; the position stays at the screen's origin
        // instead, so the top left corner of the window remains visible.
        QTest::newRow("smaller than the window") << QRect(0, 0, 1024, 600) << QPoint(0, 0);
        // Each axis is held on its own: x stays at the origin 100 because 1000 is less than 1280,
        // while y is still centred at (1000 - 720) / 2 = 140.
        QTest::newRow("narrow only") << QRect(100, 0, 1000, 1000) << QPoint(100, 140);
    }
    void centredPosition()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        QCOMPARE(WindowChrome::centredPosition(available, WindowChrome::initialSize), expected);
    }

    void noLibmpvFailsTheStart_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("mentions");
        QTemporaryDir dir;
        QTest::newRow("nothing to try") << QStringList() << QStringLiteral("no library name to try");
        // This file exists but is no library, so the failure comes from loading it and not from a
        // missing path.
        QTest::newRow("not a library") << QStringList{QStringLiteral(VELMORA_TEST_CERT_DIR "/server.crt")}
                                       << QStringLiteral("server.crt");
        QTest::newRow("missing path") << QStringList{QStringLiteral("/nonexistent/libmpv.so.2")}
                                      << QStringLiteral("/nonexistent/libmpv.so.2: no such file");
        QTest::newRow("unknown name") << QStringList{QStringLiteral("libmpv-not-here.so.9")}
                                      << QStringLiteral("libmpv-not-here.so.9");
        // This process would have died mapping it.
        QTest::newRow("kills its loader")
            << QStringList{QStringLiteral(VELMORA_KILLED_ON_LOAD)} << QStringLiteral("was killed by signal 9");
    }
    void noLibmpvFailsTheStart()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QString, mentions);
        // check() throws inside the media step, and Bootstrap has to turn that exception into the
        // Failed state. The list is captured by value because the step runs on another thread.
        Bootstrap bootstrap(stepsWith([candidates] { MpvLoader::check(candidates); }));
        QSignalSpy changed(&bootstrap, &Bootstrap::stateChanged);
        // Runs a local event loop until the coroutine has ended, so the state below is final.
        QCoro::waitFor(bootstrap.start());
        QCOMPARE(bootstrap.state(), Bootstrap::Failed);
        // A failed start announces its state once, with no other state before it.
        QCOMPARE(changed.count(), 1);
        QVERIFY(bootstrap.errorPageText().startsWith(QStringLiteral("خطا در اجرای برنامه:\n")));
        QVERIFY2(bootstrap.errorText().contains(mentions), qPrintable(bootstrap.errorText()));
        QCOMPARE(s_debugLines.size(), 1);
        // The newline shows that the error text is complete at that point; what follows it in the
        // same message is left open.
        QVERIFY(s_debugLines.first().startsWith(QStringLiteral("Bootstrap failed: ") + bootstrap.errorText() + '\n'));
        // The child's error is the one loading here gives.
        if (!QByteArray(QTest::currentDataTag()).startsWith("kills")) {
            // Loads the same names directly in this process, so a message reworded on its way back
            // from the child would show here.
            try {
                MpvLoader::load(candidates);
                QFAIL("loaded");
            } catch (const std::exception &e) {
                QCOMPARE(QString::fromUtf8(e.what()), bootstrap.errorText());
            }
        }
    }

    // The registry fills while libmpv loads; when both fail, the media engine's failure is
    // the one shown, as the first step's.
    void mediaFailureComesBeforeTheRegistrys()
    {
        bool registryRan = false;
        Bootstrap bootstrap(stepsWith([] { throw std::runtime_error("no media library"); },
                                      [&registryRan]() -> QCoro::Task<> {
                                          // Set before the throw, so the test can tell a registry
                                          // step that ran and failed from one that was skipped.
                                          registryRan = true;
                                          throw std::runtime_error("no database");
                                          // Never reached, but it makes the lambda a coroutine.
                                          // Without it the exception would leave the call itself
                                          // instead of being held in the task until it is awaited.
                                          co_return;
                                      }));
        QCoro::waitFor(bootstrap.start());
        QCOMPARE(bootstrap.state(), Bootstrap::Failed);
        QCOMPARE(bootstrap.errorText(), QStringLiteral("no media library"));
        QVERIFY(registryRan);

        // The counterpart: with a media step that succeeds, the registry's error is the one that
        // must be shown.
        Bootstrap second(stepsWith([] {},
                                   []() -> QCoro::Task<> {
                                       throw std::runtime_error("no database");
                                       co_return;
                                   }));
        QCoro::waitFor(second.start());
        QCOMPARE(second.state(), Bootstrap::Failed);
        QCOMPARE(second.errorText(), QStringLiteral("no database"));
    }

    // A client copied without its check program still starts: the check is the load itself.
    void withoutTheCheckProgramTheCheckLoadsHere()
    {
        MpvLoader::setCheckProgram(QStringLiteral("/nonexistent/velmora-media-check"));
        const QString name = MpvLoader::check(QStringList{QStringLiteral("libmpv.so.2")});
        // Restored before the first assertion, since a failing one leaves the slot and later tests
        // would keep the path that does not exist.
        MpvLoader::setCheckProgram(QStringLiteral(VELMORA_MEDIA_CHECK));
        QCOMPARE(name, QStringLiteral("libmpv.so.2"));
        QVERIFY(MpvLoader::isLoaded());
        QVERIFY(mapsLibmpv());
    }

    void envPathThatIsNoLibraryFallsBack()
    {
        qputenv("LIBMPV_LIBRARY_PATH", VELMORA_TEST_CERT_DIR "/server.crt");
        const QStringList candidates = MpvLoader::defaultCandidates();
        // Removed as soon as the list is made, so no later test picks up the variable.
        qunsetenv("LIBMPV_LIBRARY_PATH");
        // The variable's path is tried first and the usual names stay behind it as fallbacks.
        QCOMPARE(candidates, (QStringList{QStringLiteral(VELMORA_TEST_CERT_DIR "/server.crt"), "libmpv.so",
                                          "libmpv.so.2", "libmpv.so.1"}));
        const MpvApi &api = MpvLoader::load(candidates);
        QVERIFY(MpvLoader::isLoaded());
        // The first candidate cannot load, so the name reported must be one of the three after it.
        QVERIFY(MpvLoader::loadedFrom().startsWith(QStringLiteral("libmpv.so")));
        QVERIFY(api.client_api_version() >= MPV_MAKE_VERSION(2, 0));
    }

    // The loading page keeps drawing while libmpv loads: the UI thread serves its events
    // meanwhile, and the registry is filled only once the library is there.
    // libmpv loads on a worker while the registry fills; the start is ready only once both are done.
    void mediaEngineLoadsOffTheUiThread()
    {
        // This flag and the next are written on the worker and read on the UI thread, hence
        // atomic. The counters below need no such care, as only this thread touches them.
        std::atomic<QThread *> loadedOn{nullptr};
        std::atomic<bool> loaded{false};
        int ticksDuringLoad = 0;
        bool registryRanDuringLoad = false;
        bool loadedWhenReady = false;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // Counts only ticks that fall between the start and the end of the load. A blocked UI
            // thread would deliver none in that time.
            if (loadedOn && !loaded)
                ++ticksDuringLoad;
        });
        tick.start();
        Bootstrap bootstrap(stepsWith(
            [&] {
                loadedOn = QThread::currentThread();
                // Long enough for a timer of 1 ms to fire many times and for the registry step to
                // begin while the load is still under way.
                QThread::msleep(100);
                loaded = true;
            },
            [&]() -> QCoro::Task<> {
                // True only if the registry step is entered before the load has finished; a start
                // that ran the steps one after the other would leave it false.
                registryRanDuringLoad = !loaded;
                co_return;
            }));
        // Overwritten on each change, so after the start it tells whether the load was done at the
        // last one, the change to Ready.
        QObject::connect(&bootstrap, &Bootstrap::stateChanged, [&] { loadedWhenReady = loaded; });
        QCoro::waitFor(bootstrap.start());
        QCOMPARE(bootstrap.state(), Bootstrap::Ready);
        QVERIFY(loadedOn.load() && loadedOn.load() != QThread::currentThread());
        QVERIFY(registryRanDuringLoad);
        QVERIFY(loadedWhenReady);
        QVERIFY(ticksDuringLoad > 0);
    }

    void locatorFailureShowsErrorAndNothingRetries()
    {
        int calls = 0;
        Bootstrap bootstrap(stepsWith({}, [&calls]() -> QCoro::Task<> {
            ++calls;
            // Makes the step suspend first, so its exception arrives through a resumed coroutine
            // and not straight from the call.
            co_await QCoro::sleepFor(10ms);
            throw std::runtime_error("secret store unavailable");
        }));
        QCoro::waitFor(bootstrap.start());
        // A second start() after a failure must return without running the step again, which the
        // count of 1 proves.
        QCoro::waitFor(bootstrap.start());
        QCOMPARE(calls, 1);
        QCOMPARE(bootstrap.state(), Bootstrap::Failed);
        QCOMPARE(bootstrap.errorText(), QStringLiteral("secret store unavailable"));
    }

    void startFinishingAfterTheViewHasGoneChangesNothing()
    {
        // Held by a plain pointer so that it can be deleted while its start is still sleeping.
        auto *bootstrap = new Bootstrap(stepsWith({}, []() -> QCoro::Task<> { co_await QCoro::sleepFor(50ms); }));
        bool finished = false;
        // Both values are parameters, not captures. The lambda object is destroyed at the end of
        // this statement while its coroutine is still suspended; parameters live on in the
        // coroutine's frame, whereas captures would dangle. The reference stays good because the
        // slot waits for the flag before it returns.
        [](Bootstrap *b, bool &done) -> QCoro::Task<> {
            co_await b->start();
            done = true;
        }(bootstrap, finished);
        // The start is inside its 50 ms sleep at this point, so it resumes with the object already
        // gone and must still run to its end.
        delete bootstrap;
        QTRY_VERIFY(finished);
    }

    void windowShowsLoadingThenErrorPage()
    {
        // The installed libmpv cannot be hidden from the loader, so the names are injected:
        // only the variable's file, which is no library.
        qputenv("LIBMPV_LIBRARY_PATH", VELMORA_TEST_CERT_DIR "/server.crt");
        const QStringList candidates = MpvLoader::defaultCandidates().mid(0, 1);
        qunsetenv("LIBMPV_LIBRARY_PATH");
        // The failure sits in the registry step behind a wait of 400 ms, which keeps the state at
        // Loading while the first page is found, grabbed and measured.
        Bootstrap bootstrap(stepsWith({}, [candidates]() -> QCoro::Task<> {
            co_await QCoro::sleepFor(400ms);
            MpvLoader::load(candidates);
        }));
        // Declared after bootstrap, so it is destroyed first and no QML object outlives the
        // Bootstrap it was given.
        QQmlApplicationEngine engine;
        QQuickWindow *window = createAppWindow(engine, &bootstrap);
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(1280, 720));
        // Narrower than this the header could not hold its controls whole.
        QCOMPARE(window->minimumSize(), QSize(500, 400));
        QCOMPARE(window->title(), QStringLiteral("Velmora"));
        QCOMPARE(window->color(), QColor::fromRgba(VelmoraColors::windowColor));

        QTRY_VERIFY(findItem(window, "loadingWidget"));
        QCOMPARE(bootstrap.state(), Bootstrap::Loading);
        // Leaves time for the page to be drawn before the grab.
        QTest::qWait(50);
        const QImage loading = window->grabWindow();
        // With this variable set, the grabs are also written to that folder for a look by eye; the
        // result of the test does not depend on it.
        if (qEnvironmentVariableIsSet("VELMORA_TEST_GRAB_DIR"))
            loading.save(qEnvironmentVariable("VELMORA_TEST_GRAB_DIR") + "/loading.png");
        // A point near the corner lies outside the centred content, so it shows the plain window
        // colour.
        QVERIFY2(sameColour(loading.pixelColor(20, 20), VelmoraColors::windowColor),
                 qPrintable(loading.pixelColor(20, 20).name()));
        QVERIFY(brightPixels(loading) > 500); // the white circle

        QTRY_COMPARE_WITH_TIMEOUT(bootstrap.state(), Bootstrap::Failed, 5000);
        QTRY_VERIFY(findItem(window, "errorPage"));
        // The error page must replace the loading page, not lie on top of it.
        QVERIFY(!findItem(window, "loadingWidget"));
        auto *text = findItem(window, "errorText");
        QVERIFY(text->property("value").toString().startsWith(QStringLiteral("خطا در اجرای برنامه:\n")));
        QTest::qWait(100);
        const QImage error = window->grabWindow();
        QVERIFY2(sameColour(error.pixelColor(20, 20), VelmoraColors::windowColor),
                 qPrintable(error.pixelColor(20, 20).name()));
        QVERIFY(brightPixels(error) > 200); // the white message
        if (qEnvironmentVariableIsSet("VELMORA_TEST_GRAB_DIR")) {
            error.save(qEnvironmentVariable("VELMORA_TEST_GRAB_DIR") + "/error.png");
        }
    }

    void successfulStartShowsTheApplicationFrame()
    {
        Bootstrap bootstrap(stepsWith({}));
        QQmlApplicationEngine engine;
        QQuickWindow *window = createAppWindow(engine, &bootstrap);
        QVERIFY(window);
        QTRY_COMPARE(bootstrap.state(), Bootstrap::Ready);
        QTRY_VERIFY(findItem(window, "pageFrame"));
        // The application view is made in slices; the loading page stays until it is whole.
        QTRY_VERIFY_WITH_TIMEOUT(!findItem(window, "loadingWidget"), 10000);
        QTest::qWait(100);
        const QImage frame = window->grabWindow();
        // The middle of a window of 1280 by 720. The application frame paints its own background
        // there, unlike the two start pages, which show the window colour.
        QVERIFY2(sameColour(frame.pixelColor(640, 360), VelmoraColors::backgroundColor),
                 qPrintable(frame.pixelColor(640, 360).name()));
        QVERIFY(window->isVisible());
    }

    // What QML reads as a singleton is the object the C++ side holds: a type QML could build
    // by itself would hand the pages a second object that holds none of the state.
    void qmlSingletonsAreTheHeldObjects_data()
    {
        // The column carries an index into the table, so the struct need not be registered as a
        // meta type.
        QTest::addColumn<int>("at");
        for (int at = 0; at < int(std::size(heldSingletons)); ++at)
            QTest::newRow(heldSingletons[at].expression) << at;
    }
    void qmlSingletonsAreTheHeldObjects()
    {
        QFETCH(int, at);
        // The order of these locals matters: the engine goes first, then the override, and the
        // registry last, so nothing refers to a registry that has been destroyed.
        Locator registry;
        // Needed by the Downloads.manager row, which would otherwise find no object to compare.
        registry.downloadManagerBloc = std::make_unique<DownloadManagerBloc>(DownloadManagerCalls{});
        LocatorOverride use(registry);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // For the Theme row this builds an object whose property seen is bound to Theme, so the
        // property holds whatever object QML resolves the name to.
        component.setData("import QtQml\nimport Velmora\nQtObject { property QtObject seen: "
                              + QByteArray(heldSingletons[at].expression) + " }",
                          QUrl(QStringLiteral("qrc:/singleton-check.qml")));
        // Null when the source does not compile or an import fails; the message below then carries
        // the QML error.
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        QObject *held = heldSingletons[at].held();
        QVERIFY(held);
        QCOMPARE(probe->property("seen").value<QObject *>(), held);
    }

    void secondStartHandsItsLinkToTheRunningOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velmora.sock"));
        SingleInstance first(path);
        QVERIFY(first.claim(QString()));
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        SingleInstance second(path);
        // False means another instance holds the path and has been handed the text. The Persian
        // digits check that text outside ASCII arrives unchanged.
        QVERIFY(!second.claim(QStringLiteral("velmora://payment?status=ok&id=۱۲")));
        // The message is delivered through the event loop, so it has to be waited for even though
        // claim() has returned.
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.first().first().toString(), QStringLiteral("velmora://payment?status=ok&id=۱۲"));
    }

    // A second start brings the first window back: shown when minimised or hidden (a
    // maximised one staying maximised), raised and active.
    void secondStartBringsTheWindowBack_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("minimised") << QStringLiteral("minimised") << int(Qt::WindowNoState);
        // Both words are searched for below, so this row takes both branches: it is maximised
        // first and then minimised.
        QTest::newRow("minimised from maximised") << QStringLiteral("maximised, minimised") << int(Qt::WindowMaximized);
        QTest::newRow("hidden") << QStringLiteral("hidden") << int(Qt::WindowNoState);
    }
    void secondStartBringsTheWindowBack()
    {
        QFETCH(QString, before);
        QFETCH(int, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velmora.sock"));
        SingleInstance first(path);
        QVERIFY(first.claim(QString()));
        Bootstrap bootstrap(stepsWith({}));
        QQmlApplicationEngine engine;
        QQuickWindow *window = createAppWindow(engine, &bootstrap);
        QVERIFY(window);
        showOnSecondStart(&first, window);
        QTRY_VERIFY(window->isExposed());
        if (before.contains(QLatin1String("maximised")))
            window->setWindowStates(Qt::WindowMaximized);
        // Adds the flag to the present states. Setting Minimized alone would drop Maximized, and
        // the return to a maximised window could not be tested.
        if (before.contains(QLatin1String("minimised")))
            window->setWindowStates(window->windowStates() | Qt::WindowMinimized);
        if (before == QLatin1String("hidden"))
            window->hide();
        // Gives the window manager time to apply the states before the second start asks for the
        // window.
        QTest::qWait(100);

        SingleInstance second(path);
        QVERIFY(!second.claim(QStringLiteral("velmora://payment?status=ok")));
        QTRY_VERIFY(window->isVisible());
        // Compares the whole set of states, so the minimised flag must have gone and the maximised
        // one must be there only in its own row.
        QTRY_COMPARE(int(window->windowStates()), after);
        QTRY_VERIFY(window->isActive());
    }

    // The window asks the X11 window manager for the dark title bar.
    void theWindowAsksForADarkTitleBar()
    {
        // The property read below exists only on X11, so other platforms skip the test.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("not on X11");
        Bootstrap bootstrap(stepsWith({}));
        QQmlApplicationEngine engine;
        QQuickWindow *window = createAppWindow(engine, &bootstrap);
        QVERIFY(window);
        QTRY_VERIFY(window->isExposed());
        QProcess xprop;
        // Reads the property back through a separate program, which shows that it reached the X
        // server. Where xprop is missing, the wait below fails.
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_GTK_THEME_VARIANT")});
        QVERIFY(xprop.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(xprop.readAllStandardOutput()).trimmed(),
                 QStringLiteral("_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\""));
    }

    // Without XDG_RUNTIME_DIR the socket lives in an owner-only folder of the user's, never
    // under a fixed name in the shared temporary folder.
    void socketWithoutRuntimeFolderIsPrivate()
    {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const QString path = SingleInstance::defaultSocketPath();
        // Put back before the first assertion, so a failure here does not change the environment
        // of later tests.
        qputenv("XDG_RUNTIME_DIR", runtime);
        QVERIFY2(!path.startsWith(QDir::tempPath() + QLatin1Char('/')), qPrintable(path));
        const QFileInfo folder(QFileInfo(path).absolutePath());
        QVERIFY(folder.isDir());
        // Qt reports the current user's rights next to the owner's. With the user bits masked out,
        // exactly read, write and execute for the owner must remain, which is mode 0700; a bit for
        // group or others fails the test.
        QCOMPARE(folder.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        SingleInstance instance(path);
        QVERIFY(instance.claim(QString()));
        QCOMPARE(SingleInstance::defaultSocketPath(),
                 QString::fromLocal8Bit(runtime) + QStringLiteral("/velmora.sock"));
    }

    void staleSocketIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velmora.sock"));
        {
            // Destroyed at the end of this block, so the next claim meets a path that was used
            // before but has no living owner.
            SingleInstance gone(path);
            QVERIFY(gone.claim(QString()));
        }
        SingleInstance next(path);
        QVERIFY(next.claim(QString()));
    }

    void googleSignInIsMadeOnce()
    {
        QOAuth2AuthorizationCodeFlow *a = GoogleAuthConfig::signIn();
        QOAuth2AuthorizationCodeFlow *b = GoogleAuthConfig::signIn();
        QCOMPARE(a, b);
        // Counts configurations for the whole process, so two calls to signIn() must still leave
        // it at 1.
        QCOMPARE(GoogleAuthConfig::configureCount(), 1);
        QCOMPARE(a->scope(), QStringLiteral("openid profile email"));
        QCOMPARE(GoogleAuthConfig::redirectPort, quint16(8000));
    }
};

int main(int argc, char **argv)
{
    // Called before the application object is made, because some Qt settings take effect only if
    // they are set by then.
    prepareApplication();
    QGuiApplication app(argc, argv);
    TestAppFrame test;
    return QmlWarnings::exec(&test, argc, argv);
}

#include "test_app_frame.moc"
