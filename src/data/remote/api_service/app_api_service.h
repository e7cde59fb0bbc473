#pragma once
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/model/app/department.h"
#include "data/remote/model/app/notification.h"
#include "data/remote/model/app/plan.h"
#include "data/remote/model/app/startup_data.h"
#include "data/remote/model/videos/taxonomy.h"

#include <QList>
#include <QString>

// Start-up data, search taxonomies, report departments, notices, subscription and the
// title-report form.
class AppApiService : public BaseApiService
{
public:
    using BaseApiService::BaseApiService;

    QCoro::Task<ApiResponse<StartupData>> getStartupData();
    QCoro::Task<ApiResponse<SearchTaxonomies>> getSearchTaxonomies();
    // The topics of the title-report form (the ticket departments are TicketApiService's).
    QCoro::Task<ApiResponse<QList<Department>>> getDepartments();
    QCoro::Task<ApiResponse<QList<Notification>>> getAllNotifications(int page);
    QCoro::Task<ApiResponse<QList<Plan>>> getPlans();
    QCoro::Task<ApiResponse<QList<Gateway>>> getGateways();
    QCoro::Task<ApiResponse<QList<PlanDiscountPrice>>> verifyDiscountForAllPlans(const QString &code);
    // The result is the payment page's address, the text under "url".
    QCoro::Task<ApiResponse<QString>> buy(qint64 planId, const QString &gateway, const QString &discountCode);
    QCoro::Task<ApiResponse<NoData>> saveReport(qint64 departmentId, const QString &content, qint64 postId);
};
