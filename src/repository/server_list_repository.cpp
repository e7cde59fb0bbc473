#include "repository/server_list_repository.h"

#include "config/generic_error.h"
#include "data/local/shared_preference_helper.h"
#include "data/remote/api_service/server_list_api_service.h"
#include "data/remote/server_list.h"

namespace {
constexpr int kAttemptsPerPass = 5;
constexpr int kPasses = 2;
QString failureText() { return genericErrorText(); }
} // namespace

QCoro::Task<bool> ServerListRepository::attempt(int tryCount)
{
    try {
        // The first attempt of a pass asks the file itself, the others its "/uc" mirror.
        LinkResponse answer;
        if (tryCount == 0)
            answer = co_await m_apiService->fetchServerList();
        else
            answer = co_await m_apiService->fetchServerListMirror();
        if (answer.statusCode != 200 || !answer.isSuccess() || !answer.hasTextBody())
            co_return false;
        const QString text = answer.text();
        // A body that is no list (an interstitial page, say) must not replace a working one.
        if (!ServerList::setEncryptedData(text))
            co_return false;
        co_return m_preferences->setUrlData(text);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<DataState<NoData>> ServerListRepository::fetchServerList(int tryCount, int type)
{
    // Plain http from another host is never asked: whoever is on the path could answer.
    if (!ServerList::listSourceTrusted())
        co_return DataError<NoData>(failureText());
    for (int pass = type; pass <= kPasses; ++pass) {
        for (int n = (pass == type ? tryCount : 0); n < kAttemptsPerPass; ++n) {
            // Awaited outside the condition: GCC 12 miscompiles a co_await inside an if.
            const bool fetched = co_await attempt(n);
            if (fetched)
                co_return DataSuccess<NoData>(NoData{});
        }
    }
    co_return DataError<NoData>(failureText());
}
