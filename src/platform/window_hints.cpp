/*
 * Sets one text property on an X11 window through Qt's own xcb connection, and backs out with
 * false when there is no window, no X11 connection or no atom to name the property.
 */
#include "platform/window_hints.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {
xcb_atom_t atom(xcb_connection_t *connection, const QByteArray &name)
{
    // The 0 makes the server create a missing atom. Waiting for the reply is a round trip that
    // blocks the caller.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t found = reply->atom;
    // xcb allocates the reply with malloc, so it is released with free.
    std::free(reply);
    return found;
}
} // namespace

namespace WindowHints {
bool preferDarkTitleBar(QWindow *window)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!window || !x11 || !x11->connection())
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t variant = atom(connection, QByteArrayLiteral("_GTK_THEME_VARIANT"));
    const xcb_atom_t utf8 = atom(connection, QByteArrayLiteral("UTF8_STRING"));
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return false;
    static const char dark[] = "dark";
    // With 8-bit units the length counts bytes: sizeof dark is 5 with the terminator, so 4 are
    // sent.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), variant, utf8, 8,
                        sizeof dark - 1, dark);
    // xcb only queues requests; without the flush the change could sit in the buffer.
    xcb_flush(connection);
    return true;
}
} // namespace WindowHints
