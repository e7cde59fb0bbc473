#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The sign-in page's small rules, kept in C++ so they are tested: the code boxes' input
// filter, the resend label, and the column widths. The resend wait itself is the
// controller's (OtpResendCooldown).
class AuthForms : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int qrBesideWidth READ qrBesideColumnWidth CONSTANT)

public:
    static AuthForms *create(QQmlEngine *, QJSEngine *);

    // The narrowest login column that holds the login panel and the QR panel side by side:
    // the open QR panel's 280 px, the 22 px between, and room for the two method chips and
    // the field hints. A narrower column puts the QR panel under the login panel.
    static constexpr int qrBesideWidth = 280 + 22 + 260;
    int qrBesideColumnWidth() const { return qrBesideWidth; }

    // What a code box holds after an edit turned `previous` into `edited`: ASCII digits
    // only, one at most; a paste into an empty box keeps its first digit, and a box that
    // holds a digit keeps it when more is typed or pasted beside it.
    Q_INVOKABLE static QString otpBoxText(const QString &previous, const QString &edited);
    // "ارسال دوباره کد" once the countdown is over, else with "(MM:SS)" appended.
    Q_INVOKABLE static QString resendLabel(int secondsLeft);
    // The centred column: the window less 120 px, at most 720 on the login tab and 420 on
    // the registration tab, never below 0.
    Q_INVOKABLE static int columnWidth(int windowWidth, bool loginTab);
    // Puts the text on the clipboard; true when it is there.
    Q_INVOKABLE static bool copyText(const QString &text);
    // Lets a payment link waiting for a signed-in user go ahead.
    Q_INVOKABLE static void markDeepLinksReady();

private:
    explicit AuthForms(QObject *parent = nullptr) : QObject(parent) { }
};
