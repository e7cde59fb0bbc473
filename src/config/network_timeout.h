#pragma once
#include <chrono>

// How long a request may wait to connect, or between two pieces of its answer, unless a
// caller sets its own.
inline constexpr std::chrono::milliseconds defaultNetworkTimeout{60000};
