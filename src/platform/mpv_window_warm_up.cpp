#include "platform/mpv_window_warm_up.h"

#include "platform/mpv_loader.h"
#include "platform/mpv_video_item.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <limits>

namespace {
// Long enough for the warm-up picture on a slow software renderer; a stuck one is dropped.
constexpr int giveUpMs = 15000;
// The taking page's renderer takes the render context over at its first frame; a page that
// never draws leaves it to this.
constexpr int handOverMs = 10000;

QPointer<MpvWindowWarmUp> current;
} // namespace

MpvWindowWarmUp *MpvWindowWarmUp::start(QQuickWindow *window, const MpvOptions &options)
{
    if (current || !window || !window->contentItem() || !MpvLoader::isLoaded()
        || QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return nullptr;
    auto *warmUp = new MpvWindowWarmUp(window, options);
    if (!warmUp->m_item) {
        delete warmUp;
        return nullptr;
    }
    current = warmUp;
    return warmUp;
}

std::unique_ptr<MpvPlayer> MpvWindowWarmUp::takePlayer()
{
    if (!current || !current->isReady())
        return nullptr;
    return current->handOver();
}

MpvWindowWarmUp::MpvWindowWarmUp(QQuickWindow *window, const MpvOptions &options) : QObject(window)
{
    m_player = std::make_unique<MpvPlayer>(options);
    if (!m_player->core())
        return;
    // Beneath the window's opaque pages; the picture is drawn into the item's own frame
    // buffer all the same, which is all the renderer needs.
    m_item = new MpvVideoItem(window->contentItem());
    m_item->setZ(std::numeric_limits<qreal>::lowest());
    m_item->setSize(QSizeF(128, 72));
    m_item->setPlayer(m_player.get());
    QTimer::singleShot(giveUpMs, this, [this] {
        if (m_player && !m_player->isReadyToOpen())
            deleteLater();
    });
}

std::unique_ptr<MpvPlayer> MpvWindowWarmUp::handOver()
{
    std::unique_ptr<MpvPlayer> player = std::move(m_player);
    current = nullptr;
    // The item stops drawing the handle; its renderer keeps the render context, with the
    // shaders, until the page's renderer has taken it.
    m_item->setPlayer(nullptr);
    connect(player->core()->renderSignals(), &MpvRenderSignals::renderReady, this, &QObject::deleteLater);
    QTimer::singleShot(handOverMs, this, &QObject::deleteLater);
    return player;
}

MpvWindowWarmUp::~MpvWindowWarmUp()
{
    // The item first: its renderer lets the render context go on the render thread before
    // the player's hold on the handle goes.
    delete m_item.data();
}
