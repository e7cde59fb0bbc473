#include "platform/mpv_loader.h"

#include <QFileInfo>
#include <QLibrary>
#include <stdexcept>

namespace {
MpvApi s_api;
bool s_loaded = false;
QString s_from;

template <class F>
bool resolve(QLibrary &lib, F &slot, const char *name)
{
    slot = reinterpret_cast<F>(lib.resolve(name));
    return slot != nullptr;
}

bool resolveAll(QLibrary &lib, MpvApi &a, QString &missing)
{
    bool ok = true;
#define R(field, name) if (!resolve(lib, a.field, name)) { ok = false; missing += QStringLiteral(" " name); }
    R(client_api_version, "mpv_client_api_version")
    R(create, "mpv_create")
    R(initialize, "mpv_initialize")
    R(terminate_destroy, "mpv_terminate_destroy")
    R(set_option_string, "mpv_set_option_string")
    R(set_property, "mpv_set_property")
    R(set_property_string, "mpv_set_property_string")
    R(get_property, "mpv_get_property")
    R(get_property_string, "mpv_get_property_string")
    R(free, "mpv_free")
    R(command, "mpv_command")
    R(command_async, "mpv_command_async")
    R(command_node, "mpv_command_node")
    R(command_node_async, "mpv_command_node_async")
    R(set_property_async, "mpv_set_property_async")
    R(free_node_contents, "mpv_free_node_contents")
    R(observe_property, "mpv_observe_property")
    R(wait_event, "mpv_wait_event")
    R(set_wakeup_callback, "mpv_set_wakeup_callback")
    R(request_log_messages, "mpv_request_log_messages")
    R(error_string, "mpv_error_string")
    R(render_context_create, "mpv_render_context_create")
    R(render_context_render, "mpv_render_context_render")
    R(render_context_set_update_callback, "mpv_render_context_set_update_callback")
    R(render_context_update, "mpv_render_context_update")
    R(render_context_free, "mpv_render_context_free")
#undef R
    return ok;
}
} // namespace

QStringList MpvLoader::defaultCandidates()
{
    QStringList names;
    const QString fromEnv = qEnvironmentVariable("LIBMPV_LIBRARY_PATH");
    if (!fromEnv.isEmpty())
        names << fromEnv;
    names << QStringLiteral("libmpv.so") << QStringLiteral("libmpv.so.2") << QStringLiteral("libmpv.so.1");
    return names;
}

const MpvApi &MpvLoader::load()
{
    if (s_loaded)
        return s_api;
    return load(defaultCandidates());
}

const MpvApi &MpvLoader::load(const QStringList &candidates)
{
    QStringList errors;
    for (const QString &name : candidates) {
        // A path that does not exist gets a plain message: QLibrary reports its last
        // mangled attempt, which names a file nobody asked for.
        if (name.contains(QLatin1Char('/')) && !QFileInfo::exists(name)) {
            errors << QStringLiteral("%1: no such file").arg(name);
            continue;
        }
        QLibrary lib(name);
        if (!lib.load()) {
            errors << lib.errorString();
            continue;
        }
        MpvApi api;
        QString missing;
        if (!resolveAll(lib, api, missing)) {
            errors << QStringLiteral("%1: missing%2").arg(name, missing);
            lib.unload();
            continue;
        }
        s_api = api;
        s_loaded = true;
        s_from = name;
        return s_api;
    }
    if (candidates.isEmpty())
        errors << QStringLiteral("no library name to try");
    throw std::runtime_error(
        QStringLiteral("libmpv could not be loaded: %1").arg(errors.join(QStringLiteral("; "))).toStdString());
}

bool MpvLoader::isLoaded() { return s_loaded; }
const MpvApi &MpvLoader::api() { return s_api; }
QString MpvLoader::loadedFrom() { return s_from; }
