#pragma once
#include <QString>
#include <functional>

// Where the API clients send and the pin their peer's certificate must match ("" for
// none). Read each time a client is made, so a newer server list applies to the next one.
struct ApiOrigin
{
    QString baseUrl;
    QString pin;
};

using ApiOriginProvider = std::function<ApiOrigin()>;
