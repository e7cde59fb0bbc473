/*
 * Drives start-up and the update download: events reach handlers that call the functions in
 * m_calls and emit the next SplashState. Start-up passes from loading to success or error, and the
 * download then changes just the update part of a successful state. The coroutine handlers work on
 * a local copy of the calls and test a guard after a wait before they touch the bloc again.
 * m_download and m_generation are shared by the start, progress and reset handlers, and tell them
 * which download is current. actionFor finally maps a state to the one thing the page has to do.
 */
#include "screen/splash/bloc/splash_bloc.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/server_list_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "utils/start_trace.h"

#include <QFileInfo>
#include <QPointer>
#include <optional>

// The lambdas hold the raw pointers unchecked, so the repositories and the download manager must
// outlive each copy of the calls, including those kept by a suspended handler.
SplashCalls SplashCalls::over(AppRepository *app, ServerListRepository *url, UserRepository *user,
                              VideoRepository *video, QNetworkAccessManager *downloads)
{
    SplashCalls calls;
    calls.getStartupData = [app] { return app->getStartupData(); };
    calls.fetchServerList = [url] { return url->fetchServerList(); };
    calls.refreshUserData = [user] { return user->refreshUserData(); };
    calls.getDepartments = [app] { return app->getDepartments(); };
    calls.getHomeSections = [video] { return video->fetchHomeSections(); };
    calls.getSearchTaxonomies = [app] { return app->fetchSearchTaxonomies(); };
    calls.isLoggedIn = [] { return TempDb::isLoggedIn(); };
    calls.storeDepartments = [](const QList<Department> &list) { TempDb::setDepartments(list); };
    calls.storeHomeSections = [](const QList<HomeSection> &list) { TempDb::setHomeSections(list); };
    calls.storeSearchTaxonomies = [](const SearchTaxonomies &lists) { AppRepository::storeSearchTaxonomies(lists); };
    calls.downloadUpdate = [downloads](QString link, CancelToken handle, UpdateProgressCallback progress) {
        return AppUpdateHelper::downloadUpdate(downloads, std::move(link), std::move(handle), std::move(progress));
    };
    calls.cleanupUpdates = [] { AppUpdateHelper::cleanupLeftoverUpdates(); };
    calls.openInstallerAndExit = [](const QString &path) { return AppUpdateHelper::openInstallerAndExit(path); };
    return calls;
}

// The first, second and fourth events come from the invokable methods; the progress event is added
// by the callback that the download handler makes.
SplashBloc::SplashBloc(SplashCalls calls, QObject *parent)
    : Bloc(SplashState::initial(), parent), m_calls(std::move(calls))
{
    on(&SplashBloc::onSplashGetStartupData);
    on(&SplashBloc::onSplashStartAppUpdateDownload);
    on(&SplashBloc::onSplashAppUpdateDownloadProgress);
    on(&SplashBloc::onSplashResetAppUpdateDownload);
}

