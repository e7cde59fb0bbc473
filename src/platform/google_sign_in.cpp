#include "platform/google_sign_in.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthOobReplyHandler>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

constexpr qsizetype kMaxRequestHead = 8 * 1024;
constexpr int kHeadWaitMs = 2000;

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
// state, error or code alike, so no other page or program can end or steer it. One
// connection is read at a time, at most 8 KiB of its head and for a short while, so an
// idle or endless request neither fills memory nor holds the browser's own one back.
class LoopbackListener : public QOAuthOobReplyHandler
{
public:
    LoopbackListener(quint16 port, QString state, QObject *parent)
        : QOAuthOobReplyHandler(parent), m_state(std::move(state))
    {
        m_headTimer.setSingleShot(true);
        QObject::connect(&m_headTimer, &QTimer::timeout, this, [this] { drop(); });
        m_server.setMaxPendingConnections(1);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { takeNext(); });
        if (m_server.listen(QHostAddress(QHostAddress::LocalHost), port))
            m_port = m_server.serverPort();
    }

    bool isListening() const { return m_server.isListening(); }
    // Asked again for the token exchange, after the listener has closed.
    QString callback() const override { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

    void close()
    {
        m_server.close();
        drop();
    }

private:
    void takeNext()
    {
        while (m_server.hasPendingConnections()) {
            QTcpSocket *socket = m_server.nextPendingConnection();
            if (m_current) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            m_current = socket;
            m_head.clear();
            socket->setReadBufferSize(kMaxRequestHead);
            m_server.pauseAccepting();
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] { release(socket); });
            m_headTimer.start(kHeadWaitMs);
            readHead(socket);
        }
    }

    void readHead(QTcpSocket *socket)
    {
        if (socket != m_current || m_answered)
            return;
        m_head += socket->read(kMaxRequestHead + 1 - m_head.size());
        if (m_head.size() > kMaxRequestHead) {
            drop();
            return;
        }
        if (!m_head.contains("\r\n\r\n"))
            return;
        m_headTimer.stop();
        m_answered = true;
        const QList<QByteArray> line = m_head.left(m_head.indexOf("\r\n")).split(' ');
        const QUrl target = line.size() == 3 && line.at(0) == "GET" && line.at(1).startsWith('/')
                                ? QUrl::fromEncoded(line.at(1), QUrl::StrictMode)
                                : QUrl();
        const QUrlQuery query(target);
        const bool ours = target.isValid() && target.path() == QLatin1String("/") && !m_state.isEmpty()
                          && query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) == m_state;
        if (!ours) {
            answer(socket, GoogleSignIn::failedPageText());
            return;
        }
        const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        const bool code = error.isEmpty() && !query.queryItemValue(QStringLiteral("code")).isEmpty();
        answer(socket, code                                      ? GoogleSignIn::signedInPageText()
                       : error == QLatin1String("access_denied") ? GoogleSignIn::cancelledPageText()
                                                                 : GoogleSignIn::failedPageText());
        // One callback per sign-in: nothing later is read.
        m_server.close();
        QVariantMap values;
        const auto items = query.queryItems();
        for (const auto &[key, value] : items)
            values.insert(key, value);
        Q_EMIT callbackReceived(values); // may end the sign-in and delete this later
    }

    void answer(QTcpSocket *socket, const QString &text)
    {
        const QByteArray page = QByteArrayLiteral("<!DOCTYPE html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
                                                  "<title>Velmora</title></head><body><p>")
                                + text.toHtmlEscaped().toUtf8() + QByteArrayLiteral("</p></body></html>");
        socket->write(QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ")
                      + QByteArray::number(page.size()) + QByteArrayLiteral("\r\nConnection: close\r\n\r\n") + page);
        socket->flush();
        socket->disconnectFromHost();
    }

    // Ends the current connection at once (too large, too slow, or the listener closes);
    // an answered one is left to finish sending its page on its own.
    void drop()
    {
        QTcpSocket *socket = m_current;
        if (!socket)
            return;
        socket->disconnect(this);
        if (m_answered && socket->state() != QAbstractSocket::UnconnectedState) {
            m_current = nullptr; // release() must not delete it
            release(nullptr);
            socket->setParent(nullptr);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(2000, socket, &QObject::deleteLater);
            return;
        }
        socket->abort();
        release(socket);
    }

    void release(QTcpSocket *socket)
    {
        if (socket != m_current)
            return;
        if (socket)
            socket->deleteLater();
        m_current = nullptr;
        m_answered = false;
        m_head.clear();
        m_headTimer.stop();
        if (m_server.isListening())
            m_server.resumeAccepting();
    }

    QTcpServer m_server;
    quint16 m_port = 0;
    QPointer<QTcpSocket> m_current;
    QByteArray m_head;
    bool m_answered = false;
    QTimer m_headTimer;
    QString m_state;
};

} // namespace

GoogleSignIn::GoogleSignIn(QOAuth2AuthorizationCodeFlow *flow, quint16 port, std::chrono::milliseconds timeout,
                           QObject *parent)
    : QObject(parent), m_flow(flow), m_port(port), m_timeout(timeout)
{
}

GoogleSignIn::~GoogleSignIn() = default;

QByteArray GoogleSignIn::newCodeVerifier() { return randomText(32); }

QString GoogleSignIn::newState() { return QString::fromLatin1(randomText(16)); }

QString GoogleSignIn::signedInPageText()
{
    return QStringLiteral("ورود با گوگل انجام شد. می‌توانید این صفحه را ببندید و به ولمورا برگردید.");
}

QString GoogleSignIn::cancelledPageText()
{
    return QStringLiteral("ورود با گوگل لغو شد. می‌توانید این صفحه را ببندید و به ولمورا برگردید.");
}

QString GoogleSignIn::failedPageText()
{
    return QStringLiteral("ورود با گوگل ناموفق بود. می‌توانید این صفحه را ببندید و به ولمورا برگردید.");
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

    QPointer<LoopbackListener> listener = handler;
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
