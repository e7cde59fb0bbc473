#include "platform/google_sign_in.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QTimer>

namespace {

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The browser's answer page: shown in the tab after the redirect.
QString callbackPage()
{
    return QStringLiteral("ورود با گوگل انجام شد. می‌توانید این صفحه را ببندید و به ولمورا برگردید.");
}

} // namespace

GoogleSignIn::GoogleSignIn(QOAuth2AuthorizationCodeFlow *flow, quint16 port, std::chrono::milliseconds timeout,
                           QObject *parent)
    : QObject(parent), m_flow(flow), m_port(port), m_timeout(timeout)
{
}

GoogleSignIn::~GoogleSignIn() = default;

QByteArray GoogleSignIn::newCodeVerifier()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return base64Url(bytes);
}

QByteArray GoogleSignIn::codeChallengeOf(const QByteArray &verifier)
{
    return base64Url(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256));
}

void GoogleSignIn::signOut()
{
    if (!m_flow)
        return;
    m_flow->setToken(QString());
    m_flow->setRefreshToken(QString());
}

QCoro::Task<GoogleSignInOutcome> GoogleSignIn::signIn()
{
    QPointer<QOAuth2AuthorizationCodeFlow> flow = m_flow;
    if (!flow || m_running)
        co_return GoogleSignInOutcome{};
    m_running = true;
    QPointer<GoogleSignIn> self(this);

    // Loopback only: the default address would take the code from the whole network.
    auto *handler = new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), m_port, this);
    if (!handler->isListening()) {
        // Another program holds the port and could be waiting for the code: no browser.
        delete handler;
        m_running = false;
        co_return GoogleSignInOutcome{};
    }
    handler->setCallbackText(callbackPage());
    flow->setReplyHandler(handler);

    const QByteArray verifier = newCodeVerifier();
    const QByteArray challenge = codeChallengeOf(verifier);
    flow->setModifyParametersFunction([verifier, challenge](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            parameters->insert(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
            parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            // The code arrives percent-encoded from the redirect; the form encodes it once more.
            const QString code = parameters->value(QStringLiteral("code")).toString();
            parameters->replace(QStringLiteral("code"), QUrl::fromPercentEncoding(code.toUtf8()));
            parameters->insert(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
        }
    });

    GoogleSignInOutcome outcome;
    SignInWait wait;
    auto finish = [&outcome, &wait](GoogleSignInOutcome result) {
        if (wait.done)
            return;
        wait.done = true;
        outcome = std::move(result);
        Q_EMIT wait.finished();
    };
    // "granted" comes only on a change of status, so a second sign-in in the same run is
    // seen by its new access token; the extra tokens are read once the answer is handled.
    auto granted = [&finish, &wait, flow] {
        QTimer::singleShot(0, &wait, [&finish, flow] {
            if (flow)
                finish({GoogleSignInOutcome::Credentials, flow->extraTokens().value(QStringLiteral("id_token")).toString()});
        });
    };
    QObject::connect(flow, &QAbstractOAuth::granted, &wait, granted);
    QObject::connect(flow, &QAbstractOAuth::tokenChanged, &wait, [granted](const QString &token) {
        if (!token.isEmpty())
            granted();
    });
    QObject::connect(flow, &QAbstractOAuth2::error, &wait, [&finish](const QString &error, const QString &, const QUrl &) {
        finish({error == QLatin1String("access_denied") ? GoogleSignInOutcome::Cancelled : GoogleSignInOutcome::Failed, {}});
    });
    QObject::connect(flow, &QAbstractOAuth::requestFailed, &wait, [&finish](QAbstractOAuth::Error) { finish({}); });
    QObject::connect(flow, &QAbstractOAuth::authorizeWithBrowser, &wait, [&finish](const QUrl &url) {
        if (!QDesktopServices::openUrl(url))
            finish({});
    });

    QPointer<QOAuthHttpServerReplyHandler> listener = handler;
    flow->grant();
    // A time-out leaves the outcome Failed.
    if (!wait.done)
        co_await qCoro(&wait, &SignInWait::finished, m_timeout);
    wait.done = true;

    if (flow) {
        flow->setModifyParametersFunction({});
        if (flow->replyHandler() == listener)
            flow->setReplyHandler(nullptr);
    }
    if (listener) {
        listener->close();
        listener->deleteLater();
    }
    if (self)
        m_running = false;
    co_return outcome;
}
