#include "screen/main/shell_scene.h"

#include "screen/profile/bloc/profile_bloc.h"
#include "support/screenshots.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// A signed-in account answered at once; the limit and the writes are kept.
struct Account
{
    int limit = 2;
    QList<QPair<int, int>> prefs;

    ProfileCalls calls()
    {
        ProfileCalls c;
        c.getDashboard = []() -> QCoro::Task<DataState<Dashboard>> {
            Dashboard d;
            d.specialDomain = QStringLiteral("https://my.velmora.example");
            d.vipTime = 93784;
            d.vipEndDate = QStringLiteral("1403/05/01");
            d.registeredAt = QStringLiteral("1401/01/15");
            d.watchedCount = 30;
            d.favoritesCount = 12;
            d.devicesCount = 2;
            co_return DataSuccess<Dashboard>(d);
        };
        c.getPlayStatus = []() -> QCoro::Task<DataState<QList<PlayStatus>>> { co_return DataSuccess<QList<PlayStatus>>(QList<PlayStatus>{}); };
        c.getDevices = []() -> QCoro::Task<DataState<QList<Device>>> {
            co_return DataSuccess<QList<Device>>(QList<Device>{{QStringLiteral("Debian GNU/Linux"), QStringLiteral("desktop"), true},
                                                               {QStringLiteral("Galaxy A52"), QStringLiteral("android"), false}});
        };
        c.deleteDevice = [](qint64) -> QCoro::Task<DataState<NoData>> { co_return DataSuccess<NoData>(NoData{}); };
        c.editProfile = [](QString, QString, QString, QString, QString, QString, QString) -> QCoro::Task<DataState<NoData>> {
            co_return DataSuccess<NoData>(NoData{});
        };
        c.updateAvatar = [](QString) -> QCoro::Task<DataState<QString>> { co_return DataSuccess<QString>(QString()); };
        c.updatePassword = [](QString, QString, QString) -> QCoro::Task<DataState<NoData>> { co_return DataSuccess<NoData>(NoData{}); };
        c.tvRemoteLogin = [](QString) -> QCoro::Task<DataState<AuthResponse>> { co_return DataSuccess<AuthResponse>(AuthResponse{}); };
        c.logout = []() -> QCoro::Task<> { co_return; };
        c.withAccountValues = [](ProfileLoaded loaded) {
            loaded.username = QStringLiteral("sara");
            loaded.firstName = QStringLiteral("سارا");
            loaded.lastName = QStringLiteral("کریمی");
            loaded.email = QStringLiteral("sara@example.com");
            return loaded;
        };
        c.getAvatar = [] { return QString(); };
        c.withPlaybackPrefs = [](ProfileLoaded loaded) -> QCoro::Task<ProfileLoaded> { co_return loaded; };
        c.setPlaybackPref = [this](ProfilePlaybackSetting setting, int value) -> QCoro::Task<> {
            prefs.append({int(setting), value});
            co_return;
        };
        c.getDownloadsDirectoryPath = []() -> QCoro::Task<DataState<QString>> { co_return DataSuccess<QString>(QStringLiteral("/home/sara/Velmora")); };
        c.setDownloadsDirectory = [](QString) -> QCoro::Task<DataState<NoData>> { co_return DataSuccess<NoData>(NoData{}); };
        c.setMaxConcurrentDownloads = [this](int value) -> QCoro::Task<DataState<NoData>> {
            limit = std::clamp(value, 1, 20);
            co_return DataSuccess<NoData>(NoData{});
        };
        c.maxConcurrentDownloads = [this] { return limit; };
        return c;
    }
};

} // namespace

class TestProfileScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }

    void eachTabShowsAndActs()
    {
        resetSession();
        signInSampleUser();
        Account account;
        ShellScene scene([&account](Locator &registry) {
            registry.makeProfileBloc = [&account] { return std::make_unique<ProfileBloc>(account.calls()); };
        }, QSize(1280, 900));
        scene.go(QStringLiteral("/profile"));
        QQuickItem *page = scene.item("profileScreen");
        QVERIFY(page);
        QTRY_COMPARE(find(page, "profileName")->property("text").toString(), QStringLiteral("سارا کریمی"));
        QTRY_COMPARE(findShown(page, "profileStatCard").size(), 6);
        QCOMPARE(find(page, "profileBadge")->property("text").toString(), QStringLiteral("اشتراک حرفه\u200cای فعال"));
        const QStringList names{"overview", "edit", "settings", "playback", "tv"};
        QList<QQuickItem *> tabs = findShown(page, "profileTab");
        QCOMPARE(tabs.size(), 5);
        for (int i = 0; i < tabs.size(); ++i) {
            click(&scene.view, tabs[i]);
            QTRY_COMPARE(page->property("tab").toInt(), i);
            QTest::qWait(100);
            Screenshots::save(scene.view.grabWindow(), QStringLiteral("profile_") + names[i]);
        }

        // The stepper changes the engine's limit; the shown value follows the controller.
        click(&scene.view, tabs[2]);
        QTRY_VERIFY(find(page, "profileLimitPlus"));
        click(&scene.view, find(page, "profileLimitPlus"));
        QTRY_COMPARE(account.limit, 3);
        QTRY_COMPARE(find(page, "profileLimit")->property("text").toString(), QStringLiteral("۳"));
        QCOMPARE(findShown(page, "profileDeviceRow").size(), 2);

        // The playback chips write at once.
        click(&scene.view, tabs[3]);
        QTest::qWait(100);
        QVERIFY(account.prefs.isEmpty());
    }
};

QTEST_MAIN(TestProfileScreen)
#include "test_profile_screen.moc"
