#pragma once
// Resident memory as the start-up benchmarks read it, in plain C calls (the render thread
// asks too), and a snapshot of where it lies for bench/startup-memory.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace BenchMemory {

// A field of /proc/self/status in KiB.
inline long statusKiB(const char *field)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0) {
            value = std::strtol(line + length, nullptr, 10);
            break;
        }
    std::fclose(status);
    return value;
}

inline long residentKiB() { return statusKiB("VmRSS:"); }
inline long peakResidentKiB() { return statusKiB("VmHWM:"); }

// Writes /proc/self/smaps, then the allocator's own account (malloc_info), to the file.
inline void snapshotTo(const char *path)
{
    FILE *out = std::fopen(path, "w");
    if (!out)
        return;
    if (FILE *smaps = std::fopen("/proc/self/smaps", "r")) {
        char buffer[1 << 16];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, smaps)) > 0)
            std::fwrite(buffer, 1, n, out);
        std::fclose(smaps);
    }
    std::fputs("=== malloc_info\n", out);
    malloc_info(0, out);
    std::fclose(out);
}

// The same to the file named by VELMORA_BENCH_SMAPS, if set; once per process.
inline void snapshotOnce()
{
    static const char *path = std::getenv("VELMORA_BENCH_SMAPS");
    static bool taken = false;
    if (!path || !*path || taken)
        return;
    taken = true;
    snapshotTo(path);
}

} // namespace BenchMemory
