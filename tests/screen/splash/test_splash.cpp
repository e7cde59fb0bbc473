/*
 * Drives SplashBloc through start-up and through the update download, mostly against FakeStartup,
 * a set of scripted calls that records what was asked and in which order. A test sets the script,
 * hands services() to a bloc, starts it and lets the event loop run until the bloc's state
 * settles, then compares states, recorded calls and stored data. Downloads go through the shared
 * Download record, where the test plays the network by calling progress or setting finish. Two
 * tests swap the script for a local service: one runs the real downloader over TLS, the other the
 * real repositories. The remaining tests check pure state functions and the clean-up of the
 * updates folder on disk.
 */
#include "screen/splash/bloc/splash_bloc.h"
#include "repository/repository_fixture.h"
#include "support/fake_service.h"
#include "utils/app_update_helper.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTimer>
#include <QSignalSpy>
#include <QStringList>
#include <algorithm>
#include <QTest>
#include <chrono>

using namespace std::chrono_literals;

namespace {
// Scripted answers of the start-up calls, recording the order they were made in.
struct FakeStartup
{
    // Names are appended when a call begins, before its first suspension, so this is the order of
    // asking and not the order of answering.
    QStringList calls;
    // Raised on entry and lowered after the sleep by the four calls that follow the start-up data;
    // the start-up and server list calls stay out of it.
    int inFlight = 0; // later calls made and not yet answered
    // Peak of inFlight: 1 would mean the calls ran one after another, 4 that a signed-in start had
    // all its later calls open together.
    int mostInFlight = 0;
    // Must not be empty, because last() is read on each start-up call. With {false, true} the
    // first call fails, and the second and any further ones succeed.
    QList<bool> startupOk{true}; // one entry per call, the last repeats
    bool serverListOk = true;
    bool loggedIn = false;
    bool refreshOk = true;
    bool departmentsOk = true;
    bool homeOk = true;
    bool taxonomiesOk = true;
    // Filled through storeDepartments, so it stays empty unless the bloc decided to keep the
    // department answer.
    QList<Department> stored;
    // Copied into the start-up answer when that call resumes, so a test has to set it before the
    // event loop runs.
    AppVersion version;
    // The update download: held until the test sets `finish`, or its handle is cancelled.
    // Shared, so a download still running after its test cannot touch a gone fake.
    struct Download
    {
        int downloads = 0;
        int cleanups = 0;
        // Empty means the download is still going on; the polling loop in download() picks a value
        // up within about 2 ms.
        std::optional<UpdateDownloadResult> finish;
        // The callback the bloc passed in, kept so that a test can report progress by hand, even
        // after the download was cancelled.
        UpdateProgressCallback progress;
        // A copy of the bloc's token. It shows the cancellation made through the bloc, which is
        // how the reset test observes it.
        CancelToken handle;
        // What openInstallerAndExit returns: empty stands for success, other text is shown by the
        // bloc as an update error.
        QString openFailure;
        QStringList opened;
        QNetworkAccessManager *manager = nullptr; // when set, the real download is used
        // Target folder for the real download; not used while manager is null.
        QString folder;
    };
    // Held by the download coroutine and by three of the service lambdas as well, so it can
    // outlive this object.
    std::shared_ptr<Download> d = std::make_shared<Download>();

    ~FakeStartup()
    {
        // Gives a download that is still polling a result to end on, since no test is left to set
        // one. A result already set is kept.
        if (!d->finish)
            d->finish = UpdateDownloadResult{};
    }

    // Builds the success or error form of an answer. On failure the value is dropped, so callers
    // can pass their data without checking ok first.
    template<class T> static DataState<T> answer(bool ok, T value = {})
    {
        if (ok)
            return DataSuccess<T>(std::move(value));
        return DataError<T>(QStringLiteral("خطایی رخ داده است"));
    }

