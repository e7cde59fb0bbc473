// Google sign-in, fully offline: the test plays the browser by calling the loopback
// listener, a fake token endpoint checks what the exchange carries (the decoded code, the
// PKCE verifier, the client secret), and the identity token comes back. Then the failures:
// a taken port, a wrong state, a refusal in the browser, a broken token answer.
#include "platform/google_sign_in.h"
#include "screen/auth/google_login.h"
#include "support/fake_service.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>


namespace {

QStringList s_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message) { s_log.append(message); }

const QString clientSecret = QStringLiteral("GOCSPX-test-secret-of-35-characters");
const QString idToken = QStringLiteral("h.p.s");

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

template <class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> out;
    QCoro::waitFor([&]() -> QCoro::Task<> { out.emplace(co_await std::move(task)); }());
    return std::move(*out);
}

} // namespace

// Stands in for the browser: records the consent address, then calls the redirect the way
// Google would after the user's choice.
class FakeBrowser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
    QString redirectQuery = QStringLiteral("code=4%2Fabc&state={state}&scope=openid");
    int callbackStatus = 0;
    QByteArray callbackBody;

public slots:
    void open(const QUrl &url)
    {
        opened.append(url);
        const QUrlQuery query(url);
        const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        redirect.setQuery(QString(redirectQuery).replace(QLatin1String("{state}"), state), QUrl::StrictMode);
        QNetworkReply *reply = m_nam.get(QNetworkRequest(redirect));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            callbackStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            callbackBody = reply->readAll();
            reply->deleteLater();
        });
    }

private:
    QNetworkAccessManager m_nam;
};

class TestGoogleSignIn : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> google;
    std::unique_ptr<QOAuth2AuthorizationCodeFlow> flow;
    std::unique_ptr<FakeBrowser> browser;
    quint16 port = 0;

    GoogleSignInOutcome signIn(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        GoogleSignIn client(flow.get(), port, timeout);
        return await(client.signIn());
    }

