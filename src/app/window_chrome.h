#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

class QQuickWindow;

// Fixed options of the one window.
namespace WindowChrome {
inline constexpr QSize initialSize{1280, 720};
// The narrowest window whose header still holds every control whole.
inline constexpr QSize minimumSize{500, 400};
inline constexpr const char *title = "Velmora";

// Top-left corner that centres a window of `size` in `available`; a window larger than the
// area keeps its size and sits at the area's top-left corner.
QPoint centredPosition(const QRect &available, const QSize &size);
} // namespace WindowChrome

// Applies the window options (normal state, size and least size, its frame centred on the
// screen under the pointer, background, title, the dark title-bar hint), then shows and focuses
// the window.
void initDesktopWindow(QQuickWindow *window);

// Shows the window when hidden or minimised, raises and focuses it; a no-op for a window
// that has gone.
void ensureDesktopWindowVisible(QQuickWindow *window);
