/*
 * Runs the session's service calls from one object that lives as long as the process, so no view
 * has to stay alive for them. Each action copies the calls bound at that moment and works on the
 * copy. The sign-out also holds m_loggingOut while it runs, and it navigates only after TempDb
 * confirms that the session is gone.
 */
#include "screen/main/session_actions.h"

#include "core/bloc.h"
#include "core/bound_calls.h"
#include "core/router.h"
#include "core/widgets/dialogs.h"
#include "data/local/temp_db.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"

#include <QDebug>
#include <QJSEngine>
#include <QPointer>
#include <exception>

// The lambdas keep raw pointers, so the repositories must outlive every copy of the calls.
SessionActionsCalls SessionActionsCalls::over(VideoRepository *videos, UserRepository *users, Router *router)
{
    SessionActionsCalls calls;
    if (videos)
        calls.saveUnsavedRemotelyData = [videos] { return videos->saveUnsavedRemotelyData(); };
    if (users)
        calls.logout = [users] { return users->logout(); };
    calls.go = routerGo(router);
    return calls;
}

SessionActions *SessionActions::instance()
{
    static SessionActions *actions = new SessionActions();
    return actions;
}

SessionActions *SessionActions::create(QQmlEngine *, QJSEngine *)
{
    SessionActions *actions = instance();
    // Without this the QML engine could take ownership and delete an object that instance() still
    // hands out.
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
    const SessionActionsCalls calls = BoundCalls<SessionActionsCalls>::now();
    if (!calls.saveUnsavedRemotelyData)
        return;
    fireAndForget(calls.saveUnsavedRemotelyData(),
                  [](std::exception_ptr) { qDebug() << "saveUnsavedRemotelyData failed"; });
}

void SessionActions::logout(QObject *context) { fireAndForget(logoutTask(context)); }

QCoro::Task<> SessionActions::logoutTask(QObject *context)
{
    // A second sign-out is ignored while one runs; nothing is awaited between this check and
    // setting the flag.
    if (m_loggingOut)
        co_return;
    // Taken first: the calling button leaves the header while the sign-out runs.
    const SessionActionsCalls calls = BoundCalls<SessionActionsCalls>::now();
    if (!calls.logout) {
        qDebug() << "logout: no account service";
        co_return;
    }
    LoadingDialogScope dialog(DialogHost::of(context));
    setLoggingOut(true);
    bool failed = false;
    try {
        QCoro::Task<> task = calls.logout();
        co_await std::move(task);
    } catch (...) {
        // The exception only sets a flag, so the dialog closes and the flag resets on both
        // outcomes.
        failed = true;
    }
    dialog.close();
    setLoggingOut(false);
    // The service's answer does not matter; a session still signed in means the local
    // clearing failed: the user stays where they are.
    if (failed || TempDb::isLoggedIn()) {
        qDebug() << "logout: clearing the local sign-in failed";
        co_return;
    }
    if (calls.go)
        calls.go(QStringLiteral("/main"));
    Q_EMIT loggedOut();
}
