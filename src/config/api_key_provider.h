#pragma once
#include <QString>
#include <functional>

// Gives the API client the key to send, read at the moment each request leaves, so a
// log-in or log-out applies to the next request.
using ApiKeyProvider = std::function<QString()>;
