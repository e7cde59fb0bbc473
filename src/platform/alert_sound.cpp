#include "platform/alert_sound.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <canberra.h>
#include <xcb/xcb.h>

namespace {
// The X server's bell, as the widgets' beep rings it; that module is not loaded for this alone.
// Only a GUI application on X has one.
void beep()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_bell(x11->connection(), 0);
    xcb_flush(x11->connection());
}
} // namespace

CanberraAlertSound::~CanberraAlertSound()
{
    if (m_context)
        ca_context_destroy(m_context);
}

bool CanberraAlertSound::open()
{
    if (m_context)
        return true;
    if (m_failed)
        return false;
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        m_failed = true;
        return false;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "ولمورا", CA_PROP_APPLICATION_ID, "com.velmora.app",
                            nullptr);
    if (ca_context_open(m_context) != CA_SUCCESS) {
        ca_context_destroy(m_context);
        m_context = nullptr;
        m_failed = true;
        return false;
    }
    return true;
}

void CanberraAlertSound::play()
{
    if (!open()) {
        beep();
        return;
    }
    int rc = ca_context_play(m_context, 0, CA_PROP_EVENT_ID, "complete", CA_PROP_EVENT_DESCRIPTION, "download complete",
                             nullptr);
    if (rc == CA_ERROR_NOTFOUND)
        rc = ca_context_play(m_context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "download complete",
                             nullptr);
    // Event sounds switched off by the user stay off.
    if (rc != CA_SUCCESS && rc != CA_ERROR_DISABLED)
        beep();
}