    // Static, with the record taken by value: the coroutine frame then owns a reference to it and
    // needs nothing from the FakeStartup that started it.
    static QCoro::Task<UpdateDownloadResult> download(std::shared_ptr<Download> d, QString url, CancelToken token,
                                                      UpdateProgressCallback report)
    {
        // Counted before the branch, so scripted and real downloads are both included and a second
        // press that got through would show as 2.
        ++d->downloads;
        // With a manager set, the scripted fields progress, handle and finish are left untouched
        // and the result comes from the helper.
        if (d->manager)
            co_return co_await AppUpdateHelper::downloadUpdate(d->manager, url, token, report, d->folder);
        d->progress = report;
        d->handle = token;
        // Polls instead of awaiting a signal, so a test can end the download by a plain
        // assignment. The sleep returns to the event loop, without which the test could not go on.
        while (!d->finish && !token.isCancelled())
            co_await QCoro::sleepFor(2ms);
        // Checked before finish is read: a cancelled download may have no result to dereference,
        // and if both are present the cancellation wins.
        if (token.isCancelled()) {
            UpdateDownloadResult cancelled;
            cancelled.outcome = UpdateDownloadResult::Cancelled;
            co_return cancelled;
        }
        co_return *d->finish;
    }

    // The calls are member coroutines, not coroutine lambdas: a lambda's captures live in the
    // function object, which the bloc's frame may drop while the call still runs.
    QCoro::Task<DataState<StartupData>> getStartupDataCall()
    {
        // Taken before the call is appended, so the first call gets index 0 and matches the first
        // entry of startupOk.
        const int n = int(calls.count(QStringLiteral("startup")));
        calls << QStringLiteral("startup");
        // Forces a real suspension: the caller gets an unfinished task, as with a network request,
        // and the bloc can be deleted while it waits.
        co_await QCoro::sleepFor(1ms);
        StartupData data;
        data.version = version;
        // Past the end of the list the last entry is used. With {false}, the retry has n = 1 and
        // fails as well.
        co_return answer(startupOk.value(n, startupOk.last()), data);
    }

    QCoro::Task<DataState<NoData>> fetchServerListCall()
    {
        calls << QStringLiteral("serverList");
        co_await QCoro::sleepFor(1ms);
        co_return answer<NoData>(serverListOk);
    }

    QCoro::Task<bool> refreshUserDataCall()
    {
        calls << QStringLiteral("refreshUser");
        // The peak is updated at entry, while earlier calls are still asleep. Calls awaited in
        // turn would each bring inFlight back to 0 first and leave the peak at 1.
        mostInFlight = std::max(mostInFlight, ++inFlight);
        co_await QCoro::sleepFor(1ms);
        --inFlight;
        co_return refreshOk;
    }

    QCoro::Task<DataState<QList<Department>>> getDepartmentsCall()
    {
        calls << QStringLiteral("departments");
        mostInFlight = std::max(mostInFlight, ++inFlight);
        co_await QCoro::sleepFor(1ms);
        --inFlight;
        // A single entry is enough for startupSequence to tell a stored list (size 1) from one
        // that was not kept (empty).
        Department department;
        department.id = 3;
        department.name = QStringLiteral("کیفیت تصویر");
        co_return answer(departmentsOk, QList<Department>{department});
    }

    QCoro::Task<DataState<QList<HomeSection>>> getHomeSectionsCall()
    {
        calls << QStringLiteral("home");
        mostInFlight = std::max(mostInFlight, ++inFlight);
        co_await QCoro::sleepFor(1ms);
        --inFlight;
        co_return answer(homeOk, QList<HomeSection>{});
    }

    QCoro::Task<DataState<SearchTaxonomies>> getSearchTaxonomiesCall()
    {
        calls << QStringLiteral("taxonomies");
        mostInFlight = std::max(mostInFlight, ++inFlight);
        co_await QCoro::sleepFor(1ms);
        --inFlight;
        co_return answer<SearchTaxonomies>(taxonomiesOk);
    }

