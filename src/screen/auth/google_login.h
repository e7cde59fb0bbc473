#pragma once
#include "platform/google_sign_in.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The sign-in page's Google button: one browser sign-in at a time over the run's Google
// client, signed out before and after, reporting the identity token or a Persian failure.
class GoogleLogin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using SignIn = std::function<QCoro::Task<GoogleSignInOutcome>()>;

    explicit GoogleLogin(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    // Starts a sign-in unless one runs.
    Q_INVOKABLE void start();

    // Replaces the browser sign-in (tests).
    void setSignIn(SignIn signIn, std::function<void()> signOut);

    static QString noTokenText() { return QStringLiteral("دریافت توکن گوگل ناموفق بود"); }
    static QString failureText() { return QStringLiteral("ورود با گوگل ناموفق بود"); }

Q_SIGNALS:
    void busyChanged();
    void idTokenReceived(const QString &idToken);
    void failed(const QString &message);

private:
    QCoro::Task<> run();

    GoogleSignIn *m_client = nullptr;
    SignIn m_signIn;
    std::function<void()> m_signOut;
    bool m_busy = false;
};
