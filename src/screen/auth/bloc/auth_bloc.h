#pragma once
#include "core/bloc.h"
#include "data/remote/model/user/device.h"
#include "data/remote/model/user/user_data.h"
#include "screen/auth/bloc/auth_event.h"
#include "screen/auth/bloc/otp_resend_cooldown.h"
#include "screen/auth/bloc/auth_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class UserRepository;

// The account calls the sign-in page makes, in the repository's own shapes. The registry
// binds them to UserRepository; tests bind fakes.
struct AuthCalls
{
    std::function<QCoro::Task<DataState<AuthResponse>>(QString username, QString password)> loginWithUsername;
    std::function<QCoro::Task<DataState<AuthResponse>>(QString token)> loginWithToken;
    std::function<QCoro::Task<DataState<AuthResponse>>(QString idToken)> loginWithGoogle;
    std::function<QCoro::Task<DataState<NoData>>(QString phone)> sendOtp;
    std::function<QCoro::Task<DataState<AuthResponse>>(QString phone, QString code)> verifyOtp;
    std::function<QCoro::Task<DataState<QString>>(QString email, QString username, QString password, QString rePassword,
                                                  QString phone)>
        register_;
    std::function<QCoro::Task<DataState<NoData>>(QString email)> sendResetPasswordEmail;
    std::function<QCoro::Task<DataState<QList<Device>>>()> getDevices;
    std::function<QCoro::Task<DataState<NoData>>(qint64 index)> deleteDevice;
    // The page left without a finished sign-in: forget a key that a device-limit refusal
    // left in memory, so later signed-out requests do not carry it.
    std::function<void()> abandonPendingLogin;

    static AuthCalls over(UserRepository *repository);
};

// The sign-in page's controller: checks what was typed, signs in, registers, sends codes
// and reset mails, and carries the device-limit recovery. Between events it keeps the last
// way in (to repeat it once a device made room) and the wait before another code; the key
// a device-limit answer leaves serves that recovery alone and is dropped when the devices
// dialog is left or another attempt starts.
class AuthBloc : public Bloc<AuthState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(AuthState state READ state NOTIFY stateChanged)
    // Seconds before another code may be asked for; 0 when one may.
    Q_PROPERTY(int resendSeconds READ resendSeconds NOTIFY resendSecondsChanged)
    Q_PROPERTY(bool otpResendAllowed READ otpResendAllowed NOTIFY resendSecondsChanged)

public:
    explicit AuthBloc(AuthCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void loginWithUsername(const QString &username, const QString &password)
    {
        add(AuthLoginWithUsernameEvent{username, password});
    }
    Q_INVOKABLE void loginWithToken(const QString &token) { add(AuthLoginWithTokenEvent{token}); }
    Q_INVOKABLE void loginWithGoogle(const QString &idToken) { add(AuthLoginWithGoogleEvent{idToken}); }
    Q_INVOKABLE void sendOtp(const QString &phone) { add(AuthSendOtpEvent{phone}); }
    Q_INVOKABLE void verifyOtp(const QString &phone, const QString &code) { add(AuthVerifyOtpEvent{phone, code}); }
    Q_INVOKABLE void deleteDevice(int index) { add(AuthDeleteDeviceEvent{index}); }
    Q_INVOKABLE void leaveDevices() { add(AuthLeaveDevicesEvent{}); }
    Q_INVOKABLE void repeatSignIn() { add(AuthRepeatSignInEvent{}); }
    Q_INVOKABLE void registerUser(const QString &email, const QString &username, const QString &password,
                                  const QString &phone)
    {
        add(AuthRegisterEvent{email, username, password, phone});
    }
    Q_INVOKABLE void forgotPassword(const QString &email) { add(AuthForgotPasswordEvent{email}); }

    static bool isValidEmail(const QString &text);
    static bool isValidPhone(const QString &text);
    static bool isValidOtp(const QString &text);
    // The text trimmed, or the general error text when nothing is left.
    static QString fallbackMessage(const QString &text);

    static QString deviceLimitMessage() { return QStringLiteral("device_limit"); }

    int resendSeconds() const { return m_resend.secondsLeft(); }
    bool otpResendAllowed() const { return m_resend.allowsResend(); }

Q_SIGNALS:
    void resendSecondsChanged();

protected:
    void onClose() override;

private:
    QCoro::Task<> onAuthLoginWithUsername(AuthLoginWithUsernameEvent event);
    QCoro::Task<> onAuthLoginWithToken(AuthLoginWithTokenEvent event);
    QCoro::Task<> onAuthLoginWithGoogle(AuthLoginWithGoogleEvent event);
    QCoro::Task<> onAuthSendOtp(AuthSendOtpEvent event);
    QCoro::Task<> onAuthVerifyOtp(AuthVerifyOtpEvent event);
    QCoro::Task<> onAuthDeleteDevice(AuthDeleteDeviceEvent event);
    void onAuthLeaveDevices(AuthLeaveDevicesEvent) { dropPendingKey(); }
    void onRepeatSignIn(AuthRepeatSignInEvent);
    QCoro::Task<> onAuthRegister(AuthRegisterEvent event);
    QCoro::Task<> onAuthForgotPassword(AuthForgotPasswordEvent event);

    // Awaits a sign-in call (started after the loading state): a success is AuthSuccess, a
    // failure goes to handleAuthFailure.
    template<class T> QCoro::Task<> signIn(QCoro::Task<DataState<T>> call);
    // Awaits another call: its success state comes from onSuccess, a failure is an error
    // with the service's message.
    template<class T>
    QCoro::Task<> request(QCoro::Task<DataState<T>> call, std::function<AuthState(const DataState<T> &)> onSuccess);
    QCoro::Task<> handleAuthFailure(QString message);
    void dropPendingKey();

    // The last sign-in the page asked for, as it was sent. A registration counts as signing
    // in with its user name and password: the account exists by then.
    struct WayIn
    {
        enum Way { None, Password, Token, Google, Code } way = None;
        QString first; // user name, token or number
        QString second; // password or code
    };

    AuthCalls m_calls;
    WayIn m_lastWay;
    OtpResendCooldown m_resend;
};
