#include "platform/mpv_video_item.h"

#include "platform/mpv_loader.h"
#include "platform/mpv_player.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

namespace {

class MpvRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit MpvRenderer(std::shared_ptr<MpvCore> core) : m_core(std::move(core)) {}

    ~MpvRenderer() override
    {
        // Before the handle can go: mpv requires the render context freed first.
        if (m_context)
            m_core->api().render_context_free(m_context);
    }

    void synchronize(QQuickFramebufferObject *item) override
    {
        if (!m_core)
            m_core = static_cast<MpvVideoItem *>(item)->core();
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
            m_core->rendering.store(true);
            m_core->api().render_context_render(m_context, params);
            m_core->rendering.store(false);
            m_core->framesRendered.fetch_add(1);
            if (m_core->framePending.exchange(false))
                QMetaObject::invokeMethod(m_core->renderSignals(), &MpvRenderSignals::frameRequested,
                                          Qt::QueuedConnection);
        }
        QQuickOpenGLUtils::resetOpenGLState();
    }

private:
    void createContext()
    {
        mpv_opengl_init_params gl{[](void *, const char *name) -> void * {
                                      QOpenGLContext *context = QOpenGLContext::currentContext();
                                      return context ? reinterpret_cast<void *>(context->getProcAddress(name))
                                                     : nullptr;
                                  },
                                  nullptr};
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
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
                QMetaObject::invokeMethod(static_cast<MpvCore *>(core)->renderSignals(), &MpvRenderSignals::frameRequested,
                                          Qt::QueuedConnection);
            },
            m_core.get());
        m_core->renderReady.store(true);
        QMetaObject::invokeMethod(m_core->renderSignals(), &MpvRenderSignals::renderReady, Qt::QueuedConnection);
    }

    std::shared_ptr<MpvCore> m_core;
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent) : QQuickFramebufferObject(parent)
{
    setMirrorVertically(false);
}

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
    // Marked first, then taken back unless a render is under way; that render's end takes it
    // otherwise and asks again, so no frame is lost between the two threads.
    m_core->framePending.store(true);
    if (!m_core->rendering.load() && m_core->framePending.exchange(false))
        update();
}

quint64 MpvVideoItem::framesRendered() const
{
    return m_core ? m_core->framesRendered.load() : 0;
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new MpvRenderer(m_core);
}
