// Google sign-in, fully offline: the test plays the browser by calling the loopback
// listener (its one-time address, then the redirect), a fake token endpoint over HTTPS
// checks what the exchange carries (the decoded code, the PKCE verifier, the client
// secret), and the identity token comes back. Then the failures: a taken port, a wrong
// state, a refusal in the browser, a refused or broken token answer, other connections
// crowding the listener.
#include "platform/google_sign_in.h"
#include "screen/auth/google_login.h"
#include "support/fake_browser.h"
#include "support/fake_service.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Filled by captureLog while a test runs, emptied by init() and searched by cleanup(), so each
// test answers only for its own messages.
QStringList s_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message) { s_log.append(message); }

// Set on the flow in init(), expected in the token request's form, and looked for in the log
// afterwards. The one value serves all three checks.
const QString clientSecret = QStringLiteral("GOCSPX-test-secret-of-35-characters");
// Must stay equal to the id_token written out in the JSON answers below, which repeat it as a
// literal.
const QString idToken = QStringLiteral("h.p.s");

// Binding to port 0 lets the system choose a free port. The probe closes when it goes out of
// scope, so the number is available for the sign-in listener to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The process's resident memory, taken from the VmRSS line of /proc. Where that file cannot be
// opened or has no such line the result is 0, so a difference of two readings is 0 as well and a
// growth bound holds trivially.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The label is 6 characters long: "VmRSS:   12345 kB" leaves "12345 kB" after mid(6) and
        // trimming, and its first word gives 12345.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Runs a coroutine to its end from plain test code, with the event loop turning meanwhile so that
// sockets and timers in this same thread make progress. The optional carries the result out of the
// inner coroutine, so T needs no default constructor.
template<class T> T await(QCoro::Task<T> task)
{
    std::optional<T> out;
    // The lambda's captures are read after the coroutine starts. They stay valid because the
    // closure lives until the end of this whole statement, and waitFor returns only when the task
    // is done.
    QCoro::waitFor([&]() -> QCoro::Task<> { out.emplace(co_await std::move(task)); }());
    return std::move(*out);
}

} // namespace

// Each test, and each row of a data-driven one, gets a new fake token endpoint, flow, browser and
// port from init(), and cleanup() takes them down and then searches the log for secrets. Browser,
// listener and endpoint share the test's process, so a sign-in advances only while await() keeps
// the event loop running. Tests change the browser's fields or the "/token" answer before calling
// signIn(), then inspect what both sides recorded.
class TestGoogleSignIn : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> google;
    std::unique_ptr<QOAuth2AuthorizationCodeFlow> flow;
    std::unique_ptr<FakeBrowser> browser;
    // Chosen anew by init(). Tests bind it themselves to occupy it beforehand or to prove that the
    // listener has let it go.
    quint16 port = 0;

    // One sign-in with a client of its own, destroyed on return. Tests that need the client to
    // outlive a sign-in build it themselves.
    GoogleSignInOutcome signIn(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        GoogleSignIn client(flow.get(), port, timeout);
        return await(client.signIn());
    }

