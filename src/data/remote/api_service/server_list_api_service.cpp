/*
 * Two coroutines fetch the server list through the link client and return its LinkResponse unread.
 * Each awaits the request instead of returning its task, which keeps the local client alive until
 * the answer arrives.
 */
#include "data/remote/api_service/server_list_api_service.h"

#include "config/app_settings.h"

QCoro::Task<LinkResponse> ServerListApiService::fetchServerList()
{
    const LinkDio dio = dioHelper().getLinkDio();
    co_return co_await dio.get(AppSettings::serverListUrl());
}

QCoro::Task<LinkResponse> ServerListApiService::fetchServerListMirror()
{
    const LinkDio dio = dioHelper().getLinkDio();
    QueryParams query;
    query.append({QStringLiteral("export"), QStringLiteral("download")});
    query.append({QStringLiteral("id"), AppSettings::serverListId()});
    co_return co_await dio.get(AppSettings::serverListUrl() + QStringLiteral("/uc"), std::move(query));
}
