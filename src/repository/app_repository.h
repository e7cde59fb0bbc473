#pragma once
#include "data/remote/api_service/app_api_service.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>

class SharedPreferenceHelper;

// The installed program's build number as the package information gives it (text);
// tests put their own in its place.
using BuildNumberSource = std::function<QString()>;
BuildNumberSource installedBuildNumber();

// Everything that is neither catalogue nor account: the start-up data with the restoring
// of the stored session, search taxonomies, report departments, notices, subscription,
// the title-report form and the playback preferences.
class AppRepository
{
public:
    AppRepository(AppApiService *apiService, SharedPreferenceHelper *preferences,
                  BuildNumberSource buildNumber = installedBuildNumber());

    // Decrypts the stored server list into ServerList, restores the stored session, asks the
    // service and publishes genres, subscription, unread flag and support link to TempDb.
    // When the service no longer counts the user as signed in, the account values and the
    // session are cleared. The version's update flags come from the installed build number.
    // Nothing stored: DataError "خطایی رخ داده است" without a request.
    QCoro::Task<DataState<StartupData>> getStartupData();
    // On success the four lists go to TempDb (countries, languages, ageRates, networks).
    QCoro::Task<DataState<NoData>> getSearchTaxonomies();
    // The same lists, stored nowhere (a success without a result is four empty lists), and
    // the store of the first.
    QCoro::Task<DataState<SearchTaxonomies>> fetchSearchTaxonomies();
    static void storeSearchTaxonomies(const SearchTaxonomies &taxonomies);
    // The topics of the title-report form (TicketRepository::getDepartments is the other one).
    QCoro::Task<DataState<QList<Department>>> getDepartments();
    QCoro::Task<DataState<QList<Notification>>> getAllNotifications(int page);
    QCoro::Task<DataState<QList<Plan>>> getPlans();
    QCoro::Task<DataState<QList<Gateway>>> getGateways();
    QCoro::Task<DataState<QList<PlanDiscountPrice>>> verifyDiscountForAllPlans(QString code);
    // The payment page's address, as the service sent it: the opener checks its scheme.
    QCoro::Task<DataState<QString>> buy(qint64 planId, QString gateway, QString discountCode);
    QCoro::Task<DataState<NoData>> saveReport(qint64 departmentId, QString content, qint64 postId);

    // The playback preferences, stored unchanged.
    QCoro::Task<int> getVideoSpeed();
    QCoro::Task<> setVideoSpeed(int value);
    QCoro::Task<int> getSubMargin();
    QCoro::Task<> setSubMargin(int value);
    QCoro::Task<int> getSubSize();
    QCoro::Task<> setSubSize(int value);
    QCoro::Task<int> getSubFont();
    QCoro::Task<> setSubFont(int value);
    QCoro::Task<int> getSubBgColor();
    QCoro::Task<> setSubBgColor(int value);
    QCoro::Task<int> getSubTextColor();
    QCoro::Task<> setSubTextColor(int value);
    QCoro::Task<int> getDefaultPlaybackQuality();
    QCoro::Task<> setDefaultPlaybackQuality(int value);

    static QString errorText();

private:
    AppApiService *m_apiService;
    SharedPreferenceHelper *m_preferences;
    BuildNumberSource m_buildNumber;
};
