/*
 * Stands between the remote API, the stored preferences and the shared in-memory state in TempDb.
 * Startup is the one flow with several steps: it restores the server list and session from
 * preferences, asks the server, then publishes the answer to TempDb or clears the session. Search
 * taxonomies are fetched and stored in separate steps that can also be run as one. The remaining
 * calls either pass a request through RepositorySteps::remote or wrap a direct preference access
 * in a task.
 */
#include "repository/app_repository.h"

#include "config/app_settings.h"
#include "config/generic_error.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "data/remote/server_list.h"
#include "repository/repository_steps.h"

namespace {

// Takes the value as a parameter, which is copied into the coroutine frame, so the preference has
// already been read when the task exists.
QCoro::Task<int> ready(int value) { co_return value; }
QCoro::Task<> done() { co_return; }

} // namespace

// The number is read each time the returned function is called, not when it is created.
BuildNumberSource installedBuildNumber()
{
    return [] { return QString::number(AppSettings::buildNumber()); };
}

// The pointers are kept as given and used without null checks, so both objects must outlive the
// repository's running tasks.
AppRepository::AppRepository(AppApiService *apiService, SharedPreferenceHelper *preferences,
                             BuildNumberSource buildNumber)
    : m_apiService(apiService), m_preferences(preferences), m_buildNumber(std::move(buildNumber))
{ }

QString AppRepository::errorText() { return genericErrorText(); }

// Every failure comes back as a DataError, with the server's message when it reported one and the
// generic text otherwise. The server list has to be set before the request.
QCoro::Task<DataState<StartupData>> AppRepository::getStartupData()
{
    const QString urlData = m_preferences->getUrlData();
    if (urlData.isEmpty())
        co_return DataError<StartupData>(errorText());
    // A list that does not decrypt leaves ServerList as it was; the call below then fails.
    ServerList::setEncryptedData(urlData);

    // The session is restored before the request and stays in place if that fails, so an
    // unreachable server does not sign the user out. With an empty key, the name, avatar and login
    // flag in TempDb are left alone.
    TempDb::apiKey = m_preferences->getApiKey();
    if (!TempDb::apiKey.isEmpty()) {
        TempDb::setUsername(m_preferences->getUsername());
        TempDb::setAvatar(m_preferences->getAvatar());
        TempDb::setIsLoggedIn(true);
    }

    ApiResponse<StartupData> response = co_await m_apiService->getStartupData();
    if (!response.status)
        co_return DataError<StartupData>(std::move(response.message));
    // The splash needs the record; a success without one is a failure it can retry.
    if (!response.result)
        co_return DataError<StartupData>(errorText());
    // The result is moved out, so response.result must not be read after this.
    StartupData data = std::move(*response.result);

    // These are published before the isAuth check, so they apply to signed-out users too.
    TempDb::setGenres(data.genres);
    TempDb::setVipInfo(data.vipInfo);
    TempDb::setHaveUnreadNotif(data.haveUnreadNotif);
    TempDb::setSupportLink(data.supportLink);

    // The server has the last word on the session: a rejected one is removed from the preferences
    // as well as from memory, otherwise the next start would restore it.
    if (!data.isAuth) {
        co_await m_preferences->clearAuthData();
        TempDb::setIsLoggedIn(false);
        TempDb::apiKey.clear();
        TempDb::setUsername(QString());
        TempDb::setAvatar(QString());
    }

    // Text that is not a number counts as build 0, so any positive version then looks newer. Build
    // 120 against version 125 and requiresVersion 110 gives hasUpdate true and forceUpdate false.
    const qint64 build = JsonRules::parseDecimalInt(m_buildNumber()).value_or(0);
    data.version.hasUpdate = build < data.version.version;
    data.version.forceUpdate = build < data.version.requiresVersion;
    co_return DataSuccess<StartupData>(std::move(data));
}

// Leaves TempDb untouched, so a caller can decide when to store the result. Unlike startup, a
// success without a record is accepted and becomes empty taxonomies.
QCoro::Task<DataState<SearchTaxonomies>> AppRepository::fetchSearchTaxonomies()
{
    ApiResponse<SearchTaxonomies> response = co_await m_apiService->getSearchTaxonomies();
    if (!response.status)
        co_return DataError<SearchTaxonomies>(std::move(response.message));
    co_return DataSuccess<SearchTaxonomies>(response.result.value_or(SearchTaxonomies()));
}

