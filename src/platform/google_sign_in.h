#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>

class QOAuth2AuthorizationCodeFlow;

// What one browser sign-in ended with.
struct GoogleSignInOutcome
{
    enum Kind {
        Credentials, // the user authorised; idToken may still be empty
        Cancelled, // the user gave up in the browser
        Failed, // no listener, no browser, a refused or broken exchange, or the time ran out
    };
    Kind kind = Failed;
    QString idToken;
};

// The end of one sign-in, awaited with a time-out.
class SignInWait : public QObject
{
    Q_OBJECT
public:
    bool done = false;
Q_SIGNALS:
    void finished();
};

// Google sign-in of the desktop loopback flow over a Qt authorization-code client: the
// browser opens the consent page, Google redirects to a listener on 127.0.0.1 only, the
// code goes to the token endpoint with its PKCE verifier, and the identity token comes
// back. Each sign-in sends a fresh random state, and the listener takes a callback only
// with it. The browser's page waits for the token exchange and says whether the sign-in
// brought an identity token, was cancelled or failed.
// Nothing here is logged or stored.
class GoogleSignIn : public QObject
{
    Q_OBJECT

public:
    // The client is borrowed (it lives for the run); its URLs, id, secret and scope are set.
    explicit GoogleSignIn(QOAuth2AuthorizationCodeFlow *flow, quint16 port, std::chrono::milliseconds timeout,
                          QObject *parent = nullptr);
    ~GoogleSignIn() override;

    // One sign-in; a second one while one runs fails at once.
    QCoro::Task<GoogleSignInOutcome> signIn();
    // Forgets the tokens the client holds (they live in memory only).
    void signOut();

    // The code verifier and its S256 challenge (RFC 7636), base64url without padding.
    static QByteArray newCodeVerifier();
    static QByteArray codeChallengeOf(const QByteArray &verifier);
    // 16 random bytes from the system's source, base64url without padding.
    static QString newState();

    // The browser's page after the redirect: an identity token came, the user refused, or
    // anything else (a refused or broken exchange, another state, an error, a malformed
    // request, the time ran out).
    static QString signedInPageText();
    static QString cancelledPageText();
    static QString failedPageText();

private:
    QPointer<QOAuth2AuthorizationCodeFlow> m_flow;
    quint16 m_port;
    std::chrono::milliseconds m_timeout;
    bool m_running = false;
};
