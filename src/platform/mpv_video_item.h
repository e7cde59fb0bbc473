#pragma once
#include "platform/player_backend.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class MpvCore;
class MpvRenderer;

// The item's renderer as seen from jobs on the render thread; cleared when it goes.
struct MpvFrameTarget
{
    MpvRenderer *renderer = nullptr;
};

// The picture of an MpvPlayer, drawn through mpv's OpenGL render API into the item's
// framebuffer. Needs the OpenGL scene graph. The renderer may outlive the item: it holds
// the mpv handle itself and frees its render context on the render thread first.
class MpvVideoItem : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerBackend *player READ player WRITE setPlayer NOTIFY playerChanged)
    // Frames drawn so far (tests, benchmarks).
    Q_PROPERTY(quint64 framesRendered READ framesRendered)

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    PlayerBackend *player() const { return m_player; }
    void setPlayer(PlayerBackend *player);
    quint64 framesRendered() const;

    std::shared_ptr<MpvCore> core() const { return m_core; }

    Renderer *createRenderer() const override;

Q_SIGNALS:
    void playerChanged();

private:
    friend class MpvRenderer;
    void requestFrame();

    QPointer<PlayerBackend> m_player;
    std::shared_ptr<MpvCore> m_core;
    // Set by the renderer in its sync.
    std::shared_ptr<MpvFrameTarget> m_frameTarget;
};
