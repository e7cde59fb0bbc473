/*
 * Finds a usable libmpv, fills the function table from it and can first try the library in a child
 * process. The child runs runCheck and sends its verdict through a pipe; awaitCheck reads it, and
 * keepChecked stores the name that worked so that load() later maps that one alone. The table, its
 * source and the checked name are written under one mutex, while an atomic flag lets load() skip
 * the lock once the table is filled. Failures travel as std::runtime_error, across the pipe as
 * well.
 */
#include "platform/mpv_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QObject>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <utility>
#include <vector>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {
MpvApi s_api;
std::atomic<bool> s_loaded{false};
QString s_from;
std::mutex s_loadMutex;

// The program that checks in a process of its own, and the name it chose.
QString s_checkProgram;
// Empty until a check has succeeded; load() then falls back to the default candidates.
QString s_checked;
// The check startCheck began.
int s_startedFd = -1;
// Above 0 while a started child still has to be collected by check(). No mutex guards this pair,
// so startCheck() and check() belong on the same thread.
pid_t s_startedPid = -1;

template<class F> bool resolve(QLibrary &lib, F &slot, const char *name)
{
    slot = reinterpret_cast<F>(lib.resolve(name));
    return slot != nullptr;
}

// Goes on after a failure so that the error names every absent function. Each name brings its own
// leading space: two absent ones give "missing mpv_free mpv_command".
bool resolveAll(QLibrary &lib, MpvApi &a, QString &missing)
{
    bool ok = true;
#define R(field, name)                                                                                                 \
    if (!resolve(lib, a.field, name)) {                                                                                \
        ok = false;                                                                                                    \
        missing += QStringLiteral(" " name);                                                                           \
    }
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
const MpvApi &loadFirst(const QStringList &candidates)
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
        // A table of its own, so that a library lacking some functions leaves no pointers behind
        // in s_api once it is unloaded.
        MpvApi api;
        QString missing;
        if (!resolveAll(lib, api, missing)) {
            errors << QStringLiteral("%1: missing%2").arg(name, missing);
            lib.unload();
            continue;
        }
        // From here the library stays mapped: QLibrary's destructor does not unload it, and the
        // pointers in the table rely on that.
        s_api = api;
        s_from = name;
        // Set last, so a thread that sees the flag also sees the complete table and name.
        s_loaded.store(true, std::memory_order_release);
        return s_api;
    }
    if (candidates.isEmpty())
        errors << QStringLiteral("no library name to try");
    throw std::runtime_error(
        QStringLiteral("libmpv could not be loaded: %1").arg(errors.join(QStringLiteral("; "))).toStdString());
}

// Starts the program with the candidates as its arguments. Only on true are fd and pid meaningful,
// and the caller must then pass both to awaitCheck, which closes the one and reaps the other.
bool spawnCheck(const QString &program, const QStringList &candidates, int &fd, pid_t &pid)
{
    if (program.isEmpty() || ::access(QFile::encodeName(program).constData(), X_OK) != 0)
        return false;
    int fds[2];
    // Both ends close on exec, so the child is left with just the copy made at verdictFd.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    std::vector<QByteArray> args{QFile::encodeName(program)};
    for (const QString &name : candidates)
        args.push_back(QFile::encodeName(name));
    // These pointers lead into args, which has to stay alive and unchanged until the spawn
    // returns.
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], MpvLoader::verdictFd);
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's writing end has to be closed as well: while it is open, awaitCheck's read would
    // never see the end of the pipe.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
        ::close(fds[0]);
        return false;
    }
    fd = fds[0];
    return true;
}

// Reads until the child's end of the pipe closes and reaps the child only then; waiting first
// could hang on a child blocked by a full pipe.
QString awaitCheck(int fd, pid_t pid)
{
    QByteArray verdict;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        verdict.append(buffer, n);
    }
    ::close(fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // The first byte decides and the rest is the text: "1libmpv.so.2" returns "libmpv.so.2". The
    // exit status matters only when neither digit came.
    if (verdict.startsWith('1'))
        return QString::fromUtf8(verdict.mid(1));
    if (verdict.startsWith('0'))
        throw std::runtime_error(verdict.mid(1).toStdString());
    // A library whose loading kills the child would kill this process as well.
    const QString how = WIFSIGNALED(status) ? QStringLiteral("was killed by signal %1").arg(WTERMSIG(status))
                                            : QStringLiteral("ended without a verdict");
    throw std::runtime_error(
        QStringLiteral("libmpv could not be loaded: the process that tried it %1").arg(how).toStdString());
}

