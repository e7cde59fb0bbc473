/*
 * Owns one mpv handle and sends it commands without waiting for their answers. The destructor
 * hands the handle to a private thread pool, and waitForDisposals waits for that pool to run dry.
 */
#include "platform/mpv_core.h"

#include "platform/mpv_loader.h"

#include <QThreadPool>
#include <vector>

namespace {
Q_GLOBAL_STATIC(QThreadPool, disposalPool)
std::atomic<int> liveCores{0};
} // namespace

MpvCore::MpvCore(const MpvApi &api, mpv_handle *handle) : m_api(api), m_handle(handle), m_signals(new MpvRenderSignals)
{
    liveCores.fetch_add(1);
}

int MpvCore::liveCount() { return liveCores.load(); }

MpvCore::~MpvCore()
{
    liveCores.fetch_sub(1);
    // The last owner may let go on another thread; the deletion still happens on the thread the
    // signals object belongs to.
    m_signals->deleteLater();
    if (!m_handle)
        return;
    // The job gets copies, as this object is gone by the time the pool runs it.
    auto destroy = m_api.terminate_destroy;
    mpv_handle *handle = m_handle;
    disposalPool()->start([destroy, handle] { destroy(handle); });
}

bool MpvCore::waitForDisposals(int timeoutMs) { return disposalPool()->waitForDone(timeoutMs); }

int MpvCore::loadFile(const QByteArray &url, const QByteArray &options, quint64 reply) const
{
    // Named arguments, so a later positional parameter of loadfile cannot shift them; the
    // address is one argument, never parsed as a command line.
    std::vector<char *> keys{const_cast<char *>("name"), const_cast<char *>("url"), const_cast<char *>("flags")};
    std::vector<mpv_node> values(3);
    values[0].format = MPV_FORMAT_STRING;
    values[0].u.string = const_cast<char *>("loadfile");
    values[1].format = MPV_FORMAT_STRING;
    values[1].u.string = const_cast<char *>(url.constData());
    values[2].format = MPV_FORMAT_STRING;
    values[2].u.string = const_cast<char *>("replace");
    if (!options.isEmpty()) {
        keys.push_back(const_cast<char *>("options"));
        mpv_node option;
        option.format = MPV_FORMAT_STRING;
        option.u.string = const_cast<char *>(options.constData());
        values.push_back(option);
    }
    // Keys and values pair up by index, so the options must be appended to both. The nodes only
    // point into the arguments and these vectors; mpv copies them before the call returns.
    mpv_node_list list{static_cast<int>(values.size()), values.data(), keys.data()};
    mpv_node args;
    args.format = MPV_FORMAT_NODE_MAP;
    args.u.list = &list;
    return m_api.command_node_async(m_handle, reply, &args);
}

void MpvCore::command(std::initializer_list<QByteArray> args) const
{
    std::vector<const char *> argv;
    for (const QByteArray &arg : args)
        argv.push_back(arg.constData());
    argv.push_back(nullptr);
    // Reply 0 keeps these answers apart from those of loadFile, whose caller picks the number.
    m_api.command_async(m_handle, 0, argv.data());
}
