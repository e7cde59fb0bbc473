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
#include <QTcpSocket>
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
// Google would after the user's choice. Before that it may play another page or program
// that reaches the listener first.
class FakeBrowser : public QObject
{
    Q_OBJECT
public:
    enum class Before { Nothing, Forged, Oversized, Idle };

    QList<QUrl> opened;
    QStringList states;
    QString redirectQuery = QStringLiteral("code=4%2Fabc&state={state}&scope=openid");
    int callbackStatus = 0;
    QByteArray callbackBody;
    Before before = Before::Nothing;
    QString forgedQuery;       // Forged: the query of the request that comes first
    QByteArray forgedBody;     // its answer page
    bool oversizedDropped = false;

public slots:
    void open(const QUrl &url)
    {
        opened.append(url);
        const QUrlQuery query(url);
        const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        states.append(state);
        QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        const auto callReal = [this, redirect, state] {
            QUrl real = redirect;
            real.setQuery(QString(redirectQuery).replace(QLatin1String("{state}"), state), QUrl::StrictMode);
            get(real, [this](int status, const QByteArray &body) {
                callbackStatus = status;
                callbackBody = body;
            });
        };
        switch (before) {
        case Before::Nothing:
            callReal();
            break;
        case Before::Forged: {
            QUrl forged = redirect;
            forged.setQuery(forgedQuery, QUrl::StrictMode);
            get(forged, [this, callReal](int, const QByteArray &body) {
                forgedBody = body;
                callReal();
            });
            break;
        }
        case Before::Oversized:
        case Before::Idle: {
            auto *raw = new QTcpSocket(this);
            if (before == Before::Oversized) {
                connect(raw, &QTcpSocket::connected, raw, [raw] { raw->write(QByteArray("GET /?") + QByteArray(1 << 20, 'a')); });
                connect(raw, &QTcpSocket::disconnected, this, [this, raw, callReal] {
                    oversizedDropped = true;
                    raw->deleteLater();
                    callReal();
                });
            } else {
                connect(raw, &QTcpSocket::connected, this, callReal); // and stays open, silent
            }
            raw->connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
            break;
        }
        }
    }

private:
    void get(const QUrl &url, std::function<void(int, const QByteArray &)> done)
    {
        QNetworkReply *reply = m_nam.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, this, [reply, done] {
            done(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
            reply->deleteLater();
        });
    }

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
        QTRY_COMPARE(browser->callbackStatus, 200);
        QVERIFY(QString::fromUtf8(browser->callbackBody).contains(GoogleSignIn::signedInPageText()));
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
        // A fresh state each time, of 16 random bytes at least.
        QCOMPARE(browser->states.size(), 2);
        QVERIFY(browser->states.at(0) != browser->states.at(1));
        for (const QString &state : std::as_const(browser->states))
            QCOMPARE_GE(QByteArray::fromBase64(state.toLatin1(), QByteArray::Base64UrlEncoding).size(), 16);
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
        QTest::addColumn<QString>("page");
        const QString signedIn = GoogleSignIn::signedInPageText();
        const QString failed = GoogleSignIn::failedPageText();
        const FakeAnswer good = FakeAnswer::json(200, QByteArray(R"({"access_token":"a-tok","id_token":"h.p.s","expires_in":3600})"));
        QTest::newRow("user refused") << "error=access_denied&state={state}" << good << int(GoogleSignInOutcome::Cancelled)
                                      << false << GoogleSignIn::cancelledPageText();
        QTest::newRow("other error") << "error=server_error&state={state}" << good << int(GoogleSignInOutcome::Failed)
                                     << false << failed;
        QTest::newRow("wrong state") << "code=4%2Fabc&state=forged" << good << int(GoogleSignInOutcome::Failed) << false
                                     << failed;
        QTest::newRow("token refused") << "code=4%2Fabc&state={state}"
                                       << FakeAnswer::json(400, QByteArray(R"({"error":"invalid_grant"})"))
                                       << int(GoogleSignInOutcome::Failed) << true << signedIn;
        QTest::newRow("no id token") << "code=4%2Fabc&state={state}"
                                     << FakeAnswer::json(200, QByteArray(R"({"access_token":"a-tok","expires_in":3600})"))
                                     << int(GoogleSignInOutcome::Credentials) << true << signedIn;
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
        QFETCH(QString, page);
        QTRY_VERIFY2(QString::fromUtf8(browser->callbackBody).contains(page), browser->callbackBody.constData());
    }

    // What reaches the listener before the browser's own redirect changes nothing: an error
    // or code without this sign-in's state, an endless request line, an idle connection.
    void othersCannotEndTheSignIn_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("forged");
        using B = FakeBrowser::Before;
        QTest::newRow("error, no state") << int(B::Forged) << "error=access_denied";
        QTest::newRow("error, wrong state") << int(B::Forged) << "error=access_denied&state=mc6Xjww2";
        QTest::newRow("code, no state") << int(B::Forged) << "code=4%2Fevil";
        QTest::newRow("code, wrong state") << int(B::Forged) << "code=4%2Fevil&state=mc6Xjww2";
        QTest::newRow("oversized request") << int(B::Oversized) << "";
        QTest::newRow("idle connection") << int(B::Idle) << "";
    }
    void othersCannotEndTheSignIn()
    {
        QFETCH(int, before);
        QFETCH(QString, forged);
        browser->before = FakeBrowser::Before(before);
        browser->forgedQuery = forged;
        const GoogleSignInOutcome outcome = signIn();
        QCOMPARE(outcome.kind, GoogleSignInOutcome::Credentials);
        QCOMPARE(outcome.idToken, idToken);
        const QList<FakeRequest> exchanges = google->requestsTo(QStringLiteral("/token"));
        QCOMPARE(exchanges.size(), 1);
        QCOMPARE(QUrlQuery(QString::fromUtf8(exchanges.first().body)).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded),
                 QStringLiteral("4/abc"));
        if (browser->before == FakeBrowser::Before::Forged)
            QVERIFY(QString::fromUtf8(browser->forgedBody).contains(GoogleSignIn::failedPageText()));
        if (browser->before == FakeBrowser::Before::Oversized)
            QVERIFY(browser->oversizedDropped);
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
