#include "platform/google_sign_in.h"

#include "platform/loopback_request.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthOobReplyHandler>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <utility>

namespace {

constexpr int kHeadWaitMs = 2000;
// Connections waiting behind the one being read; past that the oldest waiting one goes.
constexpr qsizetype kMaxWaiting = 8;
constexpr char kHeadTimerName[] = "velmora-head-timer";

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray randomText(qsizetype bytes)
{
    QByteArray out(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(out.begin(), out.end());
    return base64Url(out);
}

// The one redirect of a sign-in, on 127.0.0.1. A callback counts only with this sign-in's
// state, error or code alike, so no other page or program can end or steer it. The browser
// is given a one-time address that this listener redirects once to the consent page, so
// the state and the challenge never stand on a command line other users can read.
// One connection is read at a time, at most 8 KiB of its head; the others wait in a short
// queue, each with its own few seconds to send its head, so idle or endless requests
// neither fill memory nor push the browser's own one out.
class LoopbackListener : public QOAuthOobReplyHandler
{
public:
    LoopbackListener(quint16 port, QString state, QObject *parent)
        : QOAuthOobReplyHandler(parent), m_state(std::move(state))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { takeNew(); });
        if (m_server.listen(QHostAddress(QHostAddress::LocalHost), port))
            m_port = m_server.serverPort();
    }

    ~LoopbackListener() override
    {
        close();
        answer(GoogleSignIn::failedPageText());
    }

    bool isListening() const { return m_server.isListening(); }
    // Asked again for the token exchange, after the listener has closed.
    QString callback() const override { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

    // The address to open in the browser instead of `consent`; it works once.
    QUrl startAddress(const QUrl &consent)
    {
        m_consent = consent;
        m_startPath = QStringLiteral("/start/") + QString::fromLatin1(randomText(16));
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(m_startPath));
    }

    void close()
    {
        m_server.close();
        while (!m_waiting.isEmpty())
            drop(m_waiting.first());
        drop(m_current);
    }

    // Told when the token answer has been handled, whatever it was.
    void setExchangeEnded(std::function<void()> ended) { m_exchangeEnded = std::move(ended); }

    // Qt 6.4 only logs a refused or unreadable token answer and says nothing more, so the
    // sign-in would wait for its time-out: here it learns at once that the exchange is over.
    void networkReplyFinished(QNetworkReply *reply) override
    {
        if (reply->error() == QNetworkReply::NoError)
            QOAuthOobReplyHandler::networkReplyFinished(reply);
        if (m_exchangeEnded)
            m_exchangeEnded();
    }

    // The browser that brought the code waits for its page until the exchange is over, so
    // the page says how the sign-in ended.
    void answer(const QString &page)
    {
        if (QTcpSocket *socket = std::exchange(m_held, nullptr))
            sendPage(socket, page);
    }

private:
    void takeNew()
    {
        while (m_server.hasPendingConnections()) {
            QTcpSocket *socket = m_server.nextPendingConnection();
            socket->setReadBufferSize(LoopbackRequest::maxHead);
            // Counted from its arrival, so waiting in the queue uses the same time up.
            auto *headTimer = new QTimer(socket);
            headTimer->setObjectName(QString::fromLatin1(kHeadTimerName));
            headTimer->setSingleShot(true);
            QObject::connect(headTimer, &QTimer::timeout, this, [this, socket] { drop(socket); });
            headTimer->start(kHeadWaitMs);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                if (socket == m_current)
                    readHead();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
            if (m_waiting.size() >= kMaxWaiting)
                drop(m_waiting.first());
            m_waiting.append(socket);
        }
        serveNext();
    }

    void serveNext()
    {
        if (m_current || m_waiting.isEmpty())
            return;
        m_current = m_waiting.takeFirst();
        m_head.clear();
        readHead();
    }

