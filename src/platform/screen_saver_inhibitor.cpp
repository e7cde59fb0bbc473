/*
 * Asks the desktop's screen saver service over D-Bus to hold off, and releases that hold with the
 * cookie it returned. The wish and the cookie live in a shared state; apply() compares the two and
 * sends the one call that brings them together. It runs on each change of the wish and again after
 * each Inhibit reply.
 */
#include "platform/screen_saver_inhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <optional>

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

// Lives as long as a call is in flight, so a late cookie is still handed back.
struct DBusScreenSaverInhibitor::Shared
{
    QString reason;
    bool wanted = false;
    bool pending = false;
    std::optional<uint> cookie;

    void apply()
    {
        // One Inhibit at a time: a change made meanwhile is only noted in `wanted`, and the reply
        // handler settles it.
        if (pending)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        if (wanted && !cookie) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
            call << QCoreApplication::applicationName() << reason;
            pending = true;
            auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
            // The captured pointer keeps the state alive after the inhibitor is destroyed. If that
            // happens in mid-call, `wanted` is false when the cookie arrives, and the apply()
            // below sends UnInhibit.
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [self = shared_ptr(), watcher] {
                QDBusPendingReply<uint> reply = *watcher;
                self->pending = false;
                if (!reply.isError())
                    self->cookie = reply.value();
                else
                    self->wanted = false; // no daemon: do not ask again
                watcher->deleteLater();
                self->apply();
            });
        } else if (!wanted && cookie) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("UnInhibit"));
            call << *cookie;
            // Forgotten before the call goes out, so no later apply() releases the same cookie
            // twice.
            cookie.reset();
            bus.asyncCall(call);
        }
    }

    // Weak, as a shared pointer to itself would keep the state alive for good.
    std::weak_ptr<Shared> self;
    std::shared_ptr<Shared> shared_ptr() const { return self.lock(); }
};

DBusScreenSaverInhibitor::DBusScreenSaverInhibitor(QString reason) : m_shared(std::make_shared<Shared>())
{
    m_shared->reason = std::move(reason);
    m_shared->self = m_shared;
}

DBusScreenSaverInhibitor::~DBusScreenSaverInhibitor() { setInhibited(false); }

void DBusScreenSaverInhibitor::setInhibited(bool inhibited)
{
    if (m_shared->wanted == inhibited)
        return;
    m_shared->wanted = inhibited;
    m_shared->apply();
}
