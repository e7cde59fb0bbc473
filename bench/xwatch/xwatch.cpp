// Watches regions of the X screen from outside the program under test: started first, it
// runs the command (its output shared with this one's), reads each region every few milliseconds and prints, per region, when it
// first changed and when it last changed before staying still. Times are milliseconds since
// the command's exec; the exec's CLOCK_MONOTONIC time is printed too, so that timestamps the
// program logs itself line up with these.
//   xwatch [--every MS] [--settle MS] [--timeout MS] --region NAME=X,Y,W,H ... -- COMMAND ...
#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Region
{
    std::string name;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t w = 0;
    uint16_t h = 0;
    uint64_t initial = 0;
    uint64_t last = 0;
    double firstChangeMs = -1;
    double lastChangeMs = -1;
};

int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// FNV-1a over the region's pixels: a change of any pixel changes it.
uint64_t digest(xcb_connection_t *c, xcb_window_t root, const Region &r, bool *ok)
{
    xcb_get_image_cookie_t cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, r.x, r.y, r.w, r.h, ~0u);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(c, cookie, nullptr);
    if (!reply) {
        *ok = false;
        return 0;
    }
    const uint8_t *data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < length; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    std::free(reply);
    *ok = true;
    return h;
}

bool parseRegion(std::string_view arg, Region *r)
{
    const auto eq = arg.find('=');
    if (eq == std::string_view::npos)
        return false;
    r->name = std::string(arg.substr(0, eq));
    int x, y, w, h;
    if (std::sscanf(std::string(arg.substr(eq + 1)).c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0)
        return false;
    r->x = int16_t(x);
    r->y = int16_t(y);
    r->w = uint16_t(w);
    r->h = uint16_t(h);
    return true;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: xwatch [--every MS] [--settle MS] [--timeout MS] --region NAME=X,Y,W,H ... -- COMMAND ...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    double everyMs = 3;
    double settleMs = 1500;
    double timeoutMs = 10000;
    std::vector<Region> regions;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc)
            return usage();
        if (a == "--every")
            everyMs = std::atof(argv[++i]);
        else if (a == "--settle")
            settleMs = std::atof(argv[++i]);
        else if (a == "--timeout")
            timeoutMs = std::atof(argv[++i]);
        else if (a == "--region") {
            Region r;
            if (!parseRegion(argv[++i], &r))
                return usage();
            regions.push_back(r);
        } else
            return usage();
    }
    if (i >= argc || regions.empty())
        return usage();

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "xwatch: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    for (Region &r : regions) {
        bool ok = false;
        r.initial = r.last = digest(c, root, r, &ok);
        if (!ok) {
            std::fprintf(stderr, "xwatch: region %s lies outside the screen\n", r.name.c_str());
            return 1;
        }
    }

    const int64_t execNs = monotonicNs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[i], argv + i);
        _exit(127);
    }
    if (child < 0)
        return 1;

    const int64_t everyNs = int64_t(everyMs * 1e6);
    bool exited = false;
    for (;;) {
        const int64_t now = monotonicNs();
        const double ms = double(now - execNs) / 1e6;
        bool allSettled = true;
        for (Region &r : regions) {
            bool ok = false;
            const uint64_t d = digest(c, root, r, &ok);
            if (!ok)
                continue;
            if (d != r.last) {
                r.last = d;
                r.lastChangeMs = ms;
                if (r.firstChangeMs < 0)
                    r.firstChangeMs = ms;
            }
            if (r.firstChangeMs < 0 || ms - r.lastChangeMs < settleMs)
                allSettled = false;
        }
        int status = 0;
        if (!exited && waitpid(child, &status, WNOHANG) == child)
            exited = true;
        if (allSettled || exited || ms > timeoutMs)
            break;
        const int64_t sleepNs = everyNs - (monotonicNs() - now);
        if (sleepNs > 0) {
            timespec ts{time_t(sleepNs / 1000000000), long(sleepNs % 1000000000)};
            nanosleep(&ts, nullptr);
        }
    }
    if (!exited) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    // The command's own figures share the output: these carry a prefix of their own.
    std::printf("outside-exec-monotonic-ns %lld\n", static_cast<long long>(execNs));
    for (const Region &r : regions) {
        std::printf("outside-%s-first-change-ms %.1f\n", r.name.c_str(), r.firstChangeMs);
        std::printf("outside-%s-settled-ms %.1f\n", r.name.c_str(), r.lastChangeMs);
    }
    std::fflush(stdout);
    xcb_disconnect(c);
    return 0;
}
