#pragma once
#include <QByteArray>
#include <QObject>
#include <atomic>
#include <initializer_list>

struct MpvApi;
struct mpv_handle;
struct mpv_render_context;

// Signals of the render side, delivered on the UI thread.
class MpvRenderSignals : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void frameRequested();
    void renderReady();
};

// The mpv handle, shared by the player, the video item's renderer and whatever outlives the
// page. The last owner's release destroys the handle on a worker thread, since that can
// block on a stuck network stream. The render context must be gone by then.
class MpvCore
{
public:
    MpvCore(const MpvApi &api, mpv_handle *handle);
    ~MpvCore();
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    const MpvApi &api() const { return m_api; }
    mpv_handle *handle() const { return m_handle; }
    MpvRenderSignals *renderSignals() const { return m_signals; }
    // Handles made and not yet released by their last owner.
    static int liveCount();
    // Waits for handles released earlier to be destroyed (tests, exit).
    static bool waitForDisposals(int timeoutMs);

    // "loadfile <url> replace" with its per-file options, answered by a command reply
    // carrying `reply`; mpv's error code when it is refused at once.
    int loadFile(const QByteArray &url, const QByteArray &options, quint64 reply) const;
    // A command whose answer nobody reads.
    void command(std::initializer_list<QByteArray> args) const;

    // Set on the render thread once the render context exists; video may load from then on.
    std::atomic<bool> renderReady{false};
    std::atomic<quint64> framesRendered{0};

    // Render thread only. The render context, made by the first renderer that draws this
    // handle and shared by a later one in the same OpenGL context (a warmed-up handle handed
    // to a page's item keeps its shaders); the last of them frees it.
    mpv_render_context *renderContext = nullptr;
    const void *renderContextOwner = nullptr;
    int renderers = 0;

private:
    const MpvApi &m_api;
    mpv_handle *m_handle;
    MpvRenderSignals *m_signals;
};