    void readHead()
    {
        QTcpSocket *socket = m_current;
        m_head += socket->read(LoopbackRequest::maxHead - m_head.size());
        const LoopbackRequest::Head head = LoopbackRequest::readHead(m_head);
        if (head.state == LoopbackRequest::Head::Partial)
            return;
        if (head.state == LoopbackRequest::Head::TooLarge) {
            drop(socket);
            return;
        }
        const LoopbackRequest::Verdict verdict = LoopbackRequest::judge(head.target, m_state, m_startPath);
        if (verdict.kind == LoopbackRequest::Verdict::Start) {
            m_startPath.clear();
            send(socket, QByteArrayLiteral("HTTP/1.1 302 Found\r\nLocation: ") + m_consent.toEncoded()
                             + QByteArrayLiteral(
                                 "\r\nCache-Control: no-store\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
            serveNext();
            return;
        }
        if (verdict.kind == LoopbackRequest::Verdict::Other) {
            sendPage(socket, GoogleSignIn::failedPageText());
            serveNext();
            return;
        }
        if (verdict.page == LoopbackRequest::Verdict::SignedIn)
            hold(socket);
        else
            sendPage(socket, verdict.page == LoopbackRequest::Verdict::Cancelled ? GoogleSignIn::cancelledPageText()
                                                                                 : GoogleSignIn::failedPageText());
        // One callback per sign-in: nothing later is read.
        close();
        Q_EMIT callbackReceived(verdict.values); // may end the sign-in and delete this later
    }

    void sendPage(QTcpSocket *socket, const QString &text)
    {
        const QByteArray page =
            QByteArrayLiteral("<!DOCTYPE html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
                              "<title>Velmora</title></head><body><p>")
            + text.toHtmlEscaped().toUtf8() + QByteArrayLiteral("</p></body></html>");
        send(socket, QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ")
                         + QByteArray::number(page.size()) + QByteArrayLiteral("\r\nConnection: close\r\n\r\n") + page);
    }

    // The connection is done with: it finishes sending on its own, even once the listener
    // has gone, and the next one may be read.
    void send(QTcpSocket *socket, const QByteArray &answer)
    {
        forget(socket);
        socket->setParent(nullptr);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(2000, socket, &QObject::deleteLater);
        socket->write(answer);
        socket->flush();
        socket->disconnectFromHost();
    }

    void hold(QTcpSocket *socket)
    {
        forget(socket);
        m_held = socket;
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (m_held == socket)
                m_held = nullptr;
            socket->deleteLater();
        });
    }

    // Ends a connection at once (too large, too slow, gone, pushed out, or the listener
    // closes) and reads the next one when it was the current one.
    void drop(QTcpSocket *socket)
    {
        if (!socket || (socket != m_current && !m_waiting.contains(socket)))
            return;
        const bool wasCurrent = socket == m_current;
        forget(socket);
        socket->abort();
        socket->deleteLater();
        if (wasCurrent && m_server.isListening())
            serveNext();
    }

    void forget(QTcpSocket *socket)
    {
        socket->disconnect(this);
        delete socket->findChild<QTimer *>(QString::fromLatin1(kHeadTimerName), Qt::FindDirectChildrenOnly);
        m_waiting.removeOne(socket);
        if (socket == m_current) {
            m_current = nullptr;
            m_head.clear();
        }
    }

    QTcpServer m_server;
    quint16 m_port = 0;
    QTcpSocket *m_current = nullptr;
    QTcpSocket *m_held = nullptr; // a child of the server's, deleted with the listener at the latest
    std::function<void()> m_exchangeEnded;
    QList<QTcpSocket *> m_waiting;
    QByteArray m_head;
    QString m_state;
    QString m_startPath;
    QUrl m_consent;
};

} // namespace

GoogleSignIn::GoogleSignIn(QOAuth2AuthorizationCodeFlow *flow, quint16 port, std::chrono::milliseconds timeout,
                           QObject *parent)
    : QObject(parent), m_flow(flow), m_port(port), m_timeout(timeout)
{ }

GoogleSignIn::~GoogleSignIn() = default;

QByteArray GoogleSignIn::newCodeVerifier() { return randomText(32); }

QString GoogleSignIn::newState() { return QString::fromLatin1(randomText(16)); }