// The name load() maps from now on.
QString keepChecked(const QString &name)
{
    // The mutex is not recursive, so this may be called only after load() has released it.
    std::lock_guard lock(s_loadMutex);
    s_checked = name;
    return name;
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
    std::lock_guard lock(s_loadMutex);
    // Another thread may have finished loading while this one waited for the lock.
    if (s_loaded)
        return s_api;
    // After a check just the name it chose is tried, with no fallback to the others.
    return loadFirst(s_checked.isEmpty() ? defaultCandidates() : QStringList{s_checked});
}

const MpvApi &MpvLoader::load(const QStringList &candidates)
{
    std::lock_guard lock(s_loadMutex);
    // Goes through the candidates even if a library is loaded already, unlike the overload above.
    return loadFirst(candidates);
}

void MpvLoader::setCheckProgram(const QString &path) { s_checkProgram = path; }

QString MpvLoader::checkProgram()
{
    if (!s_checkProgram.isEmpty())
        return s_checkProgram;
    // From the program's own path, with or without the application object.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(self).absolutePath() + QStringLiteral("/velmora-media-check");
}

// The result says whether the verdict was written, not whether a library loaded: a "0" verdict
// delivered in full still returns 0.
int MpvLoader::runCheck(const QStringList &candidates)
{
    // One byte, '1' for a name that loaded or '0' for the error, then its text; on a descriptor
    // of its own, as the libraries may write to the standard output while they load.
    QByteArray verdict;
    try {
        load(candidates);
        verdict = '1' + s_from.toUtf8();
    } catch (const std::exception &e) {
        verdict = '0' + QByteArray(e.what());
    }
    const char *at = verdict.constData();
    qsizetype left = verdict.size();
    while (left > 0) {
        const ssize_t n = ::write(verdictFd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 1;
        // A write may take only part of the text; the next round sends the remainder.
        at += n;
        left -= n;
    }
    return 0;
}

void MpvLoader::startCheck()
{
    if (s_startedPid > 0)
        return;
    // A failed spawn may leave any value in the pid, so it is reset and check() starts afresh.
    if (!spawnCheck(checkProgram(), defaultCandidates(), s_startedFd, s_startedPid))
        s_startedPid = -1;
}

QString MpvLoader::check()
{
    if (s_startedPid <= 0)
        return check(defaultCandidates());
    // Both are cleared before the wait, which may throw: a later check() then starts a new child
    // and does not wait for one already reaped.
    return keepChecked(awaitCheck(std::exchange(s_startedFd, -1), std::exchange(s_startedPid, -1)));
}

QString MpvLoader::check(const QStringList &candidates)
{
    int fd = -1;
    pid_t pid = -1;
    // A child that ran and failed makes awaitCheck throw; the load below is only for a program
    // that could not be started.
    if (spawnCheck(checkProgram(), candidates, fd, pid))
        return keepChecked(awaitCheck(fd, pid));
    // Without the program the check is the load itself.
    load(candidates);
    return keepChecked(loadedFrom());
}

void MpvLoader::loadInBackground(QObject *context, std::function<void()> done)
{
    // load() returns at once when the library is there already.
    QThread *worker = QThread::create([] {
        // An exception leaving the thread's function would end the process.
        try {
            load();
        } catch (const std::exception &) {
            // The player that asks for it next reports the failure.
        }
    });
    // With context as the receiver, done is dropped if context is destroyed first.
    QObject::connect(worker, &QThread::finished, context, [done = std::move(done)] {
        if (done)
            done();
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

bool MpvLoader::isLoaded() { return s_loaded; }
// Before a successful load the table's pointers are all null.
const MpvApi &MpvLoader::api() { return s_api; }
QString MpvLoader::loadedFrom() { return s_from; }
