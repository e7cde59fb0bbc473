/*
 * Runs one browser sign-in at a time and reports its outcome by signal. start() raises the busy
 * flag and launches run() detached; run() signs out, awaits the sign-in, lowers the flag and emits
 * a token or a failure, while a cancel emits neither.
 */
#include "screen/auth/google_login.h"

#include "config/google_auth_config.h"
#include "core/bloc.h"

#include <QPointer>

GoogleLogin::GoogleLogin(QObject *parent) : QObject(parent)
{
    m_signIn = [this]() -> QCoro::Task<GoogleSignInOutcome> {
        // The client is made on the first sign-in, owned by this object as its parent, and reused
        // by later ones.
        if (!m_client)
            m_client = new GoogleSignIn(GoogleAuthConfig::signIn(), GoogleAuthConfig::redirectPort,
                                        GoogleAuthConfig::timeout, this);
        return m_client->signIn();
    };
    m_signOut = [this] {
        if (m_client)
            m_client->signOut();
    };
}

void GoogleLogin::setSignIn(SignIn signIn, std::function<void()> signOut)
{
    m_signIn = std::move(signIn);
    m_signOut = std::move(signOut);
}

void GoogleLogin::start()
{
    if (m_busy)
        return;
    m_busy = true;
    Q_EMIT busyChanged();
    fireAndForget(run());
}

QCoro::Task<> GoogleLogin::run()
{
    QPointer<GoogleLogin> self(this);
    m_signOut();
    GoogleSignInOutcome outcome;
    try {
        outcome = co_await m_signIn();
    } catch (...) {
        // An exception ends up as a default outcome, so the busy flag is still lowered below.
        outcome = GoogleSignInOutcome{};
    }
    // The object may be destroyed during the await; past that point no member may be touched
    // before this check.
    if (!self)
        co_return;
    // Lowered before the result is emitted, so a handler of failed may call start() again at once.
    m_busy = false;
    Q_EMIT busyChanged();
    switch (outcome.kind) {
        case GoogleSignInOutcome::Credentials:
            if (outcome.idToken.isEmpty()) {
                Q_EMIT failed(noTokenText());
            } else {
                m_signOut();
                Q_EMIT idTokenReceived(outcome.idToken);
            }
            break;
        case GoogleSignInOutcome::Cancelled:
            break;
        case GoogleSignInOutcome::Failed:
            Q_EMIT failed(failureText());
            break;
    }
}
