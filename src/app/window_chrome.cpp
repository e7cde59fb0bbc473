#include "app/window_chrome.h"

#include "config/color.h"
#include "platform/window_hints.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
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

namespace {

QScreen *screenUnderPointer()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Places the frame (title bar and borders with the client area) in the middle of the
// screen's visible area, by the frame margins known now.
QPoint centreFrame(QWindow *window, QScreen *screen)
{
    const QPoint at =
        WindowChrome::centredPosition(screen->availableGeometry(), window->size().grownBy(window->frameMargins()));
    window->setFramePosition(at);
    return at;
}

// The window manager tells the frame's margins only after the window is mapped; once they
// are known the frame is centred again by its real size, unless the user moved it already.
class FrameCentring : public QObject
{
public:
    FrameCentring(QWindow *window, QScreen *screen, QPoint placed)
        : QObject(window), m_window(window), m_screen(screen), m_placed(placed)
    {
        m_since.start();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window
            || (event->type() != QEvent::Move && event->type() != QEvent::Expose && event->type() != QEvent::Resize))
            return false;
        constexpr qint64 watchMs = 5000;
        if (m_since.elapsed() > watchMs) {
            deleteLater();
            return false;
        }
        if (m_window->frameMargins().isNull() || !m_screen)
            return false;
        if (m_window->framePosition() == m_placed || m_window->position() == m_placed)
            centreFrame(m_window, m_screen);
        m_window->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWindow *m_window;
    QPointer<QScreen> m_screen;
    QPoint m_placed;
    QElapsedTimer m_since;
};

} // namespace

void initDesktopWindow(QQuickWindow *window)
{
    if (!window)
        return;
    window->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                     | Qt::WindowCloseButtonHint);
    window->setWindowStates(Qt::WindowNoState);
    window->setMinimumSize(WindowChrome::minimumSize);
    window->resize(WindowChrome::initialSize);
    if (QScreen *screen = screenUnderPointer())
        new FrameCentring(window, screen, centreFrame(window, screen));
    window->setColor(QColor::fromRgba(VelmoraColors::windowColor));
    window->setTitle(QString::fromLatin1(WindowChrome::title));
    WindowHints::preferDarkTitleBar(window);
    ensureDesktopWindowVisible(window);
}

void ensureDesktopWindowVisible(QQuickWindow *window)
{
    if (!window)
        return;
    // A minimised window is still "visible" to Qt; it comes back in the state it had.
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    if (!window->isVisible())
        window->show();
    window->raise();
    window->requestActivate();
}
