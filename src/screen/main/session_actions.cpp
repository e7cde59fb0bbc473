#include "screen/main/session_actions.h"

#include "core/bloc.h"
#include "core/router.h"
#include "core/widgets/dialogs.h"
#include "data/local/temp_db.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "app/service_locator.h"

#include <QDebug>
#include <QJSEngine>
#include <QPointer>
#include <exception>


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
    VideoRepository *videos = locator().videoRepository.get();
    if (!videos)
        return;
    fireAndForget(videos->saveUnsavedRemotelyData(),
                  [](std::exception_ptr) { qDebug() << "saveUnsavedRemotelyData failed"; });
}

void SessionActions::logout(QObject *context)
{
    fireAndForget(logoutTask(context));
}

QCoro::Task<> SessionActions::logoutTask(QObject *context)
{
    if (m_loggingOut)
        co_return;
    UserRepository *users = locator().userRepository.get();
    if (!users) {
        qDebug() << "logout: no account service";
        co_return;
    }
    // Taken first: the calling button leaves the header while the sign-out runs.
    QPointer<Router> router(&locator().router());
    LoadingDialogScope dialog(DialogHost::of(context));
    setLoggingOut(true);
    bool failed = false;
    try {
        QCoro::Task<> task = users->logout();
        co_await std::move(task);
    } catch (...) {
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
    if (router)
        router->go(QStringLiteral("/main"));
    Q_EMIT loggedOut();
}
