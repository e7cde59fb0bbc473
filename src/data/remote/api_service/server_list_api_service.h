#pragma once
#include "data/remote/api_service/base_api_service.h"

#include <QCoroTask>

// Fetches the encrypted server list from the storage host with the plain client (none of
// the REST verbs). Neither call parses or retries; the answer comes back as it is, failures
// included.
class ServerListApiService : public BaseApiService
{
public:
    using BaseApiService::BaseApiService;

    // GET of the server-list address itself.
    virtual QCoro::Task<LinkResponse> fetchServerList();
    // GET of the address followed by "/uc", query export=download&id=<file identifier>.
    virtual QCoro::Task<LinkResponse> fetchServerListMirror();
};
