/*
 * Writes one stderr line per step, stamped in nanoseconds of the monotonic clock; the environment
 * is read on the first call alone and its answer kept.
 */
#include "utils/start_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace StartTrace {

void mark(const char *step)
{
    static const bool on = [] {
        const char *value = std::getenv("VELMORA_START_TRACE");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!on)
        return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "start-trace-%s-monotonic-ns %lld\n", step,
                 static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
}

} // namespace StartTrace