// Start-up data is awaited alone, with one retry after a new server list; the remaining requests
// then run side by side. Any failure except that of the user refresh ends in the error state.
QCoro::Task<> SplashBloc::onSplashGetStartupData(SplashGetStartupDataEvent)
{
    emitState(SplashState::loadingState());
    // Taken before the first wait and tested after the waits: the bloc may be gone when an answer
    // arrives, and emitState would then run on a dead object.
    auto alive = guard();
    // Copies: the frame must not reach into `this` before a guard check.
    const SplashCalls calls = m_calls;

    StartTrace::mark("startup-sent");
    DataState<StartupData> startup = co_await calls.getStartupData();
    StartTrace::mark("startup-answered");
    if (!alive)
        co_return;
    if (startup.isError()) {
        // The stored server list may be stale: fetch a new one, then one more try.
        const DataState<NoData> list = co_await calls.fetchServerList();
        if (!alive)
            co_return;
        // Without a new server list the second try is skipped, so this path makes one start-up
        // request, not two.
        if (list.isError()) {
            emitState(SplashState::error());
            co_return;
        }
        // Overwrites the failed answer, so the version below is read from whichever try succeeded.
        startup = co_await calls.getStartupData();
        if (!alive)
            co_return;
        if (startup.isError()) {
            emitState(SplashState::error());
            co_return;
        }
    }
    // A successful answer that carries no data does not stop start-up; it goes on with a default
    // AppVersion.
    const AppVersion version = startup.data() ? startup.data()->version : AppVersion{};

    // The later calls need only what the start-up data restored, so they all go out now and
    // their answers are taken in order: a failure still decides as it would one after another,
    // what the calls before it stored stays, and nothing that answers after it is kept.
    const bool loggedIn = calls.isLoggedIn && calls.isLoggedIn();
    // Optional because a logged-out user gets neither request. Both are filled under loggedIn and
    // dereferenced under the same flag, so the two conditions must stay identical. A QCoro task
    // starts running when its function is called, so emplace already sends the request.
    std::optional<QCoro::Task<bool>> refresh;
    std::optional<QCoro::Task<DataState<QList<Department>>>> departmentsCall;
    if (loggedIn) {
        refresh.emplace(calls.refreshUserData());
        departmentsCall.emplace(calls.getDepartments());
    }
    QCoro::Task<DataState<QList<HomeSection>>> sectionsCall = calls.getHomeSections();
    QCoro::Task<DataState<SearchTaxonomies>> taxonomiesCall = calls.getSearchTaxonomies();

    if (loggedIn) {
        co_await std::move(*refresh); // its outcome does not matter here
        if (!alive)
            co_return;
        const DataState<QList<Department>> departments = co_await std::move(*departmentsCall);
        if (!alive)
            co_return;
        if (departments.isError()) {
            emitState(SplashState::error());
            co_return;
        }
        // The store functions may be left unset and are then skipped. The request functions are
        // called without such a test, and an empty std::function throws. A success without data
        // stores an empty list.
        if (calls.storeDepartments)
            calls.storeDepartments(departments.data().value_or(QList<Department>{}));
    }

    const DataState<QList<HomeSection>> sections = co_await std::move(sectionsCall);
    StartTrace::mark("home-sections-answered");
    if (!alive)
        co_return;
    // Example: departments succeed and the sections fail. The departments stay stored, while the
    // taxonomies are dropped even if they have already arrived.
    if (sections.isError()) {
        emitState(SplashState::error());
        co_return;
    }
    if (calls.storeHomeSections)
        calls.storeHomeSections(sections.data().value_or(QList<HomeSection>{}));
    const DataState<SearchTaxonomies> taxonomies = co_await std::move(taxonomiesCall);
    if (!alive)
        co_return;
    if (taxonomies.isError()) {
        emitState(SplashState::error());
        co_return;
    }
    if (calls.storeSearchTaxonomies)
        calls.storeSearchTaxonomies(taxonomies.data().value_or(SearchTaxonomies{}));
    // Emitted after the last store, so whoever reacts to Success finds the lists in place. The
    // update state starts again at Idle.
    emitState(SplashState::success(version));
    StartTrace::mark("splash-done");
}

// Downloads the update and turns its outcome into Ready, Idle or Error. The Downloading state is
// emitted before the wait, which is what makes the check for a second press work.
QCoro::Task<> SplashBloc::onSplashStartAppUpdateDownload(SplashStartAppUpdateDownloadEvent)
{
    // A second press while a download runs starts nothing.
    if (state().kind != SplashKinds::Success || state().updateState.kind == UpdateDownloadKinds::Downloading)
        co_return;
    const QString link = AppUpdateHelper::downloadableLink(state().version.directDownloadLink);
    if (link.isEmpty()) {
        emitUpdateState(UpdateDownloadState::error(AppUpdateHelper::invalidLinkText()));
        co_return;
    }
    // A handle can remain although the state is not Downloading: running start-up again during a
    // download replaces the update state with Idle but leaves m_download alone.
    if (m_download)
        m_download->cancel();
    const CancelToken handle;
    m_download = handle;
    // Tags the reports of this download. If the first one has 1 and its replacement 2, a late
    // report carrying 1 no longer matches and is dropped.
    const int generation = ++m_generation;
    emitUpdateState(UpdateDownloadState::downloading(0, 0));

    auto alive = guard();
    const SplashCalls services = m_calls;
    // The callback may be called after the bloc is gone, hence the QPointer. It adds an event
    // instead of emitting, so each report passes the stale checks of the progress handler.
    QPointer<SplashBloc> self(this);
    // Made before the wait: GCC 12 mishandles temporaries inside a co_await expression.
    const UpdateProgressCallback report = [self, generation](qint64 received, qint64 total) {
        if (self)
            self->add(SplashAppUpdateDownloadProgressEvent{received, total, generation});
    };
    const UpdateDownloadResult result = co_await services.downloadUpdate(link, handle, report);
    // Runs before the guard check and through the local copy, so a failed or cancelled download is
    // cleaned up even when the bloc no longer exists.
    if (!result.ok() && services.cleanupUpdates)
        services.cleanupUpdates();
    if (!alive)
        co_return;
    // Clears the handle only if it is still this download's own; after a replacement m_download
    // belongs to the newer one, which must remain cancellable.
    if (m_generation == generation)
        m_download.reset();
    if (state().kind != SplashKinds::Success)
        co_return;
    switch (result.outcome) {
        case UpdateDownloadResult::Done:
            // The size is read from the finished file, not taken from the last progress report.
            emitUpdateState(UpdateDownloadState::ready(result.filePath, QFileInfo(result.filePath).size()));
            break;
        case UpdateDownloadResult::Cancelled:
            emitUpdateState(UpdateDownloadState{});
            break;
        case UpdateDownloadResult::Failed: {
            // A message of nothing but spaces counts as missing, so the alert has text to show.
            QString message = result.message;
            if (message.trimmed().isEmpty())
                message = AppUpdateHelper::failedText();
            emitUpdateState(UpdateDownloadState::error(message));
            break;
        }
    }
}

