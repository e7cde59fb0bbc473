/*
 * Plays the server side of the QR handshake for each connecting client. It sends the opening
 * packet at once, confirms the namespace when "40" arrives, then answers a "42" event named
 * check_token with a qr_code event. Other frames are dropped, and timers and handlers belong to
 * their socket.
 */
#include "support/sample_qr_socket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>

SampleQrSocket::SampleQrSocket(QObject *parent)
    : QObject(parent), m_server(QStringLiteral("velmora-sample-qr"), QWebSocketServer::NonSecureMode)
{
    connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            socket->sendTextMessage(QStringLiteral(
                R"(0{"sid":"sample","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})"));
            // As a child of the socket, the timer ends with it. Its 25000 ms match the
            // pingInterval announced above.
            auto *ping = new QTimer(socket);
            connect(ping, &QTimer::timeout, socket, [socket] { socket->sendTextMessage(QStringLiteral("2")); });
            ping->start(25000);
            connect(socket, &QWebSocket::textMessageReceived, socket, [socket](const QString &frame) {
                if (frame == QLatin1String("40")) {
                    socket->sendTextMessage(QStringLiteral(R"(40{"sid":"sample-ns"})"));
                    return;
                }
                if (!frame.startsWith(QLatin1String("42")))
                    return;
                // Text that is not a JSON array parses to an empty one, which the size check
                // drops.
                const QJsonArray event = QJsonDocument::fromJson(frame.mid(2).toUtf8()).array();
                if (event.size() != 2 || event.at(0).toString() != QLatin1String("check_token"))
                    return;
                // The code the user would type elsewhere: derived from the token, not the token.
                const QString code = event.at(1).toString().toUpper().left(3) + QStringLiteral("-724");
                // A token "abcdef" gives the code "ABC-724".
                const QJsonArray reply{
                    QStringLiteral("qr_code"),
                    QJsonObject{{QStringLiteral("data"), QStringLiteral("https://velmora.example/qr/") + code}}};
                socket->sendTextMessage(QStringLiteral("42")
                                        + QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
            });
        }
    });
}

// Port 0 lets the system pick a free one, so port() is useful only after this returns true.
bool SampleQrSocket::start() { return m_server.listen(QHostAddress::LocalHost, 0); }
