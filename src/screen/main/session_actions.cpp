#include "screen/main/session_actions.h"

#include "core/bloc.h"
#include "core/router.h"
#include "core/widgets/dialogs.h"
#include "utils/di.h"

#include <QDebug>
#include <QJSEngine>
#include <QPointer>
#include <exception>

namespace {
QCoro::Task<> uploadUnsaved()
{
    co_return;
}

QCoro::Task<> signOut()
{
    co_return;
}
} // namespace

SessionActions *SessionActions::instance()
{
    static SessionActions *actions = new SessionActions();
    return actions;
}

SessionActions *SessionActions::create(QQmlEngine *, QJSEngine *)
{
    SessionActions *actions = instance();
    QJSEngine::setObjectOwnership(actions, QJSEngine::CppOwnership);
    return actions;
}

void SessionActions::setLoggingOut(bool value)
{
    if (m_loggingOut == value)
        return;
    m_loggingOut = value;
    Q_EMIT loggingOutChanged();
}

void SessionActions::saveUnsavedRemotelyData()
{
    fireAndForget(uploadUnsaved(), [](std::exception_ptr) { qDebug() << "saveUnsavedRemotelyData failed"; });
}

void SessionActions::logout(QObject *context)
{
    fireAndForget(logoutTask(context));
}

QCoro::Task<> SessionActions::logoutTask(QObject *context)
{
    if (m_loggingOut)
        co_return;
    // Taken first: the calling button leaves the header while the sign-out runs.
    QPointer<Router> router(&locator().router());
    LoadingDialogScope dialog(DialogHost::of(context));
    setLoggingOut(true);
    bool cleared = true;
    try {
        QCoro::Task<> task = signOut();
        co_await std::move(task);
    } catch (const std::exception &error) {
        cleared = false;
        qDebug() << "logout: clearing the local sign-in failed:" << error.what();
    } catch (...) {
        cleared = false;
        qDebug() << "logout: clearing the local sign-in failed";
    }
    dialog.close();
    setLoggingOut(false);
    if (!cleared)
        co_return;
    if (router)
        router->go(QStringLiteral("/main"));
    Q_EMIT loggedOut();
}
