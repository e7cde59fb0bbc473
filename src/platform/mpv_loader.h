#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

// libmpv is loaded at run time, so a missing library becomes an error page, not a
// process that cannot start. The table holds the functions the player uses.
struct MpvApi
{
    decltype(&mpv_client_api_version) client_api_version = nullptr;
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&mpv_set_option_string) set_option_string = nullptr;
    decltype(&mpv_set_property) set_property = nullptr;
    decltype(&mpv_set_property_string) set_property_string = nullptr;
    decltype(&mpv_get_property) get_property = nullptr;
    decltype(&mpv_get_property_string) get_property_string = nullptr;
    decltype(&mpv_free) free = nullptr;
    decltype(&mpv_command) command = nullptr;
    decltype(&mpv_command_async) command_async = nullptr;
    decltype(&mpv_command_node) command_node = nullptr;
    decltype(&mpv_command_node_async) command_node_async = nullptr;
    decltype(&mpv_set_property_async) set_property_async = nullptr;
    decltype(&mpv_free_node_contents) free_node_contents = nullptr;
    decltype(&mpv_observe_property) observe_property = nullptr;
    decltype(&mpv_wait_event) wait_event = nullptr;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
    decltype(&mpv_request_log_messages) request_log_messages = nullptr;
    decltype(&mpv_error_string) error_string = nullptr;
    decltype(&mpv_render_context_create) render_context_create = nullptr;
    decltype(&mpv_render_context_render) render_context_render = nullptr;
    decltype(&mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&mpv_render_context_update) render_context_update = nullptr;
    decltype(&mpv_render_context_free) render_context_free = nullptr;
};

class QObject;

// Mapping libmpv takes some two hundred libraries and holds the process's loader lock for the
// whole time, which stalls every thread that starts a thread or looks up a symbol meanwhile.
// So the start only checks that it loads, in a process of its own, and this process maps it
// when a page that can play first opens.
class MpvLoader
{
public:
    // "LIBMPV_LIBRARY_PATH" when set, then the library names in their order.
    static QStringList defaultCandidates();

    // Loads the first candidate that loads and resolves the table; throws
    // std::runtime_error naming every attempt when none does.
    static const MpvApi &load(const QStringList &candidates);
    // The same over the candidate the check chose, else the default ones; a loaded library is
    // kept for the run. Safe from any thread: a second caller waits for the first.
    static const MpvApi &load();

    // Runs the check program over the candidates and returns the name that loaded there, kept
    // for load(); throws what load() would have thrown when none does. Without the program it
    // loads here instead.
    static QString check();
    static QString check(const QStringList &candidates);
    // Starts the check over the default candidates now, for check() to wait for.
    static void startCheck();
    // velmora-media-check beside this program, unless set.
    static void setCheckProgram(const QString &path);
    static QString checkProgram();
    // The check program's work: loads the candidates and writes the verdict to verdictFd.
    static constexpr int verdictFd = 3;
    static int runCheck(const QStringList &candidates);

    // load() on a worker thread; `done` then runs on context's thread, loaded or not.
    static void loadInBackground(QObject *context, std::function<void()> done);

    static bool isLoaded();
    static const MpvApi &api();
    static QString loadedFrom();
};
