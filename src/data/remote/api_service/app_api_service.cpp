/*
 * Describes each call as a path, a converter for the answer and, where needed, query or form
 * fields, and leaves the request to get() and post() of the base class. The methods are not
 * coroutines themselves: they hand on the task they are given, so their reference parameters are
 * read while the request's arguments are built. Arguments are not checked here.
 */
#include "data/remote/api_service/app_api_service.h"

#include "data/remote/api_service/service_paths.h"

using ServicePaths::number;

QCoro::Task<ApiResponse<StartupData>> AppApiService::getStartupData()
{
    return get<StartupData>(QStringLiteral("/startup"), Converters::object<StartupData>());
}

QCoro::Task<ApiResponse<SearchTaxonomies>> AppApiService::getSearchTaxonomies()
{
    return get<SearchTaxonomies>(QStringLiteral("/search_taxonomies"), Converters::object<SearchTaxonomies>());
}

QCoro::Task<ApiResponse<QList<Department>>> AppApiService::getDepartments()
{
    return get<QList<Department>>(QStringLiteral("/report/departments"), Converters::list<Department>());
}

QCoro::Task<ApiResponse<QList<Notification>>> AppApiService::getAllNotifications(int page)
{
    // The page goes through number() because it travels as a query value; no lower or upper limit
    // is applied to it.
    return get<QList<Notification>>(QStringLiteral("/notification"), Converters::list<Notification>(),
                                    {{QStringLiteral("page"), number(page)}});
}

QCoro::Task<ApiResponse<QList<Plan>>> AppApiService::getPlans()
{
    return get<QList<Plan>>(QStringLiteral("/subscription/plans"), Converters::list<Plan>());
}

QCoro::Task<ApiResponse<QList<Gateway>>> AppApiService::getGateways()
{
    return get<QList<Gateway>>(QStringLiteral("/subscription/gateways"), Converters::list<Gateway>());
}

QCoro::Task<ApiResponse<QList<PlanDiscountPrice>>> AppApiService::verifyDiscountForAllPlans(const QString &code)
{
    // The code is passed on as received, without trimming, and an empty one is still put in the
    // query.
    return get<QList<PlanDiscountPrice>>(QStringLiteral("/subscription/discount_for_all_plans"),
                                         Converters::list<PlanDiscountPrice>(),
                                         {{QStringLiteral("discount_code"), code}});
}

QCoro::Task<ApiResponse<QString>> AppApiService::buy(qint64 planId, const QString &gateway, const QString &discountCode)
{
    // The caller wants one text out of an object, so this call brings its own converter. The
    // object check comes first because the next step looks up a key.
    const Converter<QString> url = [](const Json &value) {
        Converters::requireObject(value, "result");
        return JsonRules::requiredText(value, "url");
    };
    // discount_code is part of the form even when the caller has no code and passes an empty text.
    return post<QString>(QStringLiteral("/subscription/create_payment"), url,
                         FormData{{QStringLiteral("plan_id"), planId},
                                  {QStringLiteral("discount_code"), discountCode},
                                  {QStringLiteral("gateway"), gateway}});
}

QCoro::Task<ApiResponse<NoData>> AppApiService::saveReport(qint64 departmentId, const QString &content, qint64 postId)
{
    // The field named title carries the numeric postId, not a text. The converter matches NoData:
    // the caller gets no content from the answer.
    return post<NoData>(QStringLiteral("/report/create"), Converters::ignored(),
                        FormData{{QStringLiteral("department"), departmentId},
                                 {QStringLiteral("content"), content},
                                 {QStringLiteral("title"), postId}});
}
