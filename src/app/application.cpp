#include "app/application.h"

#include "config/app_settings.h"
#include "config/fonts.h"
#include "app/bootstrap.h"
#include "app/qt_texts.h"
#include "app/routes.h"
#include "core/image_network_access_manager.h"
#include "app/window_chrome.h"
#include "platform/mpv_loader.h"
#include "platform/mpv_player.h"
#include "platform/mpv_window_warm_up.h"
#include "platform/single_instance.h"
#include "app/locator.h"
#include "utils/start_trace.h"
#include "utils/deep_link_handler.h"
#include "utils/message_handler.h"

#include <QGuiApplication>
#include <QPointer>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <clocale>
#include <malloc.h>

// Pictures (decoded posters and, under a software renderer, their textures: 100 KB and up)
// get mappings of their own that go back to the system when freed. By default glibc raises that
// threshold to the largest block freed so far, after which every picture lands in the heap
// arenas, and a scrolled grid leaves them full of holes that are never returned. Set once the
// window has drawn: the first frame's own large blocks would pay for fresh pages each time.
void keepPicturesOutOfTheHeap() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

void prepareApplication()
{
    QGuiApplication::setApplicationName(QStringLiteral("velmora"));
    QGuiApplication::setOrganizationName(QString());
    QGuiApplication::setApplicationVersion(AppSettings::versionText());
    QGuiApplication::setDesktopFileName(QStringLiteral("com.velmora.app"));
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // File dialogs are the desktop's own, through its portal, where the session has one (the
    // theme falls back to Qt's own dialog without it); a theme the user chose stands.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME"))
        qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
    // Qt Quick sizes its texture atlas by the window (2048 x 1024 at the start size, 8 MB held
    // whole from the first small picture on, in main memory under a software renderer). The
    // posters are drawn by the poster frame's shader, which takes its textures out of the atlas
    // into textures of their own, so the atlas holds little more than the icons; a picture
    // that no longer fits gets a texture of its own, as those posters do anyway.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "1024");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
}

// Compiles the views every start shows, on the engine's loader thread while the services
// start, so the loading page keeps drawing and the splash and home pages are made at once.
// The components stay with the engine: the compiled types stay cached with them.
void warmFirstViews(QQmlEngine &engine)
{
    for (const char *view : {"app/VelmoraApp.qml", "screen/splash/SplashScreen.qml", "screen/main/MainScreen.qml",
                             "screen/home/HomeScreen.qml"})
        new QQmlComponent(&engine, Routes::modulePage(view), QQmlComponent::Asynchronous, &engine);
}

// The first page from which a film can be played maps libmpv and draws the video engine once
// out of sight, so the first file played (a downloaded one opens at once) waits for neither.
// Both wait for a pause in the window's frames (the page's entry and loading): while libmpv
// maps, the loader's lock holds up any thread that starts a thread or loads a plugin, and its
// first picture can hold the render thread for a frame or more on a software renderer.
void warmUpWhenIdle(QQuickWindow *window)
{
    constexpr int quietMs = 500;
    // A window that never stops drawing still gets its warm-up by then.
    constexpr int longestWaitMs = 30000;
    auto *quiet = new QTimer(window);
    quiet->setSingleShot(true);
    quiet->setInterval(quietMs);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, quiet,
        [quiet, waited] {
            if (waited.elapsed() < longestWaitMs)
                quiet->start();
        },
        Qt::QueuedConnection);
    QObject::connect(quiet, &QTimer::timeout, window, [window, quiet] {
        quiet->deleteLater();
        QPointer<QQuickWindow> guard(window);
        MpvLoader::loadInBackground(window, [guard] {
            // A page that plays already made its own player.
            if (guard && MpvLoader::isLoaded() && MpvCore::liveCount() == 0)
                MpvWindowWarmUp::start(guard);
        });
    });
    quiet->start();
}

