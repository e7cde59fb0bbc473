#pragma once
#include "utils/data_state.h"

#include <QCoroTask>

class SharedPreferenceHelper;
class ServerListApiService;

// Downloads a fresh server list: two passes of five attempts, one right after another
// (the file address first, then four times its "/uc" mirror). Each attempt is one request:
// the plain client never sends one again, so at most ten go out. An attempt counts only when
// the answer is a status-200 text that decrypts to a full list and is stored.
class ServerListRepository
{
public:
    ServerListRepository(ServerListApiService *apiService, SharedPreferenceHelper *preferences)
        : m_apiService(apiService), m_preferences(preferences)
    { }

    // tryCount and type carry the attempt and the pass (1 or 2); callers use the defaults.
    QCoro::Task<DataState<NoData>> fetchServerList(int tryCount = 0, int type = 1);

private:
    QCoro::Task<bool> attempt(int tryCount);

    ServerListApiService *m_apiService;
    SharedPreferenceHelper *m_preferences;
};
