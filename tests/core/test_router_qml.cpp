/*
 * Drives the router through real QML windows and checks that the pages on screen and the live
 * controllers follow its navigation. The first three tests build a Router over counting routes,
 * start it, and then hand it to a Scene, whose stack is searched by object name;
 * CountingBloc::live is the shared count that shows whether controllers came and went with their
 * pages. The last test loads the application's own root view and takes the router from a Locator
 * put in force for its scope. Page changes may finish later than the call that asked for them, so
 * most checks after navigation retry until they hold.
 */
#include "support/quick_find.h"
#include "counting_bloc.h"

#include "config/color.h"
#include "app/routes.h"
#include "app/locator.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in statically, so this reference keeps its plugin in the binary;
// without it the imports of the module would not resolve.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {
QUrl testQml(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(VELMORA_TEST_QML_DIR "/") + QLatin1String(name));
}

QQuickItem *currentPage(QQuickItem *stack)
{
    // A null stack gives a null page, and so does a stack whose current item is not set.
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

QString labelOf(QQuickItem *page)
{
    QQuickItem *label = findIn(page, QStringLiteral("stateLabel"));
    // A page without the label gives an empty string, so a retried comparison with "count 1" goes
    // on waiting until the label is there.
    return label ? label->property("text").toString() : QString();
}

struct Scene
{
    QQuickView view;
    // The router is held as a plain pointer and stays owned by the test. The tests declare it
    // before the scene, so the view is destroyed first and its bindings never outlive the router.
    explicit Scene(QObject *router)
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties are applied while the root object is created, so they have to be
        // given before setSource(); set later, the first bindings would run without a router.
        view.setInitialProperties({{QStringLiteral("router"), QVariant::fromValue(router)}});
        view.setSource(testQml("RouterScene.qml"));
        view.show();
    }
    QQuickItem *stack() { return findIn(view.rootObject(), QStringLiteral("stack")); }
};
} // namespace

class TestRouterQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before the first Qt Quick Controls type is loaded, hence once
    // ahead of the tests.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    // The counter is static and outlives a test, so it is zeroed to let the tests compare absolute
    // numbers.
    void init() { CountingBloc::live = 0; }

    void oneLiveControllerPerOpenPage()
    {
        Router router(countingRoutes(testQml("CountedPage.qml"), Routes::modulePage("core/ShellFrame.qml"), nullptr));
        router.start();
        Scene scene(&router);
        QCOMPARE(scene.view.status(), QQuickView::Ready);
        QTRY_COMPARE(currentPage(scene.stack())->objectName(), QStringLiteral("countedPage"));
        // Repeating the opening exposes a controller that survives its page: one left over from
        // the first round would make the count 2 in the second instead of 1.
        for (int opening = 0; opening < 20; ++opening) {
            router.open(QStringLiteral("/player"));
            QTRY_COMPARE(CountingBloc::live, 1);
            // The page reads the controller's state and its event reached the controller.
            QTRY_COMPARE(labelOf(currentPage(scene.stack())), QStringLiteral("count 1"));
            router.pop();
            QTRY_COMPARE(CountingBloc::live, 0);
            // Only the start page is left on the stack, so the next round begins from the same
            // place.
            QTRY_COMPARE(scene.stack()->property("depth").toInt(), 1);
        }
    }

    void shellPagesLiveInsideTheShell()
    {
        Router router(countingRoutes(testQml("CountedPage.qml"), Routes::modulePage("core/ShellFrame.qml"), nullptr));
        router.start();
        Scene scene(&router);
        router.go(QStringLiteral("/list"));
        QTRY_COMPARE(currentPage(scene.stack())->objectName(), QStringLiteral("shellFrame"));
        QQuickItem *shellStack = findIn(currentPage(scene.stack()), QStringLiteral("shellNavigator"));
        // The shell has a stack of its own nested in the outer one; the checks below need it, so
        // the test stops here if it is not found.
        QVERIFY(shellStack);
        QTRY_COMPARE(labelOf(currentPage(shellStack)), QStringLiteral("count 1"));
        QCOMPARE(CountingBloc::live, 1);
        router.open(QStringLiteral("/details"));
        // The details page goes on top of the list inside the shell's stack. The list stays
        // beneath it with its controller, which is why two are alive.
        QTRY_COMPARE(shellStack->property("depth").toInt(), 2);
        QCOMPARE(CountingBloc::live, 2);
        router.pop();
        QTRY_COMPARE(CountingBloc::live, 1);
        // Leaving the shell takes its pages and their controllers with it.
        router.go(QStringLiteral("/player"));
        // The count is 1 both before and after this move, the list's controller giving way to the
        // player's, so it is the vanished shell frame below that shows the switch happened.
        QTRY_COMPARE(CountingBloc::live, 1);
        QTRY_VERIFY(!findIn(scene.view.rootObject(), QStringLiteral("shellFrame")));
        router.go(QStringLiteral("/start"));
        QTRY_COMPARE(CountingBloc::live, 0);
    }

    void qmlAwaitsThePushedPage()
    {
        Router router(countingRoutes(testQml("CountedPage.qml"), Routes::modulePage("core/ShellFrame.qml"), nullptr));
        router.start();
        Scene scene(&router);
        // Parameters of an untyped QML function are QVariants, so the argument must be passed as
        // one for the call to match.
        QMetaObject::invokeMethod(scene.view.rootObject(), "pushAndRemember",
                                  Q_ARG(QVariant, QStringLiteral("/player")));
        QTRY_COMPARE(CountingBloc::live, 1);
        // The push is still pending: the result keeps its initial text until pop() hands a value
        // back.
        QCOMPARE(scene.view.rootObject()->property("lastResult").toString(), QStringLiteral("none"));
        router.pop(QStringLiteral("chosen"));
        QTRY_COMPARE(scene.view.rootObject()->property("lastResult").toString(), QStringLiteral("chosen"));
    }

    void theApplicationViewStartsOnTheSplash()
    {
        // The registry and its override are declared before the view and so are destroyed after
        // it, which keeps the router available while the QML is torn down.
        Locator registry;
        LocatorOverride scope(registry);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/app/VelmoraApp.qml")));
        view.resize(640, 400);
        view.show();
        QCOMPARE(view.status(), QQuickView::Ready);
        QQuickItem *root = findIn(view.rootObject(), QStringLiteral("rootNavigator"));
        QVERIFY(findIn(view.rootObject(), QStringLiteral("pageFrame")));
        QTRY_VERIFY(currentPage(root));
        QCOMPARE(currentPage(root)->objectName(), QStringLiteral("blankPage"));
        QCOMPARE(registry.router().location(), QStringLiteral("/splash"));
        registry.router().go(QStringLiteral("/main"));
        QTRY_COMPARE(currentPage(root)->objectName(), QStringLiteral("mainScreen"));
        QQuickItem *home = currentPage(findIn(currentPage(root), QStringLiteral("shellNavigator")));
        QVERIFY(home);
        QCOMPARE(home->objectName(), QStringLiteral("homeScreen"));
        // fromRgba() keeps the alpha byte of the constant, where the QColor constructor taking a
        // QRgb would ignore it and make the colour opaque.
        QCOMPARE(home->property("color").value<QColor>(), QColor::fromRgba(VelmoraColors::desktopBgColor));
        // A page still to come shows its placeholder.
        registry.router().go(QStringLiteral("/profile"));
        // The shell's stack is looked up afresh after the navigation, and the wait that follows is
        // on the page inside it.
        QQuickItem *shellNavigator = findIn(currentPage(root), QStringLiteral("shellNavigator"));
        QTRY_COMPARE(currentPage(shellNavigator)->objectName(), QStringLiteral("mainPlaceholderPage"));
        QQuickItem *placeholder = currentPage(shellNavigator);
        QCOMPARE(placeholder->property("title").toString(), QStringLiteral("حساب کاربری"));
        QQuickItem *title = findIn(placeholder, QStringLiteral("placeholderTitle"));
        QCOMPARE(title->property("color").value<QColor>(), QColor::fromRgba(VelmoraColors::desktopMutedColor));
        QCOMPARE(title->property("font").value<QFont>().pixelSize(), 16);
        QCOMPARE(title->property("font").value<QFont>().weight(), QFont::Medium);
        QCOMPARE(placeholder->property("color").value<QColor>(), QColor::fromRgba(VelmoraColors::desktopBgColor));
    }
};

QTEST_MAIN(TestRouterQml)
#include "test_router_qml.moc"
