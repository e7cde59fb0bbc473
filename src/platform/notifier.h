#pragma once
#include <QCoroTask>
#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <QStringList>

// Desktop notifications, behind a small interface the tests replace.
class Notifier
{
public:
    virtual ~Notifier() = default;
    // True once the notification service answered; false (never an exception) otherwise.
    virtual QCoro::Task<bool> setUp(QString appName) = 0;
    // Shows a notice with a sound. A later notice with the same key replaces the earlier
    // one. The body is plain text. False when the service did not take it.
    virtual QCoro::Task<bool> show(QString key, QString title, QString body) = 0;
};

// org.freedesktop.Notifications on the session bus. Set up means the service answered
// GetCapabilities or GetServerInformation; a body is escaped when the service reads markup.
class DBusNotifier : public Notifier
{
public:
    explicit DBusNotifier(QDBusConnection connection = QDBusConnection::sessionBus());

    QCoro::Task<bool> setUp(QString appName) override;
    QCoro::Task<bool> show(QString key, QString title, QString body) override;

    // &, < and > as entities, so a markup-reading service shows the text as it is.
    static QString escapeMarkup(const QString &text);

private:
    QCoro::Task<QDBusMessage> call(QString method, QList<QVariant> arguments);

    QDBusConnection m_connection;
    QString m_appName;
    QStringList m_capabilities;
    // The service's numeric id of each key's last notice, so the next one replaces it.
    QHash<QString, uint> m_ids;
};