void SplashBloc::onSplashAppUpdateDownloadProgress(SplashAppUpdateDownloadProgressEvent event)
{
    // Only the running download reports; one that was reset or replaced is stale.
    if (!m_download || event.generation != m_generation || state().kind != SplashKinds::Success)
        return;
    // Idle is accepted too: after start-up has run again during a download, the next report brings
    // the state back to Downloading. Ready and Error are final for a report, so a late one cannot
    // overwrite them.
    const auto kind = state().updateState.kind;
    if (kind != UpdateDownloadKinds::Downloading && kind != UpdateDownloadKinds::Idle)
        return;
    emitUpdateState(UpdateDownloadState::downloading(event.received, event.total));
}

// Cancelling and cleaning up happen in any state; only the return to Idle needs Success. Dropping
// the handle is enough to silence reports still queued, so the generation stays as it is.
void SplashBloc::onSplashResetAppUpdateDownload(SplashResetAppUpdateDownloadEvent)
{
    if (m_download) {
        m_download->cancel();
        m_download.reset();
    }
    cleanupUpdates();
    if (state().kind != SplashKinds::Success)
        return;
    emitUpdateState(UpdateDownloadState{});
}

// Called directly and not through an event, so it has to check for a closed bloc itself.
void SplashBloc::openInstallerAndExit(const QString &path)
{
    if (isClosed() || !m_calls.openInstallerAndExit)
        return;
    const QString failure = m_calls.openInstallerAndExit(path);
    if (failure.isEmpty() || state().kind != SplashKinds::Success)
        return;
    emitUpdateState(UpdateDownloadState::error(failure));
}

// Replaces the update part and keeps the kind and version. It does not check the kind; its callers
// make sure of Success first.
void SplashBloc::emitUpdateState(UpdateDownloadState next) { emitState(state().withUpdateState(std::move(next))); }

void SplashBloc::cleanupUpdates()
{
    if (m_calls.cleanupUpdates)
        m_calls.cleanupUpdates();
}

// Pure function of its two arguments. With Success, Idle and an update, it gives ShowUpdate while
// updateShown is false and None once it is true; without an update it gives GoMain.
SplashAction SplashBloc::actionFor(const SplashState &state, bool updateShown)
{
    switch (state.kind) {
        case SplashKinds::Error:
            return updateShown ? SplashAction::HideUpdate : SplashAction::None;
        case SplashKinds::Success:
            switch (state.updateState.kind) {
                case UpdateDownloadKinds::Ready:
                    return SplashAction::OpenInstaller;
                case UpdateDownloadKinds::Error:
                    return SplashAction::ShowUpdateError;
                case UpdateDownloadKinds::Downloading:
                    return SplashAction::None;
                case UpdateDownloadKinds::Idle:
                    // An available update holds the page back from GoMain, also after a reset has
                    // returned the download to Idle. forceUpdate plays no part in this choice.
                    if (state.version.hasUpdate)
                        return updateShown ? SplashAction::None : SplashAction::ShowUpdate;
                    return SplashAction::GoMain;
            }
            return SplashAction::None;
        default:
            return SplashAction::None;
    }
}