private slots:
    // Runs once, before the first init(). The default TLS configuration is process-wide, so every
    // later connection to the fake endpoint can validate its certificate chain.
    void initTestCase()
    {
        // The token endpoint presents a chain that validates once its CA is trusted.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(FakeService::testCertificate(QStringLiteral("ca")));
        QSslConfiguration::setDefaultConfiguration(tls);
    }
    // The capture starts before anything else is built, so messages from the set-up are searched
    // for secrets too.
    void init()
    {
        s_log.clear();
        qInstallMessageHandler(captureLog);
        google = std::make_unique<FakeService>(FakeService::Mode::Https);
        google->setIdentity(FakeService::testCertificate(QStringLiteral("signed")),
                            FakeService::testKey(QStringLiteral("signed")));
        QVERIFY(google->start());
        // The answer of a successful exchange. Tests that need another one call on() again for the
        // same method and path.
        google->on(
            "POST", "/token",
            FakeAnswer::json(
                200,
                QByteArray(R"({"access_token":"a-tok","id_token":"h.p.s","expires_in":3600,"token_type":"Bearer"})")));
        flow = std::make_unique<QOAuth2AuthorizationCodeFlow>();
        flow->setAuthorizationUrl(QUrl(google->origin() + QStringLiteral("/auth")));
        flow->setAccessTokenUrl(QUrl(google->origin() + QStringLiteral("/token")));
        flow->setClientIdentifier(QStringLiteral("client-1.apps.example"));
        flow->setClientIdentifierSharedKey(clientSecret);
        flow->setScope(QStringLiteral("openid profile email"));
        browser = std::make_unique<FakeBrowser>();
        // From here QDesktopServices::openUrl hands http addresses to the fake browser's "open"
        // slot instead of starting a real browser. Only this scheme is diverted, and the
        // registration is global until cleanup() removes it.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), browser.get(), "open");
        port = freePort();
    }
    // The URL handler goes before the browser it points to. The message handler stays until the
    // flow and the endpoint are destroyed, so what they log while closing is searched too; it must
    // be gone before the loop, as a message captured during it would change the list being read.
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        browser.reset();
        flow.reset();
        google.reset();
        qInstallMessageHandler(nullptr);
        for (const QString &line : std::as_const(s_log)) {
            // A plain substring search, so the second sign-in's "a-tok2" and "h.p.s2" are caught
            // by "a-tok" and "h.p.s" as well.
            for (const QString &secret : {clientSecret, idToken, QStringLiteral("4/abc"), QStringLiteral("a-tok")})
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }

    // Follows one sign-in through both of its requests: the consent address the browser was led
    // to, and the form posted to the token endpoint. The two must agree on the redirect address
    // and on the PKCE pair.
    void signsInWithPkce()
    {
        const GoogleSignInOutcome outcome = signIn();
        QCOMPARE(outcome.kind, GoogleSignInOutcome::Credentials);
        QCOMPARE(outcome.idToken, idToken);

        QCOMPARE(browser->consents.size(), 1);
        const QUrlQuery consent(browser->consents.first());
        QCOMPARE(consent.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 QStringLiteral("http://127.0.0.1:%1/").arg(port));
        QCOMPARE(consent.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
                 QStringLiteral("openid profile email"));
        QCOMPARE(consent.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        QVERIFY(!consent.queryItemValue(QStringLiteral("state")).isEmpty());
        // The sign-in can finish before the browser has read its page, so the status is polled
        // rather than compared once.
        QTRY_COMPARE(browser->callbackStatus, 200);
        QVERIFY(QString::fromUtf8(browser->callbackBody).contains(GoogleSignIn::signedInPageText()));
        const QByteArray challenge = consent.queryItemValue(QStringLiteral("code_challenge")).toLatin1();

        const QList<FakeRequest> exchanges = google->requestsTo(QStringLiteral("/token"));
        QCOMPARE(exchanges.size(), 1);
        const QUrlQuery form(QString::fromUtf8(exchanges.first().body));
        // The code must be decoded once on arrival and encoded once in the form. If "4%2Fabc" were
        // passed on undecoded, the form would hold "4%252Fabc" and this would read "4%2Fabc".
        QCOMPARE(form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("4/abc"));
        QCOMPARE(form.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
        QCOMPARE(form.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), clientSecret);
        // OAuth has the token request repeat the redirect address of the consent request, so both
        // are compared with the same text, port and final slash included.
        QCOMPARE(form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 QStringLiteral("http://127.0.0.1:%1/").arg(port));
        const QByteArray verifier = form.queryItemValue(QStringLiteral("code_verifier")).toLatin1();
        // PKCE's shortest permitted verifier is 43 characters, the length of 32 bytes in unpadded
        // base64url.
        QVERIFY(verifier.size() >= 43);
        // Ties the two requests together: the challenge shown to the browser must be derived from
        // the verifier sent later, not merely be present.
        QCOMPARE(GoogleSignIn::codeChallengeOf(verifier), challenge);

        // The listener is gone afterwards.
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, port));
    }

    // The client lives for the run: a sign-out and a second sign-in work like the first.
    void secondSignInInTheSameRun()
    {
        // One client for both rounds, unlike signIn(), so state left over from the first would
        // show in the second.
        GoogleSignIn client(flow.get(), port, std::chrono::seconds(10));
        QCOMPARE(await(client.signIn()).idToken, idToken);
        client.signOut();
        // A different token for the second round: an outcome remembered from the first would give
        // "h.p.s" and fail the comparison below.
        google->on("POST", "/token",
                   FakeAnswer::json(200, QByteArray(R"({"access_token":"a-tok2","id_token":"h.p.s2"})")));
        const GoogleSignInOutcome again = await(client.signIn());
        QCOMPARE(again.kind, GoogleSignInOutcome::Credentials);
        QCOMPARE(again.idToken, idToken + QLatin1Char('2'));
        QCOMPARE(browser->opened.size(), 2);
        // A fresh state each time, of 16 random bytes at least.
        QCOMPARE(browser->states.size(), 2);
        // Inequality alone would let a short counter pass, so the loop also measures the decoded
        // length. 16 bytes take 22 characters of unpadded base64url.
        QVERIFY(browser->states.at(0) != browser->states.at(1));
        for (const QString &state : std::as_const(browser->states))
            QCOMPARE_GE(QByteArray::fromBase64(state.toLatin1(), QByteArray::Base64UrlEncoding).size(), 16);
    }

    void portTakenOpensNoBrowser()
    {
        // Holds the port until the test ends, so the client cannot listen there. It has to fail
        // before it opens the browser, since no redirect could reach it.
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::LocalHost, port));
        const GoogleSignInOutcome outcome = signIn();
        QCOMPARE(outcome.kind, GoogleSignInOutcome::Failed);
        QVERIFY(browser->opened.isEmpty());
        QVERIFY(google->requests().isEmpty());
    }

    // Every way a sign-in can end without a token ends it at once, with the browser's page
    // saying so; only a token endpoint that never answers waits for the time-out.
    void refusedOrBroken_data()
    {
        // The query the browser brings back to the listener. Rows with {state} use the running
        // sign-in's own state, while "forged" is a fixed wrong one.
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<FakeAnswer>("tokenAnswer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("exchanged");
        QTest::addColumn<QString>("page");
        // Picks the time-out in the test body: 60 seconds with a check that the end came within 5,
        // or 1.5 seconds with no check of the time taken.
        QTest::addColumn<bool>("atOnce");
        const QString failed = GoogleSignIn::failedPageText();
        const FakeAnswer good =
            FakeAnswer::json(200, QByteArray(R"({"access_token":"a-tok","id_token":"h.p.s","expires_in":3600})"));
        const QString code = QStringLiteral("code=4%2Fabc&state={state}");
        QTest::newRow("user refused") << "error=access_denied&state={state}" << good
                                      << int(GoogleSignInOutcome::Cancelled) << false
                                      << GoogleSignIn::cancelledPageText() << true;
        QTest::newRow("other error") << "error=server_error&state={state}" << good << int(GoogleSignInOutcome::Failed)
                                     << false << failed << true;
        // A state that is not this sign-in's does not settle it, so the client goes on waiting and
        // fails at the time-out. That is why this row is not marked as ending at once and expects
        // no token request.
        QTest::newRow("wrong state") << "code=4%2Fabc&state=forged" << good << int(GoogleSignInOutcome::Failed) << false
                                     << failed << false;
        QTest::newRow("code refused (invalid_grant)")
            << code
            << FakeAnswer::json(400, QByteArray(R"({"error":"invalid_grant","error_description":"Bad Request"})"))
            << int(GoogleSignInOutcome::Failed) << true << failed << true;
        QTest::newRow("client refused (401)")
            << code << FakeAnswer::json(401, QByteArray(R"({"error":"invalid_client"})"))
            << int(GoogleSignInOutcome::Failed) << true << failed << true;
        QTest::newRow("endpoint down (503)")
            << code << FakeAnswer::text(503, "busy") << int(GoogleSignInOutcome::Failed) << true << failed << true;
        // The HTTP status alone does not make a success: the body must be looked at too.
        QTest::newRow("error in a 200") << code << FakeAnswer::json(200, QByteArray(R"({"error":"invalid_grant"})"))
                                        << int(GoogleSignInOutcome::Failed) << true << failed << true;
        // This body parses as JSON, but it is an array, so there is no object to take a token
        // from.
        QTest::newRow("not JSON") << code << FakeAnswer::json(200, QByteArray("[1,2]"))
                                  << int(GoogleSignInOutcome::Failed) << true << failed << true;
        QTest::newRow("closed unanswered")
            << code << FakeAnswer::closeUnanswered() << int(GoogleSignInOutcome::Failed) << true << failed << true;
        // The exchange itself succeeds, so the kind is Credentials with an empty token, while the
        // browser still gets the failure page. Callers must test the token as well as the kind, as
        // the "no token" row of pageButton expects of the button.
        QTest::newRow("no id token") << code
                                     << FakeAnswer::json(200,
                                                         QByteArray(R"({"access_token":"a-tok","expires_in":3600})"))
                                     << int(GoogleSignInOutcome::Credentials) << true << failed << true;
        QTest::newRow("never answered") << code << FakeAnswer::noAnswer() << int(GoogleSignInOutcome::Failed) << true
                                        << failed << false;
    }
    void refusedOrBroken()
    {
        QFETCH(QString, redirect);
        QFETCH(FakeAnswer, tokenAnswer);
        QFETCH(bool, atOnce);
        browser->redirectQuery = redirect;
        google->on("POST", "/token", tokenAnswer);
        // With a long time-out, the rows that end at once show it.
        const std::chrono::milliseconds timeout = atOnce ? std::chrono::seconds(60) : std::chrono::milliseconds(1500);
        QElapsedTimer clock;
        clock.start();
        const GoogleSignInOutcome outcome = signIn(timeout);
        const qint64 took = clock.elapsed();
        QFETCH(int, kind);
        QCOMPARE(int(outcome.kind), kind);
        // Holds for every row, the one that ends as Credentials included.
        QVERIFY(outcome.idToken.isEmpty());
        if (atOnce)
            QVERIFY2(took < 5000, qPrintable(QStringLiteral("ended after %1 ms").arg(took)));
        QFETCH(bool, exchanged);
        // Tells a refusal settled at the redirect from one settled by the token endpoint: where no
        // code was accepted, the endpoint must not have been contacted at all.
        QCOMPARE(!google->requestsTo(QStringLiteral("/token")).isEmpty(), exchanged);
        QFETCH(QString, page);
        QTRY_VERIFY2(QString::fromUtf8(browser->callbackBody).contains(page), browser->callbackBody.constData());
        QCOMPARE(browser->callbackStatus, 200);
        // A token request left over from the time-out ends harmlessly when its peer goes.
        google.reset();
        // Lets the event loop deliver the closed connection to whatever is still waiting on it, so
        // that a late reaction happens inside this test.
        QTest::qWait(100);
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, port));
    }

    // What reaches the listener besides the browser's own redirect changes nothing: an
    // error or code without this sign-in's state, an endless request line, connections
    // that stay silent or send their head slowly, before or after the browser's, more of
    // them than the listener keeps waiting. Whatever they send, the listener's memory
    // stays within a small bound.
    void othersCannotEndTheSignIn_data()
    {
        // How the other connections behave, how many there are, and the query a forged redirect
        // carries. The last is empty for rows that send none.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("others");
        QTest::addColumn<QString>("forged");
        using B = FakeBrowser::Before;
        QTest::newRow("error, no state") << int(B::Forged) << 0 << "error=access_denied";
        QTest::newRow("error, wrong state") << int(B::Forged) << 0 << "error=access_denied&state=mc6Xjww2";
        QTest::newRow("code, no state") << int(B::Forged) << 0 << "code=4%2Fevil";
        QTest::newRow("code, wrong state") << int(B::Forged) << 0 << "code=4%2Fevil&state=mc6Xjww2";
        QTest::newRow("oversized request") << int(B::Oversized) << 1 << "";
        QTest::newRow("1 idle connection") << int(B::Idle) << 1 << "";
        QTest::newRow("2 idle connections") << int(B::Idle) << 2 << "";
        QTest::newRow("5 idle connections") << int(B::Idle) << 5 << "";
        QTest::newRow("25 idle connections") << int(B::Idle) << 25 << "";
        QTest::newRow("25 slow heads") << int(B::SlowHeads) << 25 << "";
        QTest::newRow("5 idle connections after the browser's") << int(B::IdleAfter) << 5 << "";
    }
    void othersCannotEndTheSignIn()
    {
        QFETCH(int, before);
        QFETCH(int, others);
        QFETCH(QString, forged);
        browser->before = FakeBrowser::Before(before);
        browser->others = others;
        browser->forgedQuery = forged;
        // Read right before and right after the sign-in, so the growth covers the listener and the
        // fake peers alike, all of them in this process.
        const qint64 residentBefore = residentKiB();
        const GoogleSignInOutcome outcome = signIn();
        const qint64 grown = residentKiB() - residentBefore;
        QCOMPARE(outcome.kind, GoogleSignInOutcome::Credentials);
        QCOMPARE(outcome.idToken, idToken);
        const QList<FakeRequest> exchanges = google->requestsTo(QStringLiteral("/token"));
        // Exactly one exchange, and with the browser's own code: a forged "4/evil" must neither
        // replace it nor cause a request of its own.
        QCOMPARE(exchanges.size(), 1);
        QCOMPARE(QUrlQuery(QString::fromUtf8(exchanges.first().body))
                     .queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded),
                 QStringLiteral("4/abc"));
        QTRY_COMPARE(browser->callbackStatus, 200);
        // A forger is answered, but with the failure page, while the sign-in it tried to end
        // carries on to its token.
        if (browser->before == FakeBrowser::Before::Forged)
            QVERIFY(QString::fromUtf8(browser->forgedBody).contains(GoogleSignIn::failedPageText()));
        if (browser->before == FakeBrowser::Before::Oversized)
            QVERIFY(browser->oversizedDropped);
        // The 1 MiB request line included.
        QVERIFY2(grown < 8 * 1024, qPrintable(QStringLiteral("resident memory grew by %1 KiB").arg(grown)));
    }

    // The browser is given a one-time address on the listener, with neither the state nor
    // the challenge in it; it leads to the consent address once, and then no more.
    void consentAddressIsOpenedThroughAOneTimeAddress()
    {
        // Makes the browser ask for the one-time address a second time, which the last two checks
        // are about.
        browser->fetchStartTwice = true;
        const GoogleSignInOutcome outcome = signIn();
        QCOMPARE(outcome.kind, GoogleSignInOutcome::Credentials);
        QCOMPARE(browser->opened.size(), 1);
        const QUrl opened = browser->opened.first();
        QCOMPARE(opened.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(opened.port(), int(port));
        const QByteArray openedText = opened.toEncoded();
        // The lone "?" rules out a query of any kind, not just the parameters named before it.
        for (const char *secret : {"state", "code_challenge", "client_id", "redirect_uri", "?"})
            QVERIFY2(!openedText.contains(secret), openedText.constData());
        QCOMPARE_GE(opened.path().size(), 20);

        QCOMPARE(browser->consents.size(), 1);
        const QUrl consent = browser->consents.first();
        // Without its query the consent address must be exactly the flow's authorization address,
        // so the one-time address leads nowhere else.
        QCOMPARE(consent.adjusted(QUrl::RemoveQuery), QUrl(google->origin() + QStringLiteral("/auth")));
        const QUrlQuery query(consent);
        QCOMPARE(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded), browser->states.first());
        QVERIFY(!query.queryItemValue(QStringLiteral("code_challenge")).isEmpty());
        QVERIFY(!openedText.contains(browser->states.first().toLatin1()));

        // The second visit gets an ordinary page with no Location header, so the consent address
        // and the state in it are not handed out again.
        QCOMPARE(browser->secondStartStatus, 200);
        QVERIFY(browser->secondStartLocation.isEmpty());
    }

    // The page's button: one sign-in at a time, the token or a Persian failure.
    void pageButton_data()
    {
        // Kind and token are what the stubbed sign-in returns; failure is the text the button must
        // then report. Empty token and failure together mean that it stays silent, as when the
        // user gave up.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("failure");
        QTest::newRow("token") << int(GoogleSignInOutcome::Credentials) << "h.p.s"
                               << "";
        QTest::newRow("no token") << int(GoogleSignInOutcome::Credentials) << "" << GoogleLogin::noTokenText();
        QTest::newRow("gave up") << int(GoogleSignInOutcome::Cancelled) << ""
                                 << "";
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
        // Holds the stubbed sign-in open until the test emits finished(), which gives a definite
        // moment at which the button is busy.
        SignInWait gate;
        // The button takes its sign-in and sign-out as functions, so no listener, browser or
        // endpoint takes part here. Both count their calls.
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
        // A second press while the first sign-in is pending must be ignored: the count stays at 1.
        button.start();
        QCOMPARE(signIns, 1);
        Q_EMIT gate.finished();
        // The coroutine may resume through the event loop rather than inside the emit, so the test
        // waits for the button to become idle before it counts signals.
        QVERIFY(QTest::qWaitFor([&] { return !button.busy(); }, 2000));
        // Each row expects at most one of the two signals. Credentials with an empty token must
        // count as a failure, not send an empty token on.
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

// Supplies main() with an application object, which the event loop and the network classes need.
// The .moc file is included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestGoogleSignIn)
#include "test_google_sign_in.moc"
