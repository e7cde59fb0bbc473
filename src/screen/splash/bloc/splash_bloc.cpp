#include "screen/splash/bloc/splash_bloc.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/url_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"

SplashCalls SplashCalls::over(AppRepository *app, UrlRepository *url, UserRepository *user, VideoRepository *video)
{
    SplashCalls calls;
    calls.getStartupData = [app] { return app->getStartupData(); };
    calls.getBaseUrl = [url] { return url->getBaseUrl(); };
    calls.refreshUserData = [user] { return user->refreshUserData(); };
    calls.getDepartments = [app] { return app->getDepartments(); };
    calls.getHomeSections = [video] { return video->getHomeSections(); };
    calls.getSearchTaxonomies = [app] { return app->getSearchTaxonomies(); };
    calls.isLoggedIn = [] { return TempDb::isLoggedIn(); };
    calls.storeDepartments = [](const QList<Department> &list) { TempDb::setDepartments(list); };
    return calls;
}

SplashBloc::SplashBloc(SplashCalls calls, QObject *parent)
    : Bloc(SplashState::initial(), parent), m_calls(std::move(calls))
{
    on(&SplashBloc::onGetStartupData);
    on(&SplashBloc::onStartAppUpdateDownload);
    on(&SplashBloc::onAppUpdateDownloadProgress);
    on(&SplashBloc::onResetAppUpdateDownload);
}

QCoro::Task<> SplashBloc::onGetStartupData(GetStartupData)
{
    emitState(SplashState::loadingState());
    auto alive = guard();
    // Copies: the frame must not reach into `this` before a guard check.
    const SplashCalls calls = m_calls;

    DataState<StartupData> startup = co_await calls.getStartupData();
    if (!alive)
        co_return;
    if (startup.isError()) {
        // The stored server list may be stale: fetch a new one, then one more try.
        const DataState<NoData> list = co_await calls.getBaseUrl();
        if (!alive)
            co_return;
        if (list.isError()) {
            emitState(SplashState::error());
            co_return;
        }
        startup = co_await calls.getStartupData();
        if (!alive)
            co_return;
        if (startup.isError()) {
            emitState(SplashState::error());
            co_return;
        }
    }
    const AppVersion version = startup.data() ? startup.data()->version : AppVersion{};

    if (calls.isLoggedIn && calls.isLoggedIn()) {
        co_await calls.refreshUserData(); // its outcome does not matter here
        if (!alive)
            co_return;
        const DataState<QList<Department>> departments = co_await calls.getDepartments();
        if (!alive)
            co_return;
        if (departments.isError()) {
            emitState(SplashState::error());
            co_return;
        }
        if (calls.storeDepartments)
            calls.storeDepartments(departments.data().value_or(QList<Department>{}));
    }

    const DataState<QList<HomeSection>> sections = co_await calls.getHomeSections();
    if (!alive)
        co_return;
    if (sections.isError()) {
        emitState(SplashState::error());
        co_return;
    }
    const DataState<NoData> taxonomies = co_await calls.getSearchTaxonomies();
    if (!alive)
        co_return;
    if (taxonomies.isError()) {
        emitState(SplashState::error());
        co_return;
    }
    emitState(SplashState::success(version));
}

// The update download itself comes with the self-update work; until then the offer can
// only be put off (or, when forced, stays).
void SplashBloc::onStartAppUpdateDownload(StartAppUpdateDownload) {}

void SplashBloc::onAppUpdateDownloadProgress(AppUpdateDownloadProgress event)
{
    if (state().kind != SplashState::SplashSuccess)
        return;
    UpdateDownloadState next;
    next.kind = UpdateDownloadState::UpdateDownloading;
    next.received = event.received;
    next.total = event.total;
    emitState(state().withUpdateState(next));
}

void SplashBloc::onResetAppUpdateDownload(ResetAppUpdateDownload)
{
    if (state().kind != SplashState::SplashSuccess)
        return;
    emitState(state().withUpdateState(UpdateDownloadState{}));
}

SplashAction SplashBloc::actionFor(const SplashState &state, bool updateShown)
{
    switch (state.kind) {
    case SplashState::SplashError:
        return updateShown ? SplashAction::HideUpdate : SplashAction::None;
    case SplashState::SplashSuccess:
        switch (state.updateState.kind) {
        case UpdateDownloadState::UpdateDownloadReady: return SplashAction::OpenInstaller;
        case UpdateDownloadState::UpdateDownloadError: return SplashAction::ShowUpdateError;
        case UpdateDownloadState::UpdateDownloading: return SplashAction::None;
        case UpdateDownloadState::UpdateDownloadIdle:
            if (state.version.hasUpdate)
                return updateShown ? SplashAction::None : SplashAction::ShowUpdate;
            return SplashAction::GoMain;
        }
        return SplashAction::None;
    default:
        return SplashAction::None;
    }
}
