/*
 * Messages wait in a queue and one at a time becomes current, marked by a nonzero id. The attached
 * host displays it and calls finished() with that id, which brings up the next one. Hiding is only
 * a request to the host, so the current message stays set until the host answers. Attaching a new
 * host or detaching the present one clears everything.
 */
#include "core/widgets/snackbar_service.h"

#include <QJSEngine>

SnackbarService *SnackbarService::instance()
{
    static SnackbarService *service = new SnackbarService();
    return service;
}

SnackbarService *SnackbarService::create(QQmlEngine *, QJSEngine *)
{
    SnackbarService *service = instance();
    // The static pointer in instance() keeps using this object, so the QML engine must not delete
    // it.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QStringList SnackbarService::pendingTexts() const
{
    QStringList texts;
    for (const Message &message : m_queue)
        texts.append(message.text);
    return texts;
}

void SnackbarService::add(const QString &message, bool plain)
{
    // Ids start at 1, which leaves 0 free to mean that nothing is shown.
    m_queue.append(Message{message.trimmed(), plain, m_nextId++});
    Q_EMIT pendingChanged();
    if (m_current.id == 0)
        showNext();
}

void SnackbarService::enqueue(const QString &message, bool plain)
{
    if (!m_host)
        return;
    add(message, plain);
}

void SnackbarService::showNow(const QString &message, bool plain)
{
    if (!m_host)
        return;
    // This only raises the hiding flag. m_current stays set, so add() queues the text and it waits
    // for finished().
    hideCurrent();
    add(message, plain);
}

void SnackbarService::hideCurrent()
{
    if (m_current.id != 0)
        setHiding(true);
}

void SnackbarService::finished(int id)
{
    // A late or repeated report carries an old id and is ignored, so it cannot cut off the message
    // now shown.
    if (id == 0 || id != m_current.id)
        return;
    m_current = Message{};
    setHiding(false);
    showNext();
}

void SnackbarService::showNext()
{
    if (m_queue.isEmpty()) {
        // finished() has already cleared m_current, so the host must hear that nothing is left to
        // show.
        Q_EMIT currentChanged();
        return;
    }
    m_current = m_queue.takeFirst();
    setHiding(false);
    Q_EMIT pendingChanged();
    Q_EMIT currentChanged();
}

void SnackbarService::setHiding(bool hiding)
{
    if (m_hiding == hiding)
        return;
    m_hiding = hiding;
    Q_EMIT hidingChanged();
}

void SnackbarService::attachHost(QObject *host)
{
    if (m_host == host)
        return;
    reset();
    m_host = host;
    if (host)
        connect(host, &QObject::destroyed, this, [this, host] { detachHost(host); });
    Q_EMIT hostChanged();
}

void SnackbarService::detachHost(QObject *host)
{
    // When destroyed() arrives the QPointer is already null, so a null m_host goes on to the
    // cleanup. Only a different live host stops here, which keeps an old host from clearing its
    // successor's messages.
    if (m_host != host && m_host)
        return;
    m_host = nullptr;
    reset();
    Q_EMIT hostChanged();
}

void SnackbarService::reset()
{
    // Read before the clearing below, so the signals go out only when something was dropped.
    const bool hadMessages = m_current.id != 0 || !m_queue.isEmpty();
    m_current = Message{};
    m_queue.clear();
    setHiding(false);
    if (hadMessages) {
        Q_EMIT pendingChanged();
        Q_EMIT currentChanged();
    }
}

void SnackbarService::showVelmoraSnackbar(QObject *context, const QString &message)
{
    ::showVelmoraSnackbar(context, message);
}

void SnackbarService::showVelmoraSnackbarMessage(const QString &message) { ::showVelmoraSnackbarMessage(message); }

void SnackbarService::showPlainSnackbar(QObject *context, const QString &message)
{
    ::showPlainSnackbar(context, message);
}

void showVelmoraSnackbar(QObject *context, const QString &message)
{
    // The application has one messenger, so every view reaches the same one.
    Q_UNUSED(context);
    SnackbarService::instance()->enqueue(message);
}

void showVelmoraSnackbarMessage(const QString &message) { SnackbarService::instance()->showNow(message); }

void showPlainSnackbar(QObject *context, const QString &message)
{
    Q_UNUSED(context);
    SnackbarService::instance()->enqueue(message, true);
}
