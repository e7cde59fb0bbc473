#pragma once
#include "utils/json/json_parse.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QWebSocket;

// The wire format: Engine.IO 4 text frames carrying Socket.IO 5 packets, WebSocket only.
namespace SocketIo {

// A Socket.IO packet (the part after the Engine.IO message type "4").
struct Packet
{
    enum Type { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4, BinaryEvent = 5, BinaryAck = 6 };

    Type type = Event;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> id; // acknowledgement id
    Json data; // null when the packet has none

    friend bool operator==(const Packet &, const Packet &) = default;
};

// Parses "2/chat,12[\"name\",1]" and its kin; none for anything malformed. With a budget,
// the data's parse stops (and none comes back) once it has built more than the budget allows.
std::optional<Packet> decodePacket(const QString &text, JsonRules::ParseBudget *budget = nullptr);
// The text form of a packet (without the Engine.IO "4").
QString encodePacket(const Packet &packet);

// Where an address given as http(s)/ws(s)://host[:port][/namespace][?query] connects:
// the engine path "/socket.io/" with EIO=4 and transport=websocket added to the query.
// Plain http or ws only to a loopback host; none for any other.
struct Endpoint
{
    QUrl engineUrl;
    QString nsp;
};
std::optional<Endpoint> endpointFor(const QUrl &url);

// The wait before reconnection attempt n (0-based): base doubling per attempt, spread by
// ±jitter (rand01 in [0, 1)), at most max.
int backoffDelayMs(int attempt, int baseMs, int maxMs, double jitter, double rand01);

} // namespace SocketIo

struct SocketIoOptions
{
    bool reconnection = true;
    int reconnectionAttempts = -1; // -1: no limit
    int reconnectionDelayMs = 1000;
    int reconnectionDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    int connectTimeoutMs = 20000; // from opening the transport to the namespace being connected
    int minPingMs = 1000; // ping interval and time-out the server may ask for
    int maxPingMs = 5 * 60 * 1000;
    qint64 maxMessageBytes = 16 * 1024 * 1024; // one incoming WebSocket message
    // What one message may build once parsed; a larger one is dropped.
    qint64 maxParsedBytes = 64 * 1024 * 1024;
    // What may wait for the namespace acknowledgement, counted as parsed; more fails the attempt.
    int maxEventsBeforeConnect = 32;
    qint64 maxBytesBeforeConnect = 16 * 1024 * 1024;
};

// One Socket.IO socket on one namespace, over a fresh WebSocket per attempt.
//
// Handlers registered with on() receive the event's data: the single argument when one
// came, else the list of arguments. The reserved events are "connect" (null),
// "disconnect" (the reason as text: "io server disconnect", "io client disconnect",
// "transport close", "ping timeout"), and "connect_error". After a lost transport it
// reconnects with back-off; after the server's or our own disconnect it does not. The
// back-off starts over only after a link has stayed up for reconnectionDelayMaxMs.
// Events that arrive before the namespace is acknowledged are delivered right after
// "connect" (at most maxEventsBeforeConnect of them, taking maxBytesBeforeConnect in all once
// parsed: past that the attempt fails). Emits while not connected are dropped ("connect"
// handlers announce again anyway). Nothing is kept of an event once its handlers have run.
class SocketIoClient : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Connected, Reconnecting, Closed };
    Q_ENUM(State)
    using Handler = std::function<void(const Json &data)>;

    explicit SocketIoClient(QUrl url, SocketIoOptions options = {}, QObject *parent = nullptr);
    ~SocketIoClient() override;

    // Registers a handler. With a context, the handler is skipped once the context is gone.
    void on(const QString &event, Handler handler);
    void on(const QString &event, QObject *context, Handler handler);
    void off(const QString &event);

    // Starts connecting (nothing happens before this is called).
    void open();
    // Leaves the namespace, closes the transport, stops reconnecting. Never throws.
    void close() noexcept;

    // Sends an event with its arguments; false (and nothing sent) while not connected.
    bool emitEvent(const QString &event, const QList<Json> &args = {});

    // Takes one Engine.IO text frame as if the transport had delivered it (the transport's
    // own handler); answers go nowhere while no transport is open. An address that cannot
    // be a server never opens one, so it takes no frame either.
    void receiveTextFrame(const QString &frame)
    {
        if (m_endpoint)
            onText(frame);
    }

    State state() const { return m_state; }
    bool isConnected() const { return m_state == State::Connected; }
    QString id() const { return m_sid; }
    QUrl url() const { return m_url; }
    SocketIoOptions options() const { return m_options; }

signals:
    void connected();
    void disconnected(const QString &reason);
    void stateChanged(SocketIoClient::State state);

private:
    void startAttempt();
    void onText(const QString &frame);
    void onSocketPacket(SocketIo::Packet packet, qint64 parsedBytes);
    void onTransportLost(const QString &reason);
    void failAttempt();
    void scheduleReconnect();
    void dropTransport(bool graceful);
    void send(const QString &frame);
    void setState(State state);
    void fire(const QString &event, const Json &data);
    void deliverConnected();

    struct Registration
    {
        bool hasContext = false;
        QPointer<QObject> context;
        Handler handler;
    };

    QUrl m_url;
    SocketIoOptions m_options;
    std::optional<SocketIo::Endpoint> m_endpoint;
    QHash<QString, QList<Registration>> m_handlers;
    QList<std::pair<QString, Json>> m_receiveBuffer; // events that came before the namespace ack
    qint64 m_receiveBufferBytes = 0; // what they took once parsed
    QWebSocket *m_ws = nullptr;
    State m_state = State::Idle;
    bool m_wanted = false; // open() was called and close() was not
    bool m_engineOpen = false;
    int m_attempts = 0;
    QString m_sid;
    int m_pingIntervalMs = 25000;
    int m_pingTimeoutMs = 20000;
    QTimer m_watchdog;
    QTimer m_connectTimer;
    QTimer m_reconnectTimer;
    QTimer m_stableTimer; // the link has lasted long enough to reset the back-off
};