private slots:
    void init()
    {
        s_log.clear();
        qInstallMessageHandler(captureLog);
        google = FakeService::plain();
        google->on("POST", "/token",
                   FakeAnswer::json(200, QByteArray(R"({"access_token":"a-tok","id_token":"h.p.s","expires_in":3600,"token_type":"Bearer"})")));
        flow = std::make_unique<QOAuth2AuthorizationCodeFlow>();
        flow->setAuthorizationUrl(QUrl(google->origin() + QStringLiteral("/auth")));
        flow->setAccessTokenUrl(QUrl(google->origin() + QStringLiteral("/token")));
        flow->setClientIdentifier(QStringLiteral("client-1.apps.example"));
        flow->setClientIdentifierSharedKey(clientSecret);
        flow->setScope(QStringLiteral("openid profile email"));
        browser = std::make_unique<FakeBrowser>();
        QDesktopServices::setUrlHandler(QStringLiteral("http"), browser.get(), "open");
        port = freePort();
    }
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        browser.reset();
        flow.reset();
        google.reset();
        qInstallMessageHandler(nullptr);
        for (const QString &line : std::as_const(s_log)) {
            for (const QString &secret : {clientSecret, idToken, QStringLiteral("4/abc"), QStringLiteral("a-tok")})
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }

    void signsInWithPkce()
    {
        const GoogleSignInOutcome outcome = signIn();
        QCOMPARE(outcome.kind, GoogleSignInOutcome::Credentials);
        QCOMPARE(outcome.idToken, idToken);

        QCOMPARE(browser->opened.size(), 1);
        const QUrlQuery consent(browser->opened.first());
        QCOMPARE(consent.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 QStringLiteral("http://127.0.0.1:%1/").arg(port));
        QCOMPARE(consent.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), QStringLiteral("openid profile email"));
        QCOMPARE(consent.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        QVERIFY(!consent.queryItemValue(QStringLiteral("state")).isEmpty());
        const QByteArray challenge = consent.queryItemValue(QStringLiteral("code_challenge")).toLatin1();

        const QList<FakeRequest> exchanges = google->requestsTo(QStringLiteral("/token"));
        QCOMPARE(exchanges.size(), 1);
        const QUrlQuery form(QString::fromUtf8(exchanges.first().body));
        QCOMPARE(form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("4/abc"));
        QCOMPARE(form.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
        QCOMPARE(form.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), clientSecret);
        QCOMPARE(form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 QStringLiteral("http://127.0.0.1:%1/").arg(port));
        const QByteArray verifier = form.queryItemValue(QStringLiteral("code_verifier")).toLatin1();
        QVERIFY(verifier.size() >= 43);
        QCOMPARE(GoogleSignIn::codeChallengeOf(verifier), challenge);

        // The listener is gone afterwards.
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, port));
    }

    // The client lives for the run: a sign-out and a second sign-in work like the first.
    void secondSignInInTheSameRun()
    {
        GoogleSignIn client(flow.get(), port, std::chrono::seconds(10));
        QCOMPARE(await(client.signIn()).idToken, idToken);
        client.signOut();
        google->on("POST", "/token", FakeAnswer::json(200, QByteArray(R"({"access_token":"a-tok2","id_token":"h.p.s2"})")));
        const GoogleSignInOutcome again = await(client.signIn());
        QCOMPARE(again.kind, GoogleSignInOutcome::Credentials);
        QCOMPARE(again.idToken, idToken + QLatin1Char('2'));
        QCOMPARE(browser->opened.size(), 2);
    }

    void portTakenOpensNoBrowser()
    {
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::LocalHost, port));
        const GoogleSignInOutcome outcome = signIn();
        QCOMPARE(outcome.kind, GoogleSignInOutcome::Failed);
        QVERIFY(browser->opened.isEmpty());
        QVERIFY(google->requests().isEmpty());
    }

    void refusedOrBroken_data()
    {
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<FakeAnswer>("tokenAnswer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("exchanged");
        const FakeAnswer good = FakeAnswer::json(200, QByteArray(R"({"access_token":"a-tok","id_token":"h.p.s","expires_in":3600})"));
        QTest::newRow("user refused") << "error=access_denied&state={state}" << good << int(GoogleSignInOutcome::Cancelled) << false;
        QTest::newRow("wrong state") << "code=4%2Fabc&state=forged" << good << int(GoogleSignInOutcome::Failed) << false;
        QTest::newRow("token refused") << "code=4%2Fabc&state={state}"
                                       << FakeAnswer::json(400, QByteArray(R"({"error":"invalid_grant"})"))
                                       << int(GoogleSignInOutcome::Failed) << true;
        QTest::newRow("no id token") << "code=4%2Fabc&state={state}"
                                     << FakeAnswer::json(200, QByteArray(R"({"access_token":"a-tok","expires_in":3600})"))
                                     << int(GoogleSignInOutcome::Credentials) << true;
    }
    void refusedOrBroken()
    {
        QFETCH(QString, redirect);
        QFETCH(FakeAnswer, tokenAnswer);
        browser->redirectQuery = redirect;
        google->on("POST", "/token", tokenAnswer);
        const GoogleSignInOutcome outcome = signIn(std::chrono::milliseconds(1500));
        QFETCH(int, kind);
        QCOMPARE(int(outcome.kind), kind);
        QVERIFY(outcome.idToken.isEmpty());
        QFETCH(bool, exchanged);
        QCOMPARE(!google->requestsTo(QStringLiteral("/token")).isEmpty(), exchanged);
    }

    // The page's button: one sign-in at a time, the token or a Persian failure.
    void pageButton_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("failure");
        QTest::newRow("token") << int(GoogleSignInOutcome::Credentials) << "h.p.s" << "";
        QTest::newRow("no token") << int(GoogleSignInOutcome::Credentials) << "" << GoogleLogin::noTokenText();
        QTest::newRow("gave up") << int(GoogleSignInOutcome::Cancelled) << "" << "";
        QTest::newRow("failed") << int(GoogleSignInOutcome::Failed) << "" << GoogleLogin::failureText();
    }
    void pageButton()
    {
        QFETCH(int, kind);
        QFETCH(QString, token);
        QFETCH(QString, failure);
        GoogleLogin button;
        int signIns = 0;
        int signOuts = 0;
        SignInWait gate;
        button.setSignIn(
            [&]() -> QCoro::Task<GoogleSignInOutcome> {
                ++signIns;
                co_await qCoro(&gate, &SignInWait::finished);
                co_return GoogleSignInOutcome{GoogleSignInOutcome::Kind(kind), token};
            },
            [&] { ++signOuts; });
        QSignalSpy tokens(&button, &GoogleLogin::idTokenReceived);
        QSignalSpy failures(&button, &GoogleLogin::failed);
        button.start();
        QVERIFY(button.busy());
        button.start();
        QCOMPARE(signIns, 1);
        Q_EMIT gate.finished();
        QVERIFY(QTest::qWaitFor([&] { return !button.busy(); }, 2000));
        QCOMPARE(tokens.size(), token.isEmpty() ? 0 : 1);
        if (!token.isEmpty())
            QCOMPARE(tokens.first().first().toString(), token);
        QCOMPARE(failures.size(), failure.isEmpty() ? 0 : 1);
        if (!failure.isEmpty())
            QCOMPARE(failures.first().first().toString(), failure);
        // Signed out before, and again after a token.
        QCOMPARE(signOuts, token.isEmpty() ? 1 : 2);
    }
};

QTEST_MAIN(TestGoogleSignIn)
#include "test_google_sign_in.moc"