    // The lambdas holding this read the script when they are called, so fields may still change
    // after services(). It also means the fake has to outlive the bloc's calls, which is why tests
    // declare it before the bloc.
    SplashCalls services()
    {
        SplashCalls s;
        s.getStartupData = [this] { return getStartupDataCall(); };
        s.fetchServerList = [this] { return fetchServerListCall(); };
        s.refreshUserData = [this] { return refreshUserDataCall(); };
        s.getDepartments = [this] { return getDepartmentsCall(); };
        s.getHomeSections = [this] { return getHomeSectionsCall(); };
        s.getSearchTaxonomies = [this] { return getSearchTaxonomiesCall(); };
        s.isLoggedIn = [this] { return loggedIn; };
        s.storeDepartments = [this](const QList<Department> &list) { stored = list; };
        // Captures the shared record and not this, so the lambda stays usable even if the fake is
        // gone by the time it runs.
        s.downloadUpdate = [d = d](QString url, CancelToken token, UpdateProgressCallback report) {
            return download(d, std::move(url), std::move(token), std::move(report));
        };
        s.cleanupUpdates = [d = d] { ++d->cleanups; };
        s.openInstallerAndExit = [d = d](const QString &path) {
            d->opened << path;
            return d->openFailure;
        };
        return s;
    }
};

// Reduces recorded states to their kinds, so a sequence can be compared without regard to version
// or download details.
QList<SplashKinds::Kind> kindsOf(const QList<SplashState> &states)
{
    QList<SplashKinds::Kind> kinds;
    for (const SplashState &s : states)
        kinds << s.kind;
    return kinds;
}
} // namespace

