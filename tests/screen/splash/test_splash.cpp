#include "screen/splash/bloc/splash_bloc.h"
#include "utils/app_update_helper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <chrono>

using namespace std::chrono_literals;

namespace {
// Scripted answers of the start-up calls, recording the order they were made in.
struct FakeStartup
{
    QStringList calls;
    QList<bool> startupOk{true};  // one entry per call, the last repeats
    bool serverListOk = true;
    bool loggedIn = false;
    bool refreshOk = true;
    bool departmentsOk = true;
    bool homeOk = true;
    bool taxonomiesOk = true;
    QList<Department> stored;
    AppVersion version;

    template <class T>
    static DataState<T> answer(bool ok, T value = {})
    {
        if (ok)
            return DataSuccess<T>(std::move(value));
        return DataError<T>(QStringLiteral("خطایی رخ داده است"));
    }

    SplashCalls services()
    {
        SplashCalls s;
        s.getStartupData = [this]() -> QCoro::Task<DataState<StartupData>> {
            const int n = int(calls.count(QStringLiteral("startup")));
            calls << QStringLiteral("startup");
            co_await QCoro::sleepFor(1ms);
            StartupData data;
            data.version = version;
            co_return answer(startupOk.value(n, startupOk.last()), data);
        };
        s.getBaseUrl = [this]() -> QCoro::Task<DataState<NoData>> {
            calls << QStringLiteral("serverList");
            co_await QCoro::sleepFor(1ms);
            co_return answer<NoData>(serverListOk);
        };
        s.refreshUserData = [this]() -> QCoro::Task<bool> {
            calls << QStringLiteral("refreshUser");
            co_await QCoro::sleepFor(1ms);
            co_return refreshOk;
        };
        s.getDepartments = [this]() -> QCoro::Task<DataState<QList<Department>>> {
            calls << QStringLiteral("departments");
            co_await QCoro::sleepFor(1ms);
            Department d;
            d.id = 3;
            d.name = QStringLiteral("کیفیت تصویر");
            co_return answer(departmentsOk, QList<Department>{d});
        };
        s.getHomeSections = [this]() -> QCoro::Task<DataState<QList<HomeSection>>> {
            calls << QStringLiteral("home");
            co_await QCoro::sleepFor(1ms);
            co_return answer(homeOk, QList<HomeSection>{});
        };
        s.getSearchTaxonomies = [this]() -> QCoro::Task<DataState<NoData>> {
            calls << QStringLiteral("taxonomies");
            co_await QCoro::sleepFor(1ms);
            co_return answer<NoData>(taxonomiesOk);
        };
        s.isLoggedIn = [this] { return loggedIn; };
        s.storeDepartments = [this](const QList<Department> &list) { stored = list; };
        return s;
    }
};

QList<SplashState::Kind> kindsOf(const QList<SplashState> &states)
{
    QList<SplashState::Kind> kinds;
    for (const SplashState &s : states)
        kinds << s.kind;
    return kinds;
}
} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startupSequence_data()
    {
        QTest::addColumn<QList<bool>>("startupOk");
        QTest::addColumn<bool>("serverListOk");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("refreshOk");
        QTest::addColumn<bool>("departmentsOk");
        QTest::addColumn<bool>("homeOk");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("outcome");

        const int ok = SplashState::SplashSuccess;
        const int offline = SplashState::SplashError;
        QTest::newRow("signed out, all well") << QList<bool>{true} << true << false << true << true << true
                                              << QStringList{"startup", "home", "taxonomies"} << ok;
        QTest::newRow("signed in, all well")
            << QList<bool>{true} << true << true << true << true << true
            << QStringList{"startup", "refreshUser", "departments", "home", "taxonomies"} << ok;
        QTest::newRow("stale list, new list, retry works")
            << QList<bool>{false, true} << true << false << true << true << true
            << QStringList{"startup", "serverList", "startup", "home", "taxonomies"} << ok;
        QTest::newRow("everything fails") << QList<bool>{false} << false << false << true << true << true
                                          << QStringList{"startup", "serverList"} << offline;
        QTest::newRow("new list, retry fails too") << QList<bool>{false} << true << false << true << true << true
                                                   << QStringList{"startup", "serverList", "startup"} << offline;
        QTest::newRow("departments fail") << QList<bool>{true} << true << true << true << false << true
                                          << QStringList{"startup", "refreshUser", "departments"} << offline;
        QTest::newRow("user refresh fails, ignored")
            << QList<bool>{true} << true << true << false << true << true
            << QStringList{"startup", "refreshUser", "departments", "home", "taxonomies"} << ok;
        QTest::newRow("home sections fail") << QList<bool>{true} << true << false << true << true << false
                                            << QStringList{"startup", "home"} << offline;
    }
    void startupSequence()
    {
        QFETCH(QList<bool>, startupOk);
        QFETCH(bool, serverListOk);
        QFETCH(bool, loggedIn);
        QFETCH(bool, refreshOk);
        QFETCH(bool, departmentsOk);
        QFETCH(bool, homeOk);
        QFETCH(QStringList, calls);
        QFETCH(int, outcome);

        FakeStartup fake;
        fake.startupOk = startupOk;
        fake.serverListOk = serverListOk;
        fake.loggedIn = loggedIn;
        fake.refreshOk = refreshOk;
        fake.departmentsOk = departmentsOk;
        fake.homeOk = homeOk;
        SplashBloc bloc(fake.services());
        QList<SplashState> seen;
        connect(&bloc, &BlocBase::stateChanged, this, [&] { seen << bloc.state(); });

        bloc.getStartupData();
        QTRY_COMPARE(int(bloc.state().kind) == outcome, true);
        QTest::qWait(20); // nothing more comes
        QCOMPARE(fake.calls, calls);
        QCOMPARE(kindsOf(seen), (QList<SplashState::Kind>{SplashState::SplashLoading, SplashState::Kind(outcome)}));
        if (loggedIn && departmentsOk)
            QCOMPARE(fake.stored.size(), 1);
        else
            QVERIFY(fake.stored.isEmpty());
    }

    void successCarriesTheVersionAndUpdateStateKeepsIt()
    {
        FakeStartup fake;
        fake.version.version = 9;
        fake.version.versionName = QStringLiteral("2.0");
        fake.version.hasUpdate = true;
        SplashBloc bloc(fake.services());
        bloc.getStartupData();
        QTRY_COMPARE(bloc.state().kind, SplashState::SplashSuccess);
        QCOMPARE(bloc.state().version.version, 9);
        QCOMPARE(bloc.state().updateState.kind, UpdateDownloadState::UpdateDownloadIdle);
        bloc.add(AppUpdateDownloadProgress{10, 100});
        QCOMPARE(bloc.state().updateState.kind, UpdateDownloadState::UpdateDownloading);
        QCOMPARE(bloc.state().versionName(), QStringLiteral("2.0"));
        bloc.resetAppUpdateDownload();
        QCOMPARE(bloc.state().updateState.kind, UpdateDownloadState::UpdateDownloadIdle);
        QCOMPARE(bloc.state().version.version, 9);
    }

    void closedBlocIgnoresLateAnswers()
    {
        FakeStartup fake;
        auto *bloc = new SplashBloc(fake.services());
        bloc->getStartupData();
        delete bloc; // the handler is waiting on its first call
        QTest::qWait(30);
        QCOMPARE(fake.calls, QStringList{"startup"});
    }

    void pageAction_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hasUpdate");
        QTest::addColumn<bool>("forceUpdate");
        QTest::addColumn<int>("download");
        QTest::addColumn<bool>("updateShown");
        QTest::addColumn<int>("action");
        using S = SplashState;
        using U = UpdateDownloadState;
        QTest::newRow("loading") << int(S::SplashLoading) << false << false << int(U::UpdateDownloadIdle) << false
                                 << int(SplashAction::None);
        QTest::newRow("no update") << int(S::SplashSuccess) << false << false << int(U::UpdateDownloadIdle) << false
                                   << int(SplashAction::GoMain);
        QTest::newRow("forced without update goes on")
            << int(S::SplashSuccess) << false << true << int(U::UpdateDownloadIdle) << false << int(SplashAction::GoMain);
        QTest::newRow("update offered once") << int(S::SplashSuccess) << true << false << int(U::UpdateDownloadIdle)
                                             << false << int(SplashAction::ShowUpdate);
        QTest::newRow("update already shown") << int(S::SplashSuccess) << true << false << int(U::UpdateDownloadIdle)
                                              << true << int(SplashAction::None);
        QTest::newRow("download ready") << int(S::SplashSuccess) << true << false << int(U::UpdateDownloadReady)
                                        << true << int(SplashAction::OpenInstaller);
        QTest::newRow("download failed") << int(S::SplashSuccess) << true << false << int(U::UpdateDownloadError)
                                         << true << int(SplashAction::ShowUpdateError);
        QTest::newRow("offline hides the offer") << int(S::SplashError) << false << false
                                                 << int(U::UpdateDownloadIdle) << true << int(SplashAction::HideUpdate);
        QTest::newRow("offline") << int(S::SplashError) << false << false << int(U::UpdateDownloadIdle) << false
                                 << int(SplashAction::None);
    }
    void pageAction()
    {
        QFETCH(int, kind);
        QFETCH(bool, hasUpdate);
        QFETCH(bool, forceUpdate);
        QFETCH(int, download);
        QFETCH(bool, updateShown);
        QFETCH(int, action);
        SplashState state;
        state.kind = SplashState::Kind(kind);
        state.version.hasUpdate = hasUpdate;
        state.version.forceUpdate = forceUpdate;
        state.updateState.kind = UpdateDownloadState::Kind(download);
        QCOMPARE(int(SplashBloc::actionFor(state, updateShown)), action);
    }

    void leftoverUpdatesAreCleanedButNeverThroughALink()
    {
        QTemporaryDir root;
        const QString own = root.filePath(QStringLiteral("velmora_updates"));
        QVERIFY(QDir().mkpath(own + QStringLiteral("/nested")));
        QFile file(own + QStringLiteral("/velmora_update.AppImage"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(AppUpdateHelper::cleanupLeftoverUpdates(own));
        QVERIFY(!QFileInfo::exists(own));
        QVERIFY(AppUpdateHelper::cleanupLeftoverUpdates(own)); // nothing there is fine

        // A link in its place (someone else's folder behind it) is neither followed nor removed.
        const QString target = root.filePath(QStringLiteral("precious"));
        QVERIFY(QDir().mkpath(target));
        QFile keep(target + QStringLiteral("/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        QVERIFY(QFile::link(target, own));
        QVERIFY(!AppUpdateHelper::cleanupLeftoverUpdates(own));
        QVERIFY(QFileInfo::exists(target + QStringLiteral("/keep.txt")));
        QVERIFY(QFileInfo(own).isSymLink());
        QVERIFY(AppUpdateHelper::updateFolder().endsWith(QStringLiteral("/velmora_updates")));
    }
};

QTEST_GUILESS_MAIN(TestSplash)
#include "test_splash.moc"
