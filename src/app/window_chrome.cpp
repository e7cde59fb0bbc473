#include "app/window_chrome.h"

#include "config/color.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <algorithm>

namespace WindowChrome {
QPoint centredPosition(const QRect &available, const QSize &size)
{
    const int x = available.x() + std::max(0, (available.width() - size.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - size.height()) / 2);
    return {x, y};
}
} // namespace WindowChrome

void initDesktopWindow(QQuickWindow *window)
{
    if (!window)
        return;
    window->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                     | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window->setWindowStates(Qt::WindowNoState);
    window->setMinimumSize(WindowChrome::minimumSize);
    window->resize(WindowChrome::initialSize);
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window->setPosition(WindowChrome::centredPosition(screen->availableGeometry(), WindowChrome::initialSize));
    window->setColor(QColor::fromRgba(VelmoraColors::windowColor));
    window->setTitle(QString::fromLatin1(WindowChrome::title));
    // A dark title bar has no Qt 6.4 call; the desktop's own theme decides it.
    ensureDesktopWindowVisible(window);
}

void ensureDesktopWindowVisible(QQuickWindow *window)
{
    if (!window)
        return;
    if (!window->isVisible())
        window->showNormal();
    window->raise();
    window->requestActivate();
}
