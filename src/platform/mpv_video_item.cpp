#include "platform/mpv_video_item.h"

#include "platform/mpv_loader.h"
#include "platform/mpv_player.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QRunnable>

class MpvRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit MpvRenderer(std::shared_ptr<MpvCore> core) : m_core(std::move(core)) { }

    ~MpvRenderer() override
    {
        // Jobs still queued find no renderer; both run on the render thread.
        m_target->renderer = nullptr;
        // Before the handle can go: mpv requires the render context freed first.
        if (m_context && --m_core->renderers == 0) {
            m_core->api().render_context_free(m_context);
            m_core->renderContext = nullptr;
            m_core->renderContextOwner = nullptr;
        }
    }

    // Render thread only.
    void requestRender() { update(); }

    void synchronize(QQuickFramebufferObject *item) override
    {
        auto *video = static_cast<MpvVideoItem *>(item);
        if (!m_core)
            m_core = video->core();
        // The UI thread waits during the sync, so the item may be written here.
        video->m_frameTarget = m_target;
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        if (m_core && !m_context && !m_failed)
            createContext();
        QOpenGLFramebufferObject *target = framebufferObject();
        if (m_context && target) {
            mpv_opengl_fbo fbo{static_cast<int>(target->handle()), target->width(), target->height(), 0};
            int flipY = 0; // upright in a Qt Quick framebuffer
            // Draw the frame mpv has and return: waiting here for its display time would hold
            // the render thread, and with it the UI thread's next sync, for up to a frame.
            int blockForTargetTime = 0;
            mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                         {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                         {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
            m_core->api().render_context_render(m_context, params);
            m_core->framesRendered.fetch_add(1);
        }
        QQuickOpenGLUtils::resetOpenGLState();
    }

private:
    void createContext()
    {
        if (m_core->renderContext) {
            // A handle has one render context: another renderer of the same OpenGL context
            // draws through it, with what it has made; any other cannot draw this handle.
            if (m_core->renderContextOwner != QOpenGLContext::currentContext()) {
                m_failed = true;
                qWarning("mpv: the handle is drawn in another window already");
                return;
            }
            m_context = m_core->renderContext;
            ++m_core->renderers;
            QMetaObject::invokeMethod(m_core->renderSignals(), &MpvRenderSignals::renderReady, Qt::QueuedConnection);
            return;
        }
        mpv_opengl_init_params gl{[](void *, const char *name) -> void * {
                                      QOpenGLContext *context = QOpenGLContext::currentContext();
                                      return context ? reinterpret_cast<void *>(context->getProcAddress(name))
                                                     : nullptr;
                                  },
                                  nullptr};
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (m_core->api().render_context_create(&m_context, m_core->handle(), params) < 0) {
            m_context = nullptr;
            m_failed = true;
            qWarning("mpv: the OpenGL render context could not be made");
            return;
        }
        // Called on an mpv thread: it only posts to the UI thread.
        m_core->api().render_context_set_update_callback(
            m_context,
            [](void *core) {
                QMetaObject::invokeMethod(static_cast<MpvCore *>(core)->renderSignals(),
                                          &MpvRenderSignals::frameRequested, Qt::QueuedConnection);
            },
            m_core.get());
        m_core->renderContext = m_context;
        m_core->renderContextOwner = QOpenGLContext::currentContext();
        m_core->renderers = 1;
        m_core->renderReady.store(true);
        QMetaObject::invokeMethod(m_core->renderSignals(), &MpvRenderSignals::renderReady, Qt::QueuedConnection);
    }

    std::shared_ptr<MpvCore> m_core;
    std::shared_ptr<MpvFrameTarget> m_target = std::make_shared<MpvFrameTarget>(MpvFrameTarget{this});
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
};

namespace {

// Runs on the render thread and asks it for a frame without a sync with the UI thread.
class FrameJob : public QRunnable
{
public:
    explicit FrameJob(std::shared_ptr<MpvFrameTarget> target) : m_target(std::move(target)) { }
    void run() override
    {
        if (m_target->renderer)
            m_target->renderer->requestRender();
    }

private:
    std::shared_ptr<MpvFrameTarget> m_target;
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent) : QQuickFramebufferObject(parent) { setMirrorVertically(false); }

MpvVideoItem::~MpvVideoItem() = default;

void MpvVideoItem::setPlayer(PlayerBackend *player)
{
    if (player == m_player)
        return;
    if (m_core)
        disconnect(m_core->renderSignals(), nullptr, this, nullptr);
    m_player = player;
    auto *mpv = qobject_cast<MpvPlayer *>(player);
    m_core = mpv ? mpv->core() : nullptr;
    if (m_core)
        connect(m_core->renderSignals(), &MpvRenderSignals::frameRequested, this, &MpvVideoItem::requestFrame);
    update();
    Q_EMIT playerChanged();
}

void MpvVideoItem::requestFrame()
{
    if (!m_core)
        return;
    // A new frame of mpv's changes nothing on the UI side: the render thread draws it on its
    // own, with no sync, so the UI thread neither waits for a render under way nor adds the
    // platform's update delay. A job queued during a render runs after it. A hidden window
    // drops jobs, so there the item is marked for its next sync instead.
    if (m_frameTarget && window() && window()->isExposed()) {
        window()->scheduleRenderJob(new FrameJob(m_frameTarget), QQuickWindow::NoStage);
        return;
    }
    update();
}

quint64 MpvVideoItem::framesRendered() const { return m_core ? m_core->framesRendered.load() : 0; }

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const { return new MpvRenderer(m_core); }
