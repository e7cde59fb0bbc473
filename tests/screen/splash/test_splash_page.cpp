// The splash page in the real window: it reaches "/main" when the start-up calls succeed,
// and shows the offline dialog, whose downloads button leads to "/download-manager", when
// they fail.
#include "support/quick_find.h"
#include "app/application.h"
#include "app/bootstrap.h"
#include "core/router.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "app/service_locator.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(VelmoraStylePlugin)

namespace {
template <class T>
QCoro::Task<DataState<T>> answer(bool ok)
{
    if (ok)
        co_return DataSuccess<T>(T{});
    co_return DataError<T>(QStringLiteral("خطایی رخ داده است"));
}

SplashCalls services(bool ok)
{
    SplashCalls s;
    s.getStartupData = [ok] { return answer<StartupData>(ok); };
    s.getBaseUrl = [ok] { return answer<NoData>(ok); };
    s.refreshUserData = []() -> QCoro::Task<bool> { co_return true; };
    s.getDepartments = [ok] { return answer<QList<Department>>(ok); };
    s.getHomeSections = [ok] { return answer<QList<HomeSection>>(ok); };
    s.getSearchTaxonomies = [ok] { return answer<NoData>(ok); };
    s.isLoggedIn = [] { return false; };
    return s;
}

} // namespace

class TestSplashPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        if (ok) {
            QTRY_COMPARE(router.location(), QStringLiteral("/main"));
            return;
        }
        QTRY_VERIFY(findIn(window->contentItem(), "splashOfflineDialog"));
        QQuickItem *dialog = findIn(window->contentItem(), "splashOfflineDialog");
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(router.location(), QStringLiteral("/splash"));
        QVERIFY(findIn(window->contentItem(), "splashVersion")->isVisible());

        QQuickItem *downloads = findIn(window->contentItem(), "offlineDownloadsButton");
        QVERIFY(downloads);
        QVERIFY(QMetaObject::invokeMethod(downloads, "clicked"));
        QTRY_COMPARE(router.location(), QStringLiteral("/download-manager"));
        QVERIFY(!registry.downloadManagerBloc->isClosed());
    }
};

int main(int argc, char **argv)
{
    prepareApplication();
    QGuiApplication app(argc, argv);
    TestSplashPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_splash_page.moc"
