#pragma once
#include "core/bloc.h"
#include "data/remote/model/app/department.h"
#include "data/remote/model/app/startup_data.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/taxonomy.h"
#include "screen/splash/bloc/splash_event.h"
#include "screen/splash/bloc/splash_state.h"
#include "utils/app_update_helper.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class AppRepository;
class ServerListRepository;
class UserRepository;
class VideoRepository;
class QNetworkAccessManager;

// The start-up calls the splash makes, in the repositories' own shapes. The registry binds
// them to the real repositories; tests bind fakes.
struct SplashCalls
{
    std::function<QCoro::Task<DataState<StartupData>>()> getStartupData;
    std::function<QCoro::Task<DataState<NoData>>()> fetchServerList;
    std::function<QCoro::Task<bool>()> refreshUserData;
    std::function<QCoro::Task<DataState<QList<Department>>>()> getDepartments;
    // The answers of these are stored by the splash, once taken in their turn.
    std::function<QCoro::Task<DataState<QList<HomeSection>>>()> getHomeSections;
    std::function<QCoro::Task<DataState<SearchTaxonomies>>()> getSearchTaxonomies;
    std::function<bool()> isLoggedIn;
    std::function<void(const QList<Department> &)> storeDepartments;
    std::function<void(const QList<HomeSection> &)> storeHomeSections;
    std::function<void(const SearchTaxonomies &)> storeSearchTaxonomies;
    // The update download, the clean-up of its folder and the hand-over to the installer
    // (which returns "" once the process is exiting, else the failure's message).
    std::function<QCoro::Task<UpdateDownloadResult>(QString url, CancelToken handle, UpdateProgressCallback progress)>
        downloadUpdate;
    std::function<void()> cleanupUpdates;
    std::function<QString(QString path)> openInstallerAndExit;

    // downloads: the manager of plain downloads, for the update.
    static SplashCalls over(AppRepository *app, ServerListRepository *url, UserRepository *user, VideoRepository *video,
                            QNetworkAccessManager *downloads);
};

// What the splash page does once for a new state; QML reads them as SplashActions.GoMain.
namespace SplashActions {
Q_NAMESPACE
QML_ELEMENT
enum class SplashAction { None, GoMain, ShowUpdate, HideUpdate, OpenInstaller, ShowUpdateError };
Q_ENUM_NS(SplashAction)
} // namespace SplashActions

using SplashAction = SplashActions::SplashAction;

// Loads everything the run relies on; the registry makes exactly one for the whole run.
class SplashBloc : public Bloc<SplashState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(SplashState state READ state NOTIFY stateChanged)

public:
    explicit SplashBloc(SplashCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void getStartupData() { add(SplashGetStartupDataEvent{}); }
    Q_INVOKABLE void startAppUpdateDownload() { add(SplashStartAppUpdateDownloadEvent{}); }
    Q_INVOKABLE void resetAppUpdateDownload() { add(SplashResetAppUpdateDownloadEvent{}); }
    // The page's answer to a ready download. On failure the state turns to the error, which
    // the page shows and resets like any other.
    Q_INVOKABLE void openInstallerAndExit(const QString &path);

    // The page's reaction to a state, decided here so it is tested without QML.
    static SplashAction actionFor(const SplashState &state, bool updateShown);
    Q_INVOKABLE int pageAction(bool updateShown) const { return int(actionFor(state(), updateShown)); }

private:
    QCoro::Task<> onSplashGetStartupData(SplashGetStartupDataEvent);
    QCoro::Task<> onSplashStartAppUpdateDownload(SplashStartAppUpdateDownloadEvent);
    void onSplashAppUpdateDownloadProgress(SplashAppUpdateDownloadProgressEvent event);
    void onSplashResetAppUpdateDownload(SplashResetAppUpdateDownloadEvent);
    void emitUpdateState(UpdateDownloadState next);
    void cleanupUpdates();

    SplashCalls m_calls;
    // The running download's handle; none while no download runs.
    std::optional<CancelToken> m_download;
    int m_generation = 0;
};
