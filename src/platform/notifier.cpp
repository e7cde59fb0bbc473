/*
 * Sends desktop notifications as D-Bus method calls, each awaited in a coroutine. Set-up asks the
 * service what it can do and keeps the answer with the application name; showing a notice reads
 * both, so set-up must have finished before the first notice. The id returned for a notice is kept
 * by its key and sent with the next notice of that key.
 */
#include "platform/notifier.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kGetCapabilities = QStringLiteral("GetCapabilities");
const QString kGetServerInformation = QStringLiteral("GetServerInformation");
const QString kNotify = QStringLiteral("Notify");
// Start-up waits for the set-up; a hanging service must not hold it long.
constexpr int kTimeoutMs = 3000;
} // namespace

DBusNotifier::DBusNotifier(QDBusConnection connection) : m_connection(std::move(connection)) { }

// The arguments are taken by value because the coroutine's frame must own them across the wait. An
// error or a time-out comes back as a message of another type than ReplyMessage, so callers test
// the type.
QCoro::Task<QDBusMessage> DBusNotifier::call(QString method, QList<QVariant> arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    QDBusPendingCall pending = m_connection.asyncCall(message, kTimeoutMs);
    QDBusMessage reply = co_await pending;
    co_return reply;
}

QCoro::Task<bool> DBusNotifier::setUp(QString appName)
{
    if (!m_connection.isConnected())
        co_return false;
    const QList<QVariant> none;
    QDBusMessage capabilities = co_await call(kGetCapabilities, none);
    if (capabilities.type() == QDBusMessage::ReplyMessage) {
        const QList<QVariant> arguments = capabilities.arguments();
        // A reply with no arguments still counts as an answer: set-up succeeds and bodies go out
        // unescaped.
        m_capabilities = arguments.isEmpty() ? QStringList() : arguments.first().toStringList();
    } else {
        // A service that fails the first question may still answer this one; it is then used with
        // an empty capability list.
        QDBusMessage information = co_await call(kGetServerInformation, none);
        if (information.type() != QDBusMessage::ReplyMessage)
            co_return false;
        m_capabilities.clear();
    }
    m_appName = appName;
    co_return true;
}

QCoro::Task<bool> DBusNotifier::show(QString key, QString title, QString body)
{
    if (!m_connection.isConnected())
        co_return false;
    const QString shownBody = m_capabilities.contains(QStringLiteral("body-markup")) ? escapeMarkup(body) : body;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.velmora.app"));
    // The D-Bus signature fixes the argument types, hence the explicit uint and qint32. A key not
    // seen before gives id 0, which Notify reads as a new notice.
    const QList<QVariant> arguments{
        m_appName,
        QVariant::fromValue(m_ids.value(key, 0u)),
        QString(), // icon: the desktop entry's
        title,
        shownBody,
        QStringList(), // no actions
        hints,
        QVariant::fromValue(qint32(-1)), // the service's own time-out
    };
    QDBusMessage reply = co_await call(kNotify, arguments);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return false;
    m_ids.insert(key, reply.arguments().first().toUInt());
    co_return true;
}

QString DBusNotifier::escapeMarkup(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the input: the & of an entity just written is never escaped again, as it could
    // be with one replacement after another.
    for (QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}
