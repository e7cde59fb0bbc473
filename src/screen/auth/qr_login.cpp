/*
 * Drives the QR sign-in over the shared socket of SocketHelper. connectSocket() draws a token and
 * registers the handlers; once connected, the token is announced, a pushed "qr_code" becomes the
 * shown text, and a later "api_key" is passed on as the easy-login token. refreshQr() asks for
 * another code with a fresh token. After close() this object opens no socket again and its
 * handlers emit nothing.
 */
#include "screen/auth/qr_login.h"

#include "data/remote/server_list.h"
#include "utils/socket_helper.h"

#include <QRandomGenerator>

QrLogin::QrLogin(QObject *parent)
    : QObject(parent), m_tokenSource([] { return randomToken(QRandomGenerator::system()); })
{ }

QrLogin::~QrLogin() { close(); }

QString QrLogin::randomToken(QRandomGenerator *rng)
{
    static const QLatin1String alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString token;
    // bounded(62) gives 0 to 61, so the index stays inside the alphabet.
    for (int i = 0; i < 6; ++i)
        token.append(QChar(alphabet[rng->bounded(int(alphabet.size()))]));
    return token;
}

Json QrLogin::payload(const Json &value)
{
    if (value.is_array() && !value.empty())
        return value.front();
    return value;
}

std::optional<QString> QrLogin::textAt(const Json &payload, const char *key)
{
    // The absence check comes first because the result of find is dereferenced below.
    if (!payload.is_object() || JsonRules::isAbsent(payload, key))
        return std::nullopt;
    const QString text = JsonRules::textFormOf(*JsonRules::find(payload, key));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString QrLogin::loginCodeOf(const QString &qrData)
{
    // Empty parts are skipped, so a trailing slash does no harm: "a/b/X7/" gives "X7".
    const QStringList pieces = qrData.trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

void QrLogin::setQrData(const QString &text)
{
    if (m_qrData == text)
        return;
    m_qrData = text;
    Q_EMIT qrDataChanged();
}

void QrLogin::connectSocket()
{
    if (m_closed)
        return;
    const QString url = ServerList::socketUrl().trimmed();
    if (url.isEmpty())
        return;
    m_socketToken = m_tokenSource();
    // A new socket has shown no code yet, so an "api_key" push is ignored until its own "qr_code"
    // arrives.
    m_qrArrived = false;
    SocketHelper::connect(url);
    // Registered before control returns to the event loop, so no event is missed.
    SocketIoClient *socket = SocketHelper::socket();
    // Sends the token already drawn, so a repeated "connect" on this socket announces the same
    // one; "new_token" draws another.
    socket->on(QStringLiteral("connect"), this, [this](const Json &) { announce(false); });
    socket->on(QStringLiteral("new_token"), this, [this](const Json &) { announce(true); });
    socket->on(QStringLiteral("qr_code"), this, [this](const Json &data) {
        const std::optional<QString> text = textAt(payload(data), "data");
        if (!text || m_closed)
            return;
        // Set before the signals go out, so the flag already holds when their handlers run.
        m_qrArrived = true;
        setQrData(*text);
        Q_EMIT qrShown();
    });
    socket->on(QStringLiteral("api_key"), this, [this](const Json &data) {
        const std::optional<QString> token = textAt(payload(data), "easy_login_token");
        // A push before any code was shown on this socket answers no scan of ours.
        if (!token || m_closed || !m_qrArrived)
            return;
        Q_EMIT easyLoginToken(*token);
    });
    socket->on(QStringLiteral("disconnect"), this, [this](const Json &) {
        // Empties the text so that a code from a lost connection is not left on show; after
        // close() the text is left alone.
        if (!m_closed)
            setQrData(QString());
    });
}

void QrLogin::announce(bool fresh)
{
    // The new token is kept in m_socketToken even when there is no socket to send it on.
    if (fresh)
        m_socketToken = m_tokenSource();
    if (SocketHelper::hasSocket())
        SocketHelper::socket()->emitEvent(QStringLiteral("check_token"), {Json(m_socketToken.toStdString())});
}

void QrLogin::refreshQr()
{
    if (m_closed)
        return;
    // A socket the server has ended does not come back by itself: start a new one.
    if (!SocketHelper::hasSocket() || SocketHelper::socket()->state() == SocketIoClient::State::Closed) {
        connectSocket();
        return;
    }
    // Clearing first puts the panel back to waiting, and lets the next code signal a change even
    // if its text equals the old one.
    setQrData(QString());
    announce(true);
}

void QrLogin::close()
{
    // The destructor calls this too; without the check, a page closed earlier would then
    // disconnect whatever socket SocketHelper holds by that time.
    if (m_closed)
        return;
    // Set before disconnecting, so a "disconnect" event delivered during the teardown finds the
    // object closed and changes nothing.
    m_closed = true;
    SocketHelper::disconnect();
}
