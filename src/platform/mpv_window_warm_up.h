#pragma once
#include "platform/mpv_player.h"

#include <QObject>
#include <QPointer>
#include <memory>

class MpvVideoItem;
class QQuickWindow;

// A player drawn once, out of sight, in a window that has shown no video yet, and kept for
// the first page that plays there. A renderer's first picture makes its shaders, on a software
// renderer most of that picture's cost, and a local file opens at once, with no time for the
// page's own warm-up: the page that takes this player opens its file as fast as any later one.
// One at a time; it goes with its window.
class MpvWindowWarmUp : public QObject
{
    Q_OBJECT

public:
    // Starts in the window, beneath everything in it; none when the window does not draw
    // through OpenGL, the engine cannot start or a warm-up is there already.
    static MpvWindowWarmUp *start(QQuickWindow *window, const MpvOptions &options = {});
    // The warmed-up player, once: none while the warm-up is under way or when there is none.
    // It is drawn in the window it warmed up in.
    static std::unique_ptr<MpvPlayer> takePlayer();
    ~MpvWindowWarmUp() override;

    // Its picture is drawn and its player not yet taken.
    bool isReady() const { return m_player && m_player->isReadyToOpen(); }

private:
    MpvWindowWarmUp(QQuickWindow *window, const MpvOptions &options);
    std::unique_ptr<MpvPlayer> handOver();

    std::unique_ptr<MpvPlayer> m_player;
    QPointer<MpvVideoItem> m_item;
};
