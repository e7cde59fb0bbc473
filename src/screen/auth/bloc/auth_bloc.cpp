/*
 * Runs the sign-in page's requests and turns their outcomes into AuthState values. A handler trims
 * and checks its event, emits an error or the loading state, and then awaits a call from AuthCalls
 * through request or, for anything that signs the user in, through signIn. A device-limit failure
 * leads to the device list; after a deletion, onRepeatSignIn replays the attempt kept in
 * m_lastWay. The handlers also share the resend countdown and the pending key in TempDb, which is
 * dropped before a new attempt and on close.
 */
#include "screen/auth/bloc/auth_bloc.h"

#include "config/generic_error.h"
#include "data/local/temp_db.h"
#include "repository/user_repository.h"

#include <QRegularExpression>

namespace {

bool matchesWhole(const QString &text, const char *pattern,
                  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption)
{
    // anchoredPattern: "$" alone would also match before a final line break.
    const QRegularExpression re(QRegularExpression::anchoredPattern(QLatin1String(pattern)), options);
    // The anchored pattern must cover the whole text, so a valid part inside a longer text does
    // not count.
    return re.match(text).hasMatch();
}

QString failureText(std::exception_ptr failure)
{
    try {
        // Rethrowing is the way to look inside an exception_ptr. Anything not derived from
        // std::exception gives an empty text, which fallbackMessage later replaces with the
        // generic error.
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

// A call that throws becomes an error with the failure's text, like a service refusal.
template<class T> QCoro::Task<DataState<T>> caught(QCoro::Task<DataState<T>> call)
{
    std::exception_ptr failure;
    try {
        co_return co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return DataError<T>(failureText(failure));
}

QString phoneText() { return QStringLiteral("شماره موبایل باید با ۰۹ شروع شود و ۱۱ رقم باشد"); }
QString emailMissingText() { return QStringLiteral("ایمیل را وارد کنید"); }
QString emailInvalidText() { return QStringLiteral("ایمیل معتبر نیست"); }

} // namespace

AuthCalls AuthCalls::over(UserRepository *repository)
{
    // The lambdas capture the bare pointer, so the repository must outlive every copy of these
    // calls.
    AuthCalls calls;
    calls.loginWithUsername = [repository](QString username, QString password) {
        return repository->loginWithUsername(std::move(username), std::move(password));
    };
    calls.loginWithToken = [repository](QString token) { return repository->loginWithToken(std::move(token)); };
    calls.loginWithGoogle = [repository](QString idToken) { return repository->loginWithGoogle(std::move(idToken)); };
    calls.sendOtp = [repository](QString phone) { return repository->sendOtp(std::move(phone)); };
    calls.verifyOtp = [repository](QString phone, QString code) {
        return repository->verifyOtp(std::move(phone), std::move(code));
    };
    calls.register_ = [repository](QString email, QString username, QString password, QString rePassword,
                                   QString phone) {
        return repository->register_(std::move(email), std::move(username), std::move(password), std::move(rePassword),
                                     std::move(phone));
    };
    calls.sendResetPasswordEmail = [repository](QString email) {
        return repository->sendResetPasswordEmail(std::move(email));
    };
    calls.getDevices = [repository] { return repository->getDevices(); };
    // The value goes through unchanged, and -1 makes the repository sign out every device.
    calls.deleteDevice = [repository](qint64 index) { return repository->deleteDevice(index); };
    // Once signed in, this does nothing: the key then belongs to the running session and must
    // stay.
    calls.abandonPendingLogin = [] {
        // The key was never stored: it only lives in memory until the sign-in completes.
        if (!TempDb::isLoggedIn())
            TempDb::apiKey.clear();
    };
    return calls;
}

AuthBloc::AuthBloc(AuthCalls calls, QObject *parent) : Bloc(AuthState::initial(), parent), m_calls(std::move(calls))
{
    on(&AuthBloc::onAuthLoginWithUsername);
    on(&AuthBloc::onAuthLoginWithToken);
    on(&AuthBloc::onAuthLoginWithGoogle);
    on(&AuthBloc::onAuthSendOtp);
    on(&AuthBloc::onAuthVerifyOtp);
    on(&AuthBloc::onAuthDeleteDevice);
    on(&AuthBloc::onAuthLeaveDevices);
    on(&AuthBloc::onRepeatSignIn);
    on(&AuthBloc::onAuthRegister);
    on(&AuthBloc::onAuthForgotPassword);
    connect(&m_resend, &OtpResendCooldown::secondsLeftChanged, this, &AuthBloc::resendSecondsChanged);
}

bool AuthBloc::isValidEmail(const QString &text)
{
    return matchesWhole(text, R"([^@\s]+@[^@\s]+\.[^@\s]+)", QRegularExpression::UseUnicodePropertiesOption);
}

// 09 and nine more digits make eleven. Only ASCII digits match, so Persian digits or a +98 prefix
// fail.
bool AuthBloc::isValidPhone(const QString &text) { return matchesWhole(text, "09[0-9]{9}"); }

bool AuthBloc::isValidOtp(const QString &text) { return matchesWhole(text, "[0-9]{6}"); }

QString AuthBloc::fallbackMessage(const QString &text)
{
    // A blank message counts as none, so the page never shows an empty error.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? genericErrorText() : trimmed;
}

void AuthBloc::onClose()
{
    m_resend.stop();
    // Covers a key left by a finished step, such as an open device list. A sign-in still under way
    // is handled in signIn when its answer arrives.
    dropPendingKey();
}

void AuthBloc::dropPendingKey()
{
    // The call may be unset, and invoking an empty std::function would throw.
    if (m_calls.abandonPendingLogin)
        m_calls.abandonPendingLogin();
}

template<class T>
QCoro::Task<> AuthBloc::request(QCoro::Task<DataState<T>> call,
                                std::function<AuthState(const DataState<T> &)> onSuccess)
{
    // Taken before the await, because the bloc may be gone when the answer comes. Once the guard
    // is false, no member may be touched.
    const BlocGuard alive = guard();
    const DataState<T> result = co_await caught(std::move(call));
    if (!alive)
        co_return;
    // onSuccess runs only after the guard test and only for a success, so a callback may use the
    // bloc it captured.
    emitState(result.isSuccess() ? onSuccess(result) : AuthState::error(fallbackMessage(result.message())));
}

template<class T> QCoro::Task<> AuthBloc::signIn(QCoro::Task<DataState<T>> call)
{
    const BlocGuard alive = guard();
    // Copied into the coroutine before the await: m_calls is a member and cannot be read once the
    // bloc is gone, yet the key must still be dropped then.
    const std::function<void()> abandon = m_calls.abandonPendingLogin;
    const DataState<T> result = co_await caught(std::move(call));
    if (!alive) {
        // The page went while the answer was on its way; a key it left must not linger.
        if (abandon)
            abandon();
        co_return;
    }
    // Only the status matters here, not the data, which is why the same path serves AuthResponse
    // and the plain key from register_.
    if (result.isSuccess())
        emitState(AuthState::success());
    else
        co_await handleAuthFailure(result.message());
}

QCoro::Task<> AuthBloc::handleAuthFailure(QString message)
{
    // The device limit is recognised by its exact message text, so deviceLimitMessage must stay
    // equal to what the repository returns. The pending key is not dropped on this path;
    // onAuthDeleteDevice does that after its request.
    if (message != deviceLimitMessage()) {
        emitState(AuthState::error(fallbackMessage(message)));
        co_return;
    }
    // No loading state here: the page is still busy from the sign-in.
    const BlocGuard alive = guard();
    DataState<QList<Device>> devices = co_await caught(m_calls.getDevices());
    if (!alive)
        co_return;
    if (devices.isSuccess())
        emitState(AuthState::deviceLimit(devices.data().value_or(QList<Device>())));
    else
        emitState(AuthState::error(fallbackMessage(devices.message())));
}

QCoro::Task<> AuthBloc::onAuthLoginWithUsername(AuthLoginWithUsernameEvent event)
{
    dropPendingKey();
    // Stored untrimmed and before the checks, so even a refused attempt replaces the previous one.
    // A repeat passes through this handler again and is trimmed then.
    m_lastWay = {WayIn::Password, event.username, event.password};
    const QString username = event.username.trimmed();
    const QString password = event.password.trimmed();
    if (username.isEmpty() || password.isEmpty()) {
        emitState(AuthState::error(QStringLiteral("نام کاربری و رمز عبور را وارد کنید")));
        co_return;
    }
    emitState(AuthState::loading());
    co_await signIn<AuthResponse>(m_calls.loginWithUsername(username, password));
}

QCoro::Task<> AuthBloc::onAuthLoginWithToken(AuthLoginWithTokenEvent event)
{
    dropPendingKey();
    m_lastWay = {WayIn::Token, event.token, {}};
    const QString token = event.token.trimmed();
    if (token.isEmpty()) {
        emitState(AuthState::error(QStringLiteral("کد ورود نامعتبر است")));
        co_return;
    }
    emitState(AuthState::loading());
    co_await signIn<AuthResponse>(m_calls.loginWithToken(token));
}

QCoro::Task<> AuthBloc::onAuthLoginWithGoogle(AuthLoginWithGoogleEvent event)
{
    dropPendingKey();
    // The token is not kept, only the way in, since a repeat needs a fresh one.
    m_lastWay = {WayIn::Google, {}, {}};
    const QString idToken = event.idToken.trimmed();
    if (idToken.isEmpty()) {
        emitState(AuthState::error(QStringLiteral("دریافت توکن گوگل ناموفق بود")));
        co_return;
    }
    emitState(AuthState::loading());
    co_await signIn<AuthResponse>(m_calls.loginWithGoogle(idToken));
}

QCoro::Task<> AuthBloc::onAuthSendOtp(AuthSendOtpEvent event)
{
    // Counting down since the last code: the request does nothing at all.
    if (!m_resend.allowsResend())
        co_return;
    // Placed after the countdown test, so an ignored request leaves the pending key alone.
    dropPendingKey();
    const QString phone = event.phone.trimmed();
    if (!isValidPhone(phone)) {
        emitState(AuthState::error(phoneText()));
        co_return;
    }
    emitState(AuthState::loading());
    // Made before the await: GCC 12 destroys a temporary argument of an awaited call twice.
    QCoro::Task<> sent = request<NoData>(m_calls.sendOtp(phone), [this, phone](const DataState<NoData> &) {
        // The countdown starts only when the service accepted the request; after a refused number
        // or a failed call the user can try again at once.
        m_resend.start();
        return AuthState::otpSent(phone);
    });
    co_await std::move(sent);
}

QCoro::Task<> AuthBloc::onAuthVerifyOtp(AuthVerifyOtpEvent event)
{
    dropPendingKey();
    // Phone and code are both kept, because a repeat sends the same pair again.
    m_lastWay = {WayIn::Code, event.phone, event.code};
    const QString code = event.code.trimmed();
    if (!isValidOtp(code)) {
        emitState(AuthState::error(QStringLiteral("کد تأیید باید ۶ رقم باشد")));
        co_return;
    }
    // The number is the one the code went to, as the page keeps it.
    const QString phone = event.phone;
    emitState(AuthState::loading());
    co_await signIn<AuthResponse>(m_calls.verifyOtp(phone, code));
}

QCoro::Task<> AuthBloc::onAuthDeleteDevice(AuthDeleteDeviceEvent event)
{
    const qint64 index = event.index;
    emitState(AuthState::loading());
    const BlocGuard alive = guard();
    // Awaited directly instead of through request, because the pending key has to survive until
    // the answer and then go on failure as well as success.
    const DataState<NoData> result = co_await caught(m_calls.deleteDevice(index));
    if (!alive)
        co_return;
    // The recovery ends here either way; the repeated sign-in gets a key of its own.
    dropPendingKey();
    // The flag is true when the last way in was Google, a case onRepeatSignIn cannot replay by
    // itself.
    emitState(result.isSuccess() ? AuthState::deviceDeleted(m_lastWay.way == WayIn::Google)
                                 : AuthState::error(fallbackMessage(result.message())));
}

void AuthBloc::onRepeatSignIn(AuthRepeatSignInEvent)
{
    switch (m_lastWay.way) {
        case WayIn::Password:
            // Adding the event again, instead of calling the service, sends the repeat through the
            // same checks, key drop and loading state as the first attempt.
            add(AuthLoginWithUsernameEvent{m_lastWay.first, m_lastWay.second});
            break;
        case WayIn::Token:
            add(AuthLoginWithTokenEvent{m_lastWay.first});
            break;
        case WayIn::Code:
            add(AuthVerifyOtpEvent{m_lastWay.first, m_lastWay.second});
            break;
        case WayIn::Google: // needs a fresh token from the browser, which the page starts
        case WayIn::None:
            break;
    }
}

QCoro::Task<> AuthBloc::onAuthRegister(AuthRegisterEvent event)
{
    dropPendingKey();
    // Remembered as a password sign-in, so a repeat signs in with these credentials instead of
    // registering a second time.
    m_lastWay = {WayIn::Password, event.username, event.password};
    const QString email = event.email.trimmed();
    const QString username = event.username.trimmed();
    const QString password = event.password.trimmed();
    const QString phone = event.phone.trimmed();
    // The first failing test sets the one message shown. The phone may be left empty, but a given
    // one must be valid.
    QString refusal;
    if (username.isEmpty())
        refusal = QStringLiteral("نام کاربری را وارد کنید");
    else if (email.isEmpty())
        refusal = emailMissingText();
    else if (!isValidEmail(email))
        refusal = emailInvalidText();
    else if (!phone.isEmpty() && !isValidPhone(phone))
        refusal = phoneText();
    if (!refusal.isEmpty()) {
        emitState(AuthState::error(refusal));
        co_return;
    }
    emitState(AuthState::loading());
    // The event carries a single password, so the trimmed value fills both the password and the
    // repeat argument.
    co_await signIn<QString>(m_calls.register_(email, username, password, password, phone));
}

QCoro::Task<> AuthBloc::onAuthForgotPassword(AuthForgotPasswordEvent event)
{
    dropPendingKey();
    const QString email = event.email.trimmed();
    if (email.isEmpty() || !isValidEmail(email)) {
        // An empty address fails the pattern too; it is told apart here only to choose the
        // message.
        emitState(AuthState::error(email.isEmpty() ? emailMissingText() : emailInvalidText()));
        co_return;
    }
    emitState(AuthState::loading());
    // Made before the await: GCC 12 destroys a temporary argument of an awaited call twice.
    QCoro::Task<> sent = request<NoData>(m_calls.sendResetPasswordEmail(email), [](const DataState<NoData> &result) {
        // The service's own text stands as it came, when it has one.
        const QString message = result.message();
        // Trimming serves the test alone: a message of spaces gives way to the default text, any
        // other keeps its spacing.
        return AuthState::forgotPasswordSent(
            message.trimmed().isEmpty() ? QStringLiteral("لینک بازیابی رمز عبور به ایمیل شما ارسال شد") : message);
    });
    co_await std::move(sent);
}