void scheduleVideoWarmUp(QQuickWindow *window, Bootstrap *bootstrap)
{
    QPointer<QQuickWindow> guard(window);
    QObject::connect(bootstrap, &Bootstrap::stateChanged, window, [guard, bootstrap] {
        if (!guard || bootstrap->state() != Bootstrap::Ready)
            return;
        Router *router = &locator().router();
        auto watch = std::make_shared<QMetaObject::Connection>();
        *watch = QObject::connect(router, &Router::changed, guard, [guard, router, watch] {
            const QString location = router->location();
            if (location != QLatin1String("/post-details") && location != QLatin1String("/download-manager"))
                return;
            QObject::disconnect(*watch);
            // The home page never maps libmpv.
            warmUpWhenIdle(guard);
        });
    });
}

QQuickWindow *createAppWindow(QQmlApplicationEngine &engine, Bootstrap *bootstrap)
{
    static const bool styled = [] {
        registerVelmoraFonts();
        QQuickStyle::setStyle(QStringLiteral("VelmoraStyle"));
        QQuickStyle::setFallbackStyle(QStringLiteral("Basic"));
        return true;
    }();
    Q_UNUSED(styled);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    installImageNetworkAccess(engine);
    engine.setInitialProperties({{QStringLiteral("bootstrap"), QVariant::fromValue(bootstrap)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/app/AppWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return nullptr;

    QPointer<QQuickWindow> guard(window);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { StartTrace::mark("first-frame"); },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    QObject::connect(
        window, &QQuickWindow::frameSwapped, bootstrap,
        [guard, bootstrap] {
            keepPicturesOutOfTheHeap();
            ensureDesktopWindowVisible(guard);
            bootstrap->start();
        },
        Qt::SingleShotConnection);
    QObject::connect(bootstrap, &Bootstrap::stateChanged, window, [guard, bootstrap] {
        if (!guard || bootstrap->state() != Bootstrap::Ready)
            return;
        QObject::connect(
            guard, &QQuickWindow::frameSwapped, guard, [guard] { ensureDesktopWindowVisible(guard); },
            Qt::SingleShotConnection);
    });
    initDesktopWindow(window);
    warmFirstViews(engine);
    return window;
}

void showOnSecondStart(SingleInstance *instance, QQuickWindow *window)
{
    QPointer<QQuickWindow> guard(window);
    QObject::connect(instance, &SingleInstance::messageReceived, window,
                     [guard](const QString &) { ensureDesktopWindowVisible(guard); });
}

int runVelmora(int argc, char **argv, const StartHooks &hooks)
{
    StartTrace::mark("main");
    MessageHandler::install();
    prepareApplication();
    QGuiApplication app(argc, argv);
    StartTrace::mark("application");
    QtTexts::installPersian(&app);
    // The services go after the engine and its pages, before the application.
    LocatorLifetime registry;
    // libmpv refuses to start under a non-C numeric locale, which Qt takes from the environment.
    std::setlocale(LC_NUMERIC, "C");
    // The video item draws through OpenGL; the headless platform keeps its software graph.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    const QStringList args = QGuiApplication::arguments();
    const QString link = DeepLinkHandler::launchLink(args);
    SingleInstance instance;
    if (!instance.claim(link))
        return 0;
    DeepLinkHandler::instance().setLinkSource(link, &instance);
    // libmpv's check runs in a process of its own while Qt starts and the window is made: the
    // start waits for its verdict once the registry is filled, and by then it has come.
    MpvLoader::startCheck();

    Bootstrap bootstrap;
    QQmlApplicationEngine engine;
    QQuickWindow *window = createAppWindow(engine, &bootstrap);
    if (!window)
        return 1;
    StartTrace::mark("window");
    showOnSecondStart(&instance, window);

    scheduleVideoWarmUp(window, &bootstrap);
    if (hooks.windowLoaded)
        hooks.windowLoaded(window, bootstrap);
    return app.exec();
}