void AppRepository::storeSearchTaxonomies(const SearchTaxonomies &taxonomies)
{
    TempDb::setCountries(taxonomies.countries);
    TempDb::setLanguages(taxonomies.languages);
    TempDb::setAgeRates(taxonomies.ageRates);
    TempDb::setNetworks(taxonomies.networks);
}

// TempDb changes only after a successful fetch; on failure the earlier lists remain.
QCoro::Task<DataState<NoData>> AppRepository::getSearchTaxonomies()
{
    const DataState<SearchTaxonomies> state = co_await fetchSearchTaxonomies();
    if (!state.isSuccess())
        co_return DataError<NoData>(state.message());
    storeSearchTaxonomies(state.data().value_or(SearchTaxonomies()));
    co_return DataSuccess<NoData>();
}

// Not a coroutine itself: the API method is called right here and the task built by remote is
// handed to the caller. The request methods below work the same way.
QCoro::Task<DataState<QList<Department>>> AppRepository::getDepartments()
{
    return RepositorySteps::remote(m_apiService->getDepartments());
}

QCoro::Task<DataState<QList<Notification>>> AppRepository::getAllNotifications(int page)
{
    return RepositorySteps::remote(m_apiService->getAllNotifications(page));
}

QCoro::Task<DataState<QList<Plan>>> AppRepository::getPlans()
{
    return RepositorySteps::remote(m_apiService->getPlans());
}

QCoro::Task<DataState<QList<Gateway>>> AppRepository::getGateways()
{
    return RepositorySteps::remote(m_apiService->getGateways());
}

QCoro::Task<DataState<QList<PlanDiscountPrice>>> AppRepository::verifyDiscountForAllPlans(QString code)
{
    return RepositorySteps::remote(m_apiService->verifyDiscountForAllPlans(code));
}

QCoro::Task<DataState<QString>> AppRepository::buy(qint64 planId, QString gateway, QString discountCode)
{
    return RepositorySteps::remote(m_apiService->buy(planId, gateway, discountCode));
}

QCoro::Task<DataState<NoData>> AppRepository::saveReport(qint64 departmentId, QString content, qint64 postId)
{
    return RepositorySteps::remote(m_apiService->saveReport(departmentId, content, postId));
}

QCoro::Task<int> AppRepository::getVideoSpeed() { return ready(m_preferences->getVideoSpeed()); }
// The preference is written before the task is returned, so the write does not depend on the
// caller awaiting it. This holds for the setters below too.
QCoro::Task<> AppRepository::setVideoSpeed(int value)
{
    m_preferences->setVideoSpeed(value);
    return done();
}
QCoro::Task<int> AppRepository::getSubMargin() { return ready(m_preferences->getSubMargin()); }
QCoro::Task<> AppRepository::setSubMargin(int value)
{
    m_preferences->setSubMargin(value);
    return done();
}
QCoro::Task<int> AppRepository::getSubSize() { return ready(m_preferences->getSubSize()); }
QCoro::Task<> AppRepository::setSubSize(int value)
{
    m_preferences->setSubSize(value);
    return done();
}
QCoro::Task<int> AppRepository::getSubFont() { return ready(m_preferences->getSubFont()); }
QCoro::Task<> AppRepository::setSubFont(int value)
{
    m_preferences->setSubFont(value);
    return done();
}
QCoro::Task<int> AppRepository::getSubBgColor() { return ready(m_preferences->getSubBgColor()); }
QCoro::Task<> AppRepository::setSubBgColor(int value)
{
    m_preferences->setSubBgColor(value);
    return done();
}
QCoro::Task<int> AppRepository::getSubTextColor() { return ready(m_preferences->getSubTextColor()); }
QCoro::Task<> AppRepository::setSubTextColor(int value)
{
    m_preferences->setSubTextColor(value);
    return done();
}
QCoro::Task<int> AppRepository::getDefaultPlaybackQuality()
{
    return ready(m_preferences->getDefaultPlaybackQuality());
}
QCoro::Task<> AppRepository::setDefaultPlaybackQuality(int value)
{
    m_preferences->setDefaultPlaybackQuality(value);
    return done();
}
