/*
 * Two GETs for the server list, one to the configured address and one to its "/uc" path with the
 * list's id in the query; both hand back the LinkResponse unread.
 */
#include "data/remote/api_service/url_api_service.h"

#include "config/app_settings.h"

QCoro::Task<LinkResponse> UrlApiService::getBaseUrl()
{
    const LinkDio dio = dioHelper().getLinkDio();
    co_return co_await dio.get(AppSettings::serverListUrl());
}

QCoro::Task<LinkResponse> UrlApiService::getBaseUrl2()
{
    const LinkDio dio = dioHelper().getLinkDio();
    QueryParams query;
    query.append({QStringLiteral("export"), QStringLiteral("download")});
    query.append({QStringLiteral("id"), AppSettings::serverListId()});
    co_return co_await dio.get(AppSettings::serverListUrl() + QStringLiteral("/uc"), std::move(query));
}