QString GoogleSignIn::signedInPageText()
{
    return QStringLiteral(
        "ورود با گوگل انجام شد. می‌توانید این صفحه را ببندید و به ولمورا برگردید.");
}

QString GoogleSignIn::cancelledPageText()
{
    return QStringLiteral(
        "ورود با گوگل لغو شد. می‌توانید این صفحه را ببندید و به ولمورا برگردید.");
}

QString GoogleSignIn::failedPageText()
{
    return QStringLiteral(
        "ورود با گوگل ناموفق بود. می‌توانید این صفحه را ببندید و به ولمورا برگردید.");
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

    // Loopback only: the default address would take the code from the whole network. A
    // fresh state per sign-in: Qt's own is drawn once per flow from a clock-seeded source.
    const QString state = newState();
    auto *handler = new LoopbackListener(m_port, state, this);
    if (!handler->isListening()) {
        // Another program holds the port and could be waiting for the code: no browser.
        delete handler;
        m_running = false;
        co_return GoogleSignInOutcome{};
    }
    flow->setState(state);
    flow->setReplyHandler(handler);

    const QByteArray verifier = newCodeVerifier();
    const QByteArray challenge = codeChallengeOf(verifier);
    flow->setModifyParametersFunction(
        [verifier, challenge](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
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
    bool tokenSeen = false;
    auto granted = [&finish, &wait, &tokenSeen, flow] {
        tokenSeen = true;
        QTimer::singleShot(0, &wait, [&finish, flow] {
            if (flow)
                finish({GoogleSignInOutcome::Credentials,
                        flow->extraTokens().value(QStringLiteral("id_token")).toString()});
        });
    };
    QObject::connect(flow, &QAbstractOAuth::granted, &wait, granted);
    QObject::connect(flow, &QAbstractOAuth::tokenChanged, &wait, [granted](const QString &token) {
        if (!token.isEmpty())
            granted();
    });
    QObject::connect(flow, &QAbstractOAuth2::error, &wait,
                     [&finish](const QString &error, const QString &, const QUrl &) {
                         finish({error == QLatin1String("access_denied") ? GoogleSignInOutcome::Cancelled
                                                                         : GoogleSignInOutcome::Failed,
                                 {}});
                     });
    QObject::connect(flow, &QAbstractOAuth::requestFailed, &wait, [&finish](QAbstractOAuth::Error) { finish({}); });
    // A token answer that gave no access token (refused, unreadable, a broken connection)
    // ends the sign-in now.
    handler->setExchangeEnded([&finish, &wait, &tokenSeen] {
        QTimer::singleShot(0, &wait, [&finish, &tokenSeen] {
            if (!tokenSeen)
                finish({});
        });
    });
    QPointer<LoopbackListener> listener = handler;
    QObject::connect(flow, &QAbstractOAuth::authorizeWithBrowser, &wait, [&finish, listener](const QUrl &url) {
        if (!listener || !QDesktopServices::openUrl(listener->startAddress(url)))
            finish({});
    });

    flow->grant();
    // A time-out leaves the outcome Failed.
    if (!wait.done)
        co_await qCoro(&wait, &SignInWait::finished, m_timeout);
    wait.done = true;

    if (flow) {
        flow->setModifyParametersFunction({});
        // A token request still out (the time ran out first) is stopped while the listener
        // Qt hands its answer to still exists.
        const QUrl tokenUrl = flow->accessTokenUrl();
        if (QNetworkAccessManager *network = flow->networkAccessManager()) {
            for (QNetworkReply *reply : network->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
                if (reply->isRunning() && reply->url() == tokenUrl)
                    reply->abort();
            }
        }
        if (flow->replyHandler() == listener)
            flow->setReplyHandler(nullptr);
    }
    if (listener) {
        listener->setExchangeEnded({});
        listener->answer(outcome.kind == GoogleSignInOutcome::Credentials && !outcome.idToken.isEmpty()
                             ? signedInPageText()
                             : failedPageText());
        listener->close();
        listener->deleteLater();
    }
    if (self)
        m_running = false;
    co_return outcome;
}