// Each slot with a matching _data slot runs once per row of its table; the values in a row have to
// follow the order of the addColumn calls. Bloc and fake are built anew in each run, so counters
// start at 0.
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

        const int ok = SplashKinds::Success;
        const int offline = SplashKinds::Error;
        // Signed out, the user refresh and the departments are not asked for at all, which leaves
        // two later calls.
        QTest::newRow("signed out, all well") << QList<bool>{true} << true << false << true << true << true
                                              << QStringList{"startup", "home", "taxonomies"} << ok;
        QTest::newRow("signed in, all well")
            << QList<bool>{true} << true << true << true << true << true
            << QStringList{"startup", "refreshUser", "departments", "home", "taxonomies"} << ok;
        // A failed start-up call leads to a fresh server list and then one more attempt. The
        // sequence goes on normally if that attempt succeeds.
        QTest::newRow("stale list, new list, retry works")
            << QList<bool>{false, true} << true << false << true << true << true
            << QStringList{"startup", "serverList", "startup", "home", "taxonomies"} << ok;
        // Without a new server list there is no second attempt, so the start-up call appears once.
        QTest::newRow("everything fails") << QList<bool>{false} << false << false << true << true << true
                                          << QStringList{"startup", "serverList"} << offline;
        // The single entry repeats, so both attempts fail. The expected calls end there, which
        // limits the retry to one.
        QTest::newRow("new list, retry fails too") << QList<bool>{false} << true << false << true << true << true
                                                   << QStringList{"startup", "serverList", "startup"} << offline;
        // The later calls go out together; a failure is judged in their order all the same.
        QTest::newRow("departments fail")
            << QList<bool>{true} << true << true << true << false << true
            << QStringList{"startup", "refreshUser", "departments", "home", "taxonomies"} << offline;
        // The refresh is the one later call whose failure does not decide the outcome; departments
        // are still asked for and stored.
        QTest::newRow("user refresh fails, ignored")
            << QList<bool>{true} << true << true << false << true << true
            << QStringList{"startup", "refreshUser", "departments", "home", "taxonomies"} << ok;
        QTest::newRow("home sections fail") << QList<bool>{true} << true << false << true << true << false
                                            << QStringList{"startup", "home", "taxonomies"} << offline;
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
        // Compared as a bool because the outcome column is an int while the state holds an enum.
        // The macro runs the event loop until it holds or times out.
        QTRY_COMPARE(int(bloc.state().kind) == outcome, true);
        QTest::qWait(20); // nothing more comes
        QCOMPARE(fake.calls, calls);
        // Exactly two emissions are expected: a retry adds no second Loading, and answers that
        // arrive after the outcome change nothing.
        QCOMPARE(kindsOf(seen), (QList<SplashKinds::Kind>{SplashKinds::Loading, SplashKinds::Kind(outcome)}));
        // After the start-up data, nothing waits for another answer before it is asked.
        const int later = int(std::count_if(calls.cbegin(), calls.cend(), [](const QString &call) {
            return call != QLatin1String("startup") && call != QLatin1String("serverList");
        }));
        // Rows that stop at the start-up data have no later calls, so there is no overlap to
        // judge.
        if (later > 0)
            QCOMPARE(fake.mostInFlight, later);
        // Departments are stored when they were asked for and answered well, whatever the outcome
        // of the other calls; a failed list must not reach the store.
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
        fake.version.directDownloadLink = QStringLiteral("https://h/v.AppImage");
        SplashBloc bloc(fake.services());
        bloc.getStartupData();
        QTRY_COMPARE(bloc.state().kind, SplashKinds::Success);
        QCOMPARE(bloc.state().version.version, 9);
        QCOMPARE(bloc.state().updateState.kind, UpdateDownloadKinds::Idle);
        bloc.startAppUpdateDownload();
        // Called without returning to the event loop, so the bloc must have started the download,
        // and the fake must hold its callback, before startAppUpdateDownload returns.
        fake.d->progress(10, 100);
        QCOMPARE(bloc.state().updateState, UpdateDownloadState::downloading(10, 100));
        QCOMPARE(bloc.state().versionName(), QStringLiteral("2.0"));
        // The reset touches the download part alone: the version offered stays, so the offer can
        // be shown again.
        bloc.resetAppUpdateDownload();
        QCOMPARE(bloc.state().updateState.kind, UpdateDownloadKinds::Idle);
        QCOMPARE(bloc.state().version.version, 9);
    }

    // Pressed twice against the service: one GET, progress, then the file ready to open.
    void updateDownloadsOnceFromTheService()
    {
        // The request is made inside downloadUpdate, out of the test's reach, so the test CA is
        // put into the process-wide default configuration, and this has to happen before the
        // request is sent.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(FakeService::testCertificate(QStringLiteral("ca")));
        QSslConfiguration::setDefaultConfiguration(tls);
        // HTTPS is required here, because the bloc turns down an http link before any download
        // starts.
        FakeService service(FakeService::Mode::Https);
        service.setIdentity(FakeService::testCertificate(QStringLiteral("signed")),
                            FakeService::testKey(QStringLiteral("signed")));
        QVERIFY(service.start());
        // The 100 ms delay keeps the first download open while the second press arrives, so that
        // press meets a running download and not a finished one.
        service.on("GET", "/v2.AppImage",
                   FakeAnswer::bytes(200, QByteArray(4000, 'z'), "application/octet-stream").after(100ms));
        QTemporaryDir dir;
        QNetworkAccessManager manager;
        FakeStartup fake;
        fake.d->manager = &manager;
        fake.d->folder = dir.filePath(QStringLiteral("velmora_updates"));
        fake.version.hasUpdate = true;
        fake.version.directDownloadLink = service.origin() + QStringLiteral("/v2.AppImage");
        SplashBloc bloc(fake.services());
        bloc.getStartupData();
        QTRY_COMPARE(bloc.state().kind, SplashKinds::Success);
        QList<UpdateDownloadState> seen;
        // Connected after Success, so the list holds states from the download alone and its first
        // entry is the one caused by the press.
        connect(&bloc, &SplashBloc::stateChanged, this, [&] { seen << bloc.state().updateState; });

        bloc.startAppUpdateDownload();
        // Must be ignored while a download runs; otherwise the service would see two requests and
        // the downloads counter would reach 2.
        bloc.startAppUpdateDownload();
        QTRY_COMPARE(bloc.state().updateState.kind, UpdateDownloadKinds::Ready);
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(fake.d->downloads, 1);
        const QString path = QDir(fake.d->folder).filePath(QStringLiteral("v2.AppImage"));
        QCOMPARE(bloc.state().updateState, UpdateDownloadState::ready(path, 4000));
        // Sent at the press, before any size is known, so the dialog can open at zero.
        QCOMPARE(seen.first(), UpdateDownloadState::downloading(0, 0));
        // The entry just before Ready: the last progress report has to cover the whole 4000-byte
        // body.
        QCOMPARE(seen[seen.size() - 2], UpdateDownloadState::downloading(4000, 4000));
        // The finished file is still needed by the installer, so success must not trigger the
        // clean-up that a failure does.
        QCOMPARE(fake.d->cleanups, 0);

        bloc.openInstallerAndExit(path);
        QCOMPARE(fake.d->opened, QStringList{path});
        // With openFailure empty the opening counts as done and the state is left as it was.
        QCOMPARE(bloc.state().updateState.kind, UpdateDownloadKinds::Ready);
    }

    void linksThatAreNotTaken_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("http") << "http://h/v.AppImage";
    }
    // The refusal is immediate: the error is compared right after the press, without waiting, and
    // the download call is not reached.
    void linksThatAreNotTaken()
    {
        QFETCH(QString, link);
        FakeStartup fake;
        fake.version.hasUpdate = true;
        fake.version.directDownloadLink = link;
        SplashBloc bloc(fake.services());
        bloc.getStartupData();
        QTRY_COMPARE(bloc.state().kind, SplashKinds::Success);
        bloc.startAppUpdateDownload();
        QCOMPARE(bloc.state().updateState, UpdateDownloadState::error(QStringLiteral("لینک دانلود معتبر نیست")));
        QCOMPARE(fake.d->downloads, 0);
    }

    void failedDownloads_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the client's description") << "Host not found"
                                                  << "Host not found";
        // A description of spaces alone would show an empty message, so the general text takes its
        // place. Other descriptions pass through unchanged.
        QTest::newRow("blank description") << " "
                                           << "دانلود با خطا مواجه شد";
        QTest::newRow("status") << "دانلود با خطا مواجه شد (204)"
                                << "دانلود با خطا مواجه شد (204)";
    }
    void failedDownloads()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        FakeStartup fake;
        fake.version.hasUpdate = true;
        fake.version.directDownloadLink = QStringLiteral("https://h/v.AppImage");
        SplashBloc bloc(fake.services());
        bloc.getStartupData();
        QTRY_COMPARE(bloc.state().kind, SplashKinds::Success);
        bloc.startAppUpdateDownload();
        UpdateDownloadResult failed;
        failed.message = message;
        // Set after the start, so the download is already polling and ends through the loop, as a
        // failure in mid-transfer would.
        fake.d->finish = failed;
        QTRY_COMPARE(bloc.state().updateState, UpdateDownloadState::error(shown));
        // A failed download triggers one clean-up, removing what it may have left behind.
        QCOMPARE(fake.d->cleanups, 1);

        // The page shows it and resets: the offer is back and a new press downloads again.
        bloc.resetAppUpdateDownload();
        QCOMPARE(bloc.state().updateState.kind, UpdateDownloadKinds::Idle);
        // The offer counts as shown here, so the page has nothing to do after the reset and does
        // not open it a second time.
        QCOMPARE(SplashBloc::actionFor(bloc.state(), true), SplashAction::None);
        // Without this the second download would find the old failure and end at once.
        fake.d->finish.reset();
        bloc.startAppUpdateDownload();
        QTRY_COMPARE(fake.d->downloads, 2);
    }

    // A reset ends the download; its late reports no longer move the state.
    void resetCancelsAndLateProgressIsIgnored()
    {
        FakeStartup fake;
        fake.version.hasUpdate = true;
        fake.version.forceUpdate = true;
        fake.version.directDownloadLink = QStringLiteral("https://h/v.AppImage");
        SplashBloc bloc(fake.services());
        bloc.getStartupData();
        QTRY_COMPARE(bloc.state().kind, SplashKinds::Success);
        bloc.startAppUpdateDownload();
        QCOMPARE(fake.d->downloads, 1);
        // Copied before the reset, to play a report that was already on its way when the download
        // was cancelled.
        const UpdateProgressCallback stale = fake.d->progress;
        bloc.resetAppUpdateDownload();
        QVERIFY(fake.d->handle.isCancelled());
        QCOMPARE(bloc.state().updateState.kind, UpdateDownloadKinds::Idle);
        stale(500, 1000);
        QCOMPARE(bloc.state().updateState.kind, UpdateDownloadKinds::Idle);
        QList<UpdateDownloadState> later;
        connect(&bloc, &SplashBloc::stateChanged, this, [&] { later << bloc.state().updateState; });
        // Far longer than the 2 ms poll, so the fake notices the cancellation and returns
        // Cancelled, which must lead to no error state.
        QTest::qWait(30); // the cancelled download ends without a message
        for (const UpdateDownloadState &s : later)
            QCOMPARE(s.kind, UpdateDownloadKinds::Idle);
        QCOMPARE(bloc.state().updateState.kind, UpdateDownloadKinds::Idle);
    }

    void installerThatCannotBeOpened()
    {
        FakeStartup fake;
        fake.version.hasUpdate = true;
        fake.version.directDownloadLink = QStringLiteral("https://h/v.AppImage");
        fake.d->openFailure = QStringLiteral("فایل نصب پیدا نشد");
        SplashBloc bloc(fake.services());
        bloc.getStartupData();
        QTRY_COMPARE(bloc.state().kind, SplashKinds::Success);
        // No download comes first: opening depends on the path given, and the text returned by the
        // call becomes the error state.
        bloc.openInstallerAndExit(QStringLiteral("/gone/v.AppImage"));
        QCOMPARE(bloc.state().updateState, UpdateDownloadState::error(QStringLiteral("فایل نصب پیدا نشد")));
        QCOMPARE(SplashBloc::actionFor(bloc.state(), true), SplashAction::ShowUpdateError);
    }

    void progressDialogTexts_data()
    {
        QTest::addColumn<UpdateDownloadState>("state");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("bar");
        QTest::addColumn<QString>("size");
        QTest::newRow("started") << UpdateDownloadState::downloading(0, 0) << 0 << 0.0 << "0 B";
        // Bytes without a total give no percentage, so the percent stays 0 while the bar is lifted
        // to 0.02. With no bytes either, as in the row above, the bar stays at 0.
        QTest::newRow("no size: only the bytes, bar at its minimum")
            << UpdateDownloadState::downloading(1048576, 0) << 0 << 0.02 << "1.0 MB";
        // 10 of 1000 is 1 %, a bar of 0.01, which is raised to the minimum of 0.02; the text keeps
        // the true 1 %.
        QTest::newRow("below 2 %") << UpdateDownloadState::downloading(10, 1000) << 1 << 0.02 << "1% (10 B از 1000 B)";
        QTest::newRow("half") << UpdateDownloadState::downloading(1536, 3072) << 50 << 0.5 << "50% (1.5 KB از 3.0 KB)";
        // 2000 of 1000 would be 200 %, so percent and bar stop at 100 and 1.0. The sizes are not
        // capped: 2000 / 1024 gives 2.0 KB, and 1000 stays in bytes because it is below 1024.
        QTest::newRow("more than the size")
            << UpdateDownloadState::downloading(2000, 1000) << 100 << 1.0 << "100% (2.0 KB از 1000 B)";
        // A ready state has a single size, used both as received and as total.
        QTest::newRow("ready") << UpdateDownloadState::ready("/x", 2048) << 100 << 1.0 << "100% (2.0 KB از 2.0 KB)";
    }
    void progressDialogTexts()
    {
        QFETCH(UpdateDownloadState, state);
        QFETCH(int, percent);
        QFETCH(double, bar);
        QFETCH(QString, size);
        QCOMPARE(state.percent(), percent);
        QCOMPARE(state.barFraction(), bar);
        QCOMPARE(state.sizeText(), size);
        QVERIFY(state.showsProgress());
    }

    // The real repositories over the fake service: the calls after the start-up data go out
    // together, but once one answer in the sequence has failed, nothing answered after it in
    // the sequence is kept, however early it arrived.
    void nothingAfterAFailureIsKept_data()
    {
        QTest::addColumn<bool>("departmentsOk");
        QTest::addColumn<bool>("sectionsOk");
        QTest::addColumn<int>("sectionsDelayMs");
        QTest::addColumn<SplashKinds::Kind>("kind");
        QTest::addColumn<bool>("departmentsKept");
        QTest::addColumn<bool>("sectionsKept");
        QTest::addColumn<bool>("taxonomiesKept");
        QTest::newRow("departments fail, the rest answers later")
            << false << true << 200 << SplashKinds::Error << false << false << false;
        QTest::newRow("departments fail last, the rest answered first")
            << false << true << 0 << SplashKinds::Error << false << false << false;
        // Departments come before the sections in the sequence and are kept; the taxonomies come
        // after them and are dropped, although they answered about 200 ms earlier.
        QTest::newRow("sections fail, taxonomies answered first")
            << true << false << 200 << SplashKinds::Error << true << false << false;
        QTest::newRow("every answer taken") << true << true << 50 << SplashKinds::Success << true << true << true;
    }
    void nothingAfterAFailureIsKept()
    {
        QFETCH(bool, departmentsOk);
        QFETCH(bool, sectionsOk);
        QFETCH(int, sectionsDelayMs);
        QFETCH(SplashKinds::Kind, kind);
        QFETCH(bool, departmentsKept);
        QFETCH(bool, sectionsKept);
        QFETCH(bool, taxonomiesKept);
        RepositoryFixture f;
        f.storeServerList();
        f.storeAccount(QStringLiteral("K"));
        // Clears the stored list first, so departments found at the end can come from this run
        // alone.
        TempDb::setDepartments({});
        f.api->on("GET", QStringLiteral("/startup"), FakeAnswer::result(fixture(QStringLiteral("startup.json"))));
        f.api->on("GET", QStringLiteral("/user/data"), FakeAnswer::result(fixture(QStringLiteral("user_data.json"))));
        // A failing department list answers after the others when they answer at once.
        const auto departmentsWait = std::chrono::milliseconds(sectionsDelayMs == 0 ? 150 : 0);
        f.api->on("GET", QStringLiteral("/report/departments"),
                  (departmentsOk ? FakeAnswer::result(fixture(QStringLiteral("departments.json"))) : refusal("x"))
                      .after(departmentsWait));
        f.api->on("GET", QStringLiteral("/home/sections"),
                  (sectionsOk ? FakeAnswer::result(fixture(QStringLiteral("home_sections.json"))) : refusal("x"))
                      .after(std::chrono::milliseconds(sectionsDelayMs)));
        f.api->on("GET", QStringLiteral("/search_taxonomies"),
                  FakeAnswer::result(fixture(QStringLiteral("search_taxonomies.json"))));

        SplashBloc bloc(SplashCalls::over(f.app.get(), nullptr, f.user.get(), f.video.get(), nullptr));
        bloc.getStartupData();
        QTRY_VERIFY_WITH_TIMEOUT(bloc.state().kind == SplashKinds::Error || bloc.state().kind == SplashKinds::Success,
                                 5000);
        QCOMPARE(bloc.state().kind, kind);
        // Longer than the largest delay of 200 ms. The outcome can be settled earlier, so the
        // checks must wait until late answers had their chance to be stored.
        QTest::qWait(400); // every call has answered by now
        // Start-up data, user data, departments, sections and taxonomies: a failure does not hold
        // back the others, and no server list is fetched because the start-up call succeeds.
        QCOMPARE(f.api->requests().size(), 5);
        QCOMPARE(!TempDb::departments().isEmpty(), departmentsKept);
        QCOMPARE(!TempDb::homeSections().isEmpty(), sectionsKept);
        QCOMPARE(!TempDb::countries().isEmpty(), taxonomiesKept);
    }

    void closedBlocIgnoresLateAnswers()
    {
        FakeStartup fake;
        // On the heap, so it can be deleted in mid-call. The fake stays on the stack and outlives
        // the wait, since its coroutine still reads it after the sleep.
        auto *bloc = new SplashBloc(fake.services());
        bloc->getStartupData();
        delete bloc; // the handler is waiting on its first call
        QTest::qWait(30);
        // The pending call does resume and finish, but its answer must not carry the sequence on
        // to the home or taxonomies calls.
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
        namespace S = SplashKinds;
        namespace U = UpdateDownloadKinds;
        QTest::newRow("loading") << int(S::Loading) << false << false << int(U::Idle) << false
                                 << int(SplashAction::None);
        QTest::newRow("no update") << int(S::Success) << false << false << int(U::Idle) << false
                                   << int(SplashAction::GoMain);
        // A forced update counts only together with hasUpdate; the flag alone does not keep the
        // user from going on.
        QTest::newRow("forced without update goes on")
            << int(S::Success) << false << true << int(U::Idle) << false << int(SplashAction::GoMain);
        QTest::newRow("update offered once")
            << int(S::Success) << true << false << int(U::Idle) << false << int(SplashAction::ShowUpdate);
        // The state is the same as in the row above, and updateShown alone makes the difference,
        // so repeated state changes do not open the offer again.
        QTest::newRow("update already shown")
            << int(S::Success) << true << false << int(U::Idle) << true << int(SplashAction::None);
        QTest::newRow("download ready") << int(S::Success) << true << false << int(U::Ready) << true
                                        << int(SplashAction::OpenInstaller);
        QTest::newRow("download failed") << int(S::Success) << true << false << int(U::Error) << true
                                         << int(SplashAction::ShowUpdateError);
        // Hiding makes sense only for an offer on screen; the next row has the same error without
        // one and asks for nothing.
        QTest::newRow("offline hides the offer")
            << int(S::Error) << false << false << int(U::Idle) << true << int(SplashAction::HideUpdate);
        QTest::newRow("offline") << int(S::Error) << false << false << int(U::Idle) << false << int(SplashAction::None);
    }
    void pageAction()
    {
        QFETCH(int, kind);
        QFETCH(bool, hasUpdate);
        QFETCH(bool, forceUpdate);
        QFETCH(int, download);
        QFETCH(bool, updateShown);
        QFETCH(int, action);
        // Built by hand without a bloc: actionFor is static and depends on the state and the shown
        // flag alone.
        SplashState state;
        state.kind = SplashKinds::Kind(kind);
        state.version.hasUpdate = hasUpdate;
        state.version.forceUpdate = forceUpdate;
        state.updateState.kind = UpdateDownloadKinds::Kind(download);
        QCOMPARE(int(SplashBloc::actionFor(state, updateShown)), action);
    }

    void leftoverUpdatesAreCleanedButNeverThroughALink()
    {
        QTemporaryDir root;
        const QString own = root.filePath(QStringLiteral("velmora_updates"));
        // A nested folder and a file make sure that the removal is recursive, since a plain rmdir
        // fails on a folder with content.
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
        // Takes the place of the folder removed above; the link could not be created while
        // something of that name existed.
        QVERIFY(QFile::link(target, own));
        QVERIFY(!AppUpdateHelper::cleanupLeftoverUpdates(own));
        QVERIFY(QFileInfo::exists(target + QStringLiteral("/keep.txt")));
        // Checks the link itself: the file behind it would also survive if the link alone had been
        // deleted.
        QVERIFY(QFileInfo(own).isSymLink());
        QVERIFY(AppUpdateHelper::updatesDir().endsWith(QStringLiteral("/velmora_updates")));
    }
};

// Runs on a QCoreApplication, which provides the event loop that timers and network need without
// requiring a display.
QTEST_GUILESS_MAIN(TestSplash)
#include "test_splash.moc"
