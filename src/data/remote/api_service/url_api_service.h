#pragma once
#include "config/dio_helper.h"

#include <QCoroTask>

// Fetches the encrypted server list from the storage host with the plain client.
// Neither call parses or retries; the answer comes back as it is, failures included.
class UrlApiService
{
public:
    explicit UrlApiService(DioHelper *dioHelper) : m_dioHelper(dioHelper) {}
    virtual ~UrlApiService() = default;

    // GET of the server-list address itself.
    virtual QCoro::Task<LinkResponse> getBaseUrl();
    // GET of the address followed by "/uc", query export=download&id=<file identifier>.
    virtual QCoro::Task<LinkResponse> getBaseUrl2();

private:
    DioHelper *m_dioHelper;
};
