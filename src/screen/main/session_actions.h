#pragma once
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;
class Router;
class UserRepository;
class VideoRepository;

// What the shell's session actions call; an empty call means the service is not there.
struct SessionActionsCalls
{
    std::function<QCoro::Task<>()> saveUnsavedRemotelyData;
    std::function<QCoro::Task<>()> logout;
    // Replaces the current location.
    std::function<void(const QString &location)> go;

    static SessionActionsCalls over(VideoRepository *videos, UserRepository *users, Router *router);
};

// The shell's two service calls, run from C++ so that they outlive the views that start them:
// the one-time upload of unsent watch progress when the shell opens, and the sign-out of the
// profile menu (the menu's button goes away while it runs). Its calls are
// BoundCalls<SessionActionsCalls>, bound in app/.
class SessionActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loggingOut READ loggingOut NOTIFY loggingOutChanged)

public:
    static SessionActions *instance();
    static SessionActions *create(QQmlEngine *, QJSEngine *);

    bool loggingOut() const { return m_loggingOut; }

    // VideoRepository.saveUnsavedRemotelyData, started and not awaited.
    Q_INVOKABLE void saveUnsavedRemotelyData();
    // The sign-out after the confirmation: the loading dialog over the context's window,
    // UserRepository.logout(), the dialog closed, then "/main". A failure of the local
    // clearing closes the dialog and leaves the user where they are.
    Q_INVOKABLE void logout(QObject *context);
    QCoro::Task<> logoutTask(QObject *context);

Q_SIGNALS:
    void loggingOutChanged();
    void loggedOut();

private:
    explicit SessionActions(QObject *parent = nullptr) : QObject(parent) { }
    void setLoggingOut(bool value);

    bool m_loggingOut = false;
};
