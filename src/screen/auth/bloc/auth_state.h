#pragma once
#include "data/remote/model/user/device.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The kinds of the sign-in page's state; QML reads them as AuthKinds.Success.
namespace AuthKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, Success, Error, OtpSent, DeviceLimit, DeviceDeleted, ForgotPasswordSent };
Q_ENUM_NS(Kind)
} // namespace AuthKinds

// One state of the sign-in controller. States have no equality: every emission reaches
// the page, so two equal errors in a row both show.
struct AuthState
{
    Q_GADGET
    Q_PROPERTY(AuthKinds::Kind kind MEMBER kind)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QVariantList devices READ deviceRows)
    Q_PROPERTY(bool repeatsGoogle MEMBER repeatsGoogle)

public:
    using Kind = AuthKinds::Kind;

    Kind kind = AuthKinds::Initial;
    QString message; // Error, ForgotPasswordSent
    QString phone; // OtpSent: the trimmed number the code went to
    QList<Device> devices; // DeviceLimit, in the service's order
    // DeviceDeleted: the way in to repeat is Google's, which the page starts (the browser
    // opens again for a fresh token); any other way the controller repeats itself.
    bool repeatsGoogle = false;

    bool isLoading() const { return kind == AuthKinds::Loading; }
    QVariantList deviceRows() const;

    static AuthState initial() { return {}; }
    static AuthState loading() { return of(AuthKinds::Loading); }
    static AuthState success() { return of(AuthKinds::Success); }
    static AuthState error(QString message);
    static AuthState otpSent(QString phone);
    static AuthState deviceLimit(QList<Device> devices);
    static AuthState deviceDeleted(bool repeatsGoogle);
    static AuthState forgotPasswordSent(QString message);

private:
    static AuthState of(Kind kind)
    {
        AuthState state;
        state.kind = kind;
        return state;
    }
};
