/*
 * Speaks Socket.IO over a WebSocket: turns text packets into JSON values and back, and keeps a
 * link to one namespace. An attempt opens the socket, the server's open frame is answered with a
 * namespace connect, and the acknowledgement of that makes the client connected; emitEvent refuses
 * until then. Incoming frames pass through onText and onSocketPacket, and fire hands them to the
 * handlers. A lost or failed link is let go by dropTransport, which resets the state kept per
 * link, and a back-off timer starts the next attempt while the client is still wanted.
 */
#include "platform/socketio_client.h"

#include "utils/json/json_parse.h"
#include "utils/service_url.h"

#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebSocket>
#include <cmath>

namespace SocketIo {

namespace {
// ASCII digits only: QChar::isDigit also accepts those of other scripts, while the packet type is
// found by subtracting '0'.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Checks the shape that later code relies on: onSocketPacket takes the front of an event's array
// as a string without testing it again. An absent payload is null, so a bare Connect passes and an
// Ack without an array does not.
bool payloadFits(Packet::Type type, const Json &data)
{
    switch (type) {
        case Packet::Connect:
            return data.is_null() || data.is_object();
        case Packet::Disconnect:
            return data.is_null();
        case Packet::ConnectError:
            return data.is_object() || data.is_string();
        case Packet::Event:
        case Packet::BinaryEvent:
            return data.is_array() && !data.empty() && data.front().is_string();
        case Packet::Ack:
        case Packet::BinaryAck:
            return data.is_array();
    }
    return false;
}
} // namespace

// Reads the parts in their fixed order: type digit, attachment count with its dash (binary types),
// namespace, acknowledgement id, JSON to the end. For example 2/chat,7["hi",1] is an Event in
// /chat with id 7 and an array of two. One malformed part refuses the whole packet.
std::optional<Packet> decodePacket(const QString &text, JsonRules::ParseBudget *budget)
{
    if (text.isEmpty() || !isDigit(text.front()) || text.front() > QLatin1Char('6'))
        return std::nullopt;
    Packet packet;
    packet.type = Packet::Type(text.front().unicode() - '0');
    qsizetype i = 1;
    const qsizetype n = text.size();
    if (packet.type == Packet::BinaryEvent || packet.type == Packet::BinaryAck) {
        const qsizetype start = i;
        while (i < n && isDigit(text.at(i)))
            ++i;
        if (i == start || i >= n || text.at(i) != QLatin1Char('-'))
            return std::nullopt;
        ++i; // attachments are not read: binary packets are ignored
    }
    // A namespace with no comma runs to the end of the text: 0/chat is a Connect to /chat without
    // a payload.
    if (i < n && text.at(i) == QLatin1Char('/')) {
        const qsizetype start = i;
        while (i < n && text.at(i) != QLatin1Char(','))
            ++i;
        packet.nsp = text.mid(start, i - start);
        if (i < n)
            ++i;
    }
    // Digits here are always the id, never a payload; more than a qint64 can hold refuse the
    // packet.
    if (i < n && isDigit(text.at(i))) {
        const qsizetype start = i;
        while (i < n && isDigit(text.at(i)))
            ++i;
        bool ok = false;
        const qint64 id = text.mid(start, i - start).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        packet.id = id;
    }
    if (i < n) {
        // The budget also reports back: onText reads from it how much was built and whether the
        // limit was passed.
        std::optional<Json> data = JsonRules::parseBounded(text.mid(i).toStdString(), nullptr, budget);
        if (!data)
            return std::nullopt;
        packet.data = std::move(*data);
    }
    if (!payloadFits(packet.type, packet.data))
        return std::nullopt;
    return packet;
}

// The inverse of decodePacket for non-binary packets. The default namespace is left out along with
// its comma, so an Event holding ["hi"] is 2["hi"] there and 2/chat,["hi"] in /chat.
QString encodePacket(const Packet &packet)
{
    QString out = QString::number(int(packet.type));
    if (!packet.nsp.isEmpty() && packet.nsp != QLatin1String("/"))
        out += packet.nsp + QLatin1Char(',');
    if (packet.id)
        out += QString::number(*packet.id);
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    if (!packet.data.is_null())
        out += QString::fromStdString(packet.data.dump(-1, ' ', false, Json::error_handler_t::replace));
    return out;
}

// The URL's path names the namespace, not the place of the connection, which is fixed. A path
// /chat with the query a=1 gives the namespace /chat and the query a=1&EIO=4&transport=websocket.
std::optional<Endpoint> endpointFor(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    QString wsScheme;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        wsScheme = QStringLiteral("ws");
    else if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        wsScheme = QStringLiteral("wss");
    if (wsScheme.isEmpty() || url.host().isEmpty())
        return std::nullopt;
    // What travels here (the QR sign-in's token) is as good as a password: in the clear
    // only to this machine.
    if (wsScheme == QLatin1String("ws") && !ServiceUrl::isLoopbackHost(url.host()))
        return std::nullopt;
    Endpoint endpoint;
    endpoint.engineUrl.setScheme(wsScheme);
    endpoint.engineUrl.setHost(url.host());
    // Without a port in the URL this passes -1 on, which leaves the port unset and the scheme's
    // default in force.
    endpoint.engineUrl.setPort(url.port());
    endpoint.engineUrl.setPath(QStringLiteral("/socket.io/"));
    QUrlQuery query(url.query());
    // The caller's own values for these two are taken out first, so that each key appears once.
    query.removeAllQueryItems(QStringLiteral("EIO"));
    query.removeAllQueryItems(QStringLiteral("transport"));
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    endpoint.engineUrl.setQuery(query);
    const QString path = url.path();
    endpoint.nsp = (path.isEmpty() || path == QLatin1String("/")) ? QStringLiteral("/") : path;
    return endpoint;
}

// Doubles the wait per attempt and shifts it by a random part; one random number gives both size
// and direction. With base 1000, attempt 2 and jitter 0.5 the wait is 4000: rand01 0.25 takes off
// 500 (floor of 2.5 is even) for 3500, while 0.75 adds 1500 (7 is odd) for 5500, which a maximum
// of 5000 then cuts.
int backoffDelayMs(int attempt, int baseMs, int maxMs, double jitter, double rand01)
{
    double ms = double(baseMs) * std::pow(2.0, std::min(attempt, 30));
    if (jitter > 0) {
        const double deviation = std::floor(rand01 * jitter * ms);
        ms = (int(std::floor(rand01 * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    // The limit is applied while the value is still a double: a late attempt's wait can exceed
    // what an int holds.
    return int(std::min(ms, double(maxMs)));
}

} // namespace SocketIo

using SocketIo::Packet;

namespace {
constexpr int kDefaultPingIntervalMs = 25000;
constexpr int kDefaultPingTimeoutMs = 20000;

// A ping value of the open packet: the default when absent, none when it is no integer or
// lies outside what the options allow (a zero interval would spin, a huge one overflow).
std::optional<int> pingValue(const Json &open, const char *key, int fallback, const SocketIoOptions &options)
{
    // A value that is no object gets the default here; onText refuses such an open packet by its
    // own test.
    if (!open.is_object() || !open.contains(key))
        return fallback;
    const Json &value = open[key];
    if (!value.is_number_integer())
        return std::nullopt;
    // Large unsigned values are refused before the signed read below, which could turn one beyond
    // the qint64 range into a negative number.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(options.maxPingMs))
        return std::nullopt;
    const qint64 ms = value.get<qint64>();
    if (ms < options.minPingMs || ms > options.maxPingMs)
        return std::nullopt;
    return int(ms);
}
} // namespace

// The endpoint is built from m_url because `url` has been moved from by then; this needs m_url to
// be declared before m_endpoint.
SocketIoClient::SocketIoClient(QUrl url, SocketIoOptions options, QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_options(options), m_endpoint(SocketIo::endpointFor(m_url))
{
    m_watchdog.setSingleShot(true);
    m_connectTimer.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    m_stableTimer.setSingleShot(true);
    // The link has lasted, so the next loss begins again with the shortest wait.
    QObject::connect(&m_stableTimer, &QTimer::timeout, this, [this] { m_attempts = 0; });
    QObject::connect(&m_watchdog, &QTimer::timeout, this, [this] { onTransportLost(QStringLiteral("ping timeout")); });
    QObject::connect(&m_connectTimer, &QTimer::timeout, this, [this] { failAttempt(); });
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { startAttempt(); });
}

SocketIoClient::~SocketIoClient()
{
    // Handlers and the wish go first, so that nothing here calls out or plans a retry; a connected
    // client still sends its leave packet.
    m_handlers.clear();
    m_wanted = false;
    dropTransport(m_state == State::Connected);
}

void SocketIoClient::on(const QString &event, Handler handler)
{
    m_handlers[event].append(Registration{false, nullptr, std::move(handler)});
}

void SocketIoClient::on(const QString &event, QObject *context, Handler handler)
{
    // The flag lets fire tell a context that has become null, whose handler is skipped, from a
    // handler registered without one.
    m_handlers[event].append(Registration{true, context, std::move(handler)});
}

void SocketIoClient::off(const QString &event) { m_handlers.remove(event); }

void SocketIoClient::open()
{
    // While a retry is waiting this changes nothing; the wait is not cut short.
    if (m_state == State::Connecting || m_state == State::Connected || m_state == State::Reconnecting)
        return;
    m_wanted = true;
    m_attempts = 0;
    startAttempt();
}

void SocketIoClient::close() noexcept
{
    try {
        // Read before the state changes: only a connected client leaves the namespace and reports
        // a disconnect.
        const bool wasConnected = m_state == State::Connected;
        m_wanted = false;
        m_reconnectTimer.stop();
        dropTransport(wasConnected);
        setState(State::Closed);
        // The state is already Closed when these run, so a handler may call open() again.
        if (wasConnected) {
            emit disconnected(QStringLiteral("io client disconnect"));
            fire(QStringLiteral("disconnect"), Json("io client disconnect"));
        }
    } catch (...) {
        // Closing must never fail its caller.
    }
}

// Nothing is queued: without a connection the event is refused. The name becomes the first element
// of the array, so "join" with the argument 5 in the default namespace is sent as 42["join",5],
// where 4 marks an Engine.IO message and 2 an Event. True means handed to the socket, not
// received.
bool SocketIoClient::emitEvent(const QString &event, const QList<Json> &args)
{
    if (m_state != State::Connected || !m_endpoint)
        return false;
    Packet packet;
    packet.type = Packet::Event;
    packet.nsp = m_endpoint->nsp;
    packet.data = Json::array({event.toStdString()});
    for (const Json &arg : args)
        packet.data.push_back(arg);
    send(QStringLiteral("4") + SocketIo::encodePacket(packet));
    return true;
}

void SocketIoClient::startAttempt()
{
    // Clears what an earlier attempt left, so that there is one current socket at most.
    dropTransport(false);
    if (!m_wanted)
        return;
    // Only open() arrives with a count of 0; scheduleReconnect raises it before the timer leads
    // back here.
    setState(m_attempts == 0 ? State::Connecting : State::Reconnecting);
    if (!m_endpoint) {
        // An address that cannot be a Socket.IO server: report it once (after the caller
        // has registered its handlers), never retry.
        m_wanted = false;
        setState(State::Closed);
        QMetaObject::invokeMethod(
            this, [this] { fire(QStringLiteral("connect_error"), Json("invalid address")); }, Qt::QueuedConnection);
        return;
    }
    m_engineOpen = false;
    m_ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Larger messages close the link (and a reconnection follows) instead of filling memory.
    m_ws->setMaxAllowedIncomingMessageSize(quint64(m_options.maxMessageBytes));
    m_ws->setMaxAllowedIncomingFrameSize(quint64(m_options.maxMessageBytes));
    QObject::connect(m_ws, &QWebSocket::textMessageReceived, this, &SocketIoClient::onText);
    // This signal and the error below can both report one failure. The first to arrive drops the
    // socket along with its connections, so the loss is counted once.
    QObject::connect(m_ws, &QWebSocket::disconnected, this,
                     [this] { onTransportLost(QStringLiteral("transport close")); });
    QObject::connect(m_ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this](QAbstractSocket::SocketError error) {
                         onTransportLost(error == QAbstractSocket::RemoteHostClosedError
                                             ? QStringLiteral("transport close")
                                             : QStringLiteral("transport error"));
                     });
    // Covers the whole way to the namespace's acknowledgement, not just the WebSocket handshake: a
    // server that goes quiet in between fails the attempt too.
    m_connectTimer.start(m_options.connectTimeoutMs);
    m_ws->open(m_endpoint->engineUrl);
}

void SocketIoClient::send(const QString &frame)
{
    if (m_ws)
        m_ws->sendTextMessage(frame);
}

void SocketIoClient::onText(const QString &frame)
{
    if (frame.isEmpty())
        return;
    // The first character is the Engine.IO packet type; a Socket.IO packet travels inside type 4.
    switch (frame.front().unicode()) {
        case '0': { // open
            const std::optional<Json> open = JsonRules::parseBounded(frame.mid(1).toStdString());
            const std::optional<int> interval =
                open ? pingValue(*open, "pingInterval", kDefaultPingIntervalMs, m_options) : std::nullopt;
            const std::optional<int> timeout =
                open ? pingValue(*open, "pingTimeout", kDefaultPingTimeoutMs, m_options) : std::nullopt;
            if (!open || !open->is_object() || !open->contains("sid") || !(*open)["sid"].is_string() || !interval
                || !timeout) {
                failAttempt();
                return;
            }
            m_pingIntervalMs = *interval;
            m_pingTimeoutMs = *timeout;
            m_engineOpen = true;
            // The server pings once per interval and may be late by the time-out: with 25000 and
            // 20000, the link is given up after 45000 ms without a ping.
            m_watchdog.start(m_pingIntervalMs + m_pingTimeoutMs);
            Packet connect;
            connect.type = Packet::Connect;
            connect.nsp = m_endpoint->nsp;
            send(QStringLiteral("4") + SocketIo::encodePacket(connect));
            return;
        }
        case '1': // close
            onTransportLost(QStringLiteral("transport close"));
            return;
        case '2': // ping: answer at once, and the link is alive
            m_watchdog.start(m_pingIntervalMs + m_pingTimeoutMs);
            // What follows the type is echoed, so 2probe is answered with 3probe.
            send(QStringLiteral("3") + frame.mid(1));
            return;
        case '4': {
            // Messages count only after an accepted open packet.
            if (!m_engineOpen)
                return;
            // Events held for the acknowledgement share what may wait for it; anything else is
            // measured on its own and dropped when it would build too much.
            const bool held = m_state != State::Connected && frame.size() > 1
                              && frame.at(1) == QLatin1Char(char('0' + Packet::Event));
            // A held event may build only what the others have left: with a limit of 1000 bytes
            // and 700 already waiting, 300.
            JsonRules::ParseBudget budget;
            budget.maxBuiltBytes =
                std::size_t(held ? std::max<qint64>(0, m_options.maxBytesBeforeConnect - m_receiveBufferBytes)
                                 : m_options.maxParsedBytes);
            std::optional<Packet> packet = SocketIo::decodePacket(frame.mid(1), &budget);
            // An unreadable packet is dropped and the link stays. A held event that overran the
            // shared limit ends the attempt instead, just as a full buffer does in onSocketPacket.
            if (packet)
                onSocketPacket(std::move(*packet), qint64(budget.builtBytes));
            else if (held && budget.exceeded())
                failAttempt();
            return;
        }
        default: // pong, upgrade, noop and unknown types
            return;
    }
}

void SocketIoClient::onSocketPacket(Packet packet, qint64 parsedBytes)
{
    // One connection can carry several namespaces; packets for others, a Disconnect included, must
    // not touch this client's state.
    if (packet.nsp != m_endpoint->nsp)
        return;
    switch (packet.type) {
        case Packet::Connect:
            // A repeated acknowledgement must not restart the stable timer or report the
            // connection twice.
            if (m_state == State::Connected)
                return;
            m_connectTimer.stop();
            // Back-off starts over only once the link has lasted: a server that accepts and
            // drops at once is met with growing waits.
            m_stableTimer.start(m_options.reconnectionDelayMaxMs);
            m_sid = packet.data.is_object() && packet.data.contains("sid") && packet.data["sid"].is_string()
                        ? QString::fromStdString(packet.data["sid"].get<std::string>())
                        : QString();
            // Set before anyone is told, because emitEvent refuses in every other state and a
            // handler may want to send at once.
            setState(State::Connected);
            emit connected();
            deliverConnected();
            return;
        // The handler may delete the client, hence the guard. If it calls close() instead,
        // failAttempt finds m_wanted false and plans nothing.
        case Packet::ConnectError: {
            QPointer<SocketIoClient> self(this);
            fire(QStringLiteral("connect_error"), packet.data);
            if (self)
                failAttempt();
            return;
        }
        case Packet::Disconnect: {
            // The server ended this socket: no reconnection.
            const bool wasConnected = m_state == State::Connected;
            m_wanted = false;
            // Not graceful: the server has already ended the namespace, so no leave packet is due.
            dropTransport(false);
            setState(State::Closed);
            if (wasConnected) {
                emit disconnected(QStringLiteral("io server disconnect"));
                fire(QStringLiteral("disconnect"), Json("io server disconnect"));
            }
            return;
        }
        case Packet::Event: {
            const QString name = QString::fromStdString(packet.data.front().get<std::string>());
            // The arguments are moved, never copied: a copy recurses once per nesting level.
            Json args = Json::array();
            // Starts at 1, as element 0 is the event's name.
            for (std::size_t k = 1; k < packet.data.size(); ++k)
                args.push_back(std::move(packet.data[k]));
            // A single argument is handed over bare, none or several as an array: ["a",5] gives 5,
            // ["a"] gives [] and ["a",1,2] gives [1,2].
            Json data = args.size() == 1 ? std::move(args[0]) : std::move(args);
            // A server may send events from its connect handler, before it acknowledges the
            // namespace: they are kept and delivered right after "connect", but a peer that
            // never acknowledges must not fill memory meanwhile.
            if (m_state != State::Connected) {
                // The name is charged on top of the parsed size, at two bytes per character. The
                // total includes this event before the test, so the buffer itself never goes over
                // the limit.
                m_receiveBufferBytes += parsedBytes + name.size() * qint64(sizeof(QChar));
                if (m_receiveBuffer.size() >= m_options.maxEventsBeforeConnect
                    || m_receiveBufferBytes > m_options.maxBytesBeforeConnect) {
                    failAttempt();
                    return;
                }
                m_receiveBuffer.append({name, std::move(data)});
                return;
            }
            fire(name, data);
            return;
        }
        default: // acknowledgements and binary packets are not used
            return;
    }
}

void SocketIoClient::deliverConnected()
{
    QPointer<SocketIoClient> self(this);
    fire(QStringLiteral("connect"), Json());
    // Each handler may close or delete the client, so everything is tested again before the next
    // event. An event leaves the buffer before its handler runs, since dropTransport may empty the
    // buffer meanwhile.
    while (self && m_state == State::Connected && !m_receiveBuffer.isEmpty()) {
        const auto [name, data] = m_receiveBuffer.takeFirst();
        fire(name, data);
    }
}

void SocketIoClient::onTransportLost(const QString &reason)
{
    const bool wasConnected = m_state == State::Connected;
    dropTransport(false);
    // A client that is closed or was never opened is not brought back by a late loss.
    if (m_state == State::Closed || m_state == State::Idle)
        return;
    QPointer<SocketIoClient> self(this);
    if (wasConnected) {
        // Changed before the reports, so a handler that tries to send gets a plain refusal from
        // emitEvent.
        setState(State::Reconnecting);
        emit disconnected(reason);
        fire(QStringLiteral("disconnect"), Json(reason.toStdString()));
        if (!self)
            return;
    }
    // If a handler called close() meanwhile, m_wanted is false and this leaves the client Closed.
    scheduleReconnect();
}

void SocketIoClient::failAttempt()
{
    // A connected client owes its handlers a disconnect report, which onTransportLost makes; an
    // attempt that never connected has none to make.
    if (m_state == State::Connected) {
        onTransportLost(QStringLiteral("transport close"));
        return;
    }
    dropTransport(false);
    scheduleReconnect();
}

void SocketIoClient::scheduleReconnect()
{
    // A negative limit means no limit. With a limit of 3, the failures that find 0, 1 and 2 each
    // plan a retry and the next one closes: one first attempt and three more.
    if (!m_wanted || !m_options.reconnection
        || (m_options.reconnectionAttempts >= 0 && m_attempts >= m_options.reconnectionAttempts)) {
        m_wanted = false;
        setState(State::Closed);
        return;
    }
    // The delay uses the count before it is raised, so the first retry waits about the base delay.
    const int delay =
        SocketIo::backoffDelayMs(m_attempts, m_options.reconnectionDelayMs, m_options.reconnectionDelayMaxMs,
                                 m_options.randomizationFactor, QRandomGenerator::global()->generateDouble());
    ++m_attempts;
    setState(State::Reconnecting);
    m_reconnectTimer.start(delay);
}

// Lets go of the current WebSocket. A graceful drop first leaves the namespace. The socket
// finishes its closing handshake on its own and is deleted afterwards, never inside one of
// its own signals.
void SocketIoClient::dropTransport(bool graceful)
{
    // These resets also run when no socket is left, so events held or ping values agreed on one
    // link never reach the next.
    m_watchdog.stop();
    m_stableTimer.stop();
    m_pingIntervalMs = kDefaultPingIntervalMs;
    m_pingTimeoutMs = kDefaultPingTimeoutMs;
    m_connectTimer.stop();
    m_engineOpen = false;
    m_sid.clear();
    m_receiveBuffer.clear();
    m_receiveBufferBytes = 0;
    QWebSocket *ws = m_ws;
    m_ws = nullptr;
    if (!ws)
        return;
    // Cut before closing; otherwise the socket's own disconnected signal would come back as a lost
    // link and plan a retry.
    QObject::disconnect(ws, nullptr, this, nullptr);
    if (graceful && m_endpoint && ws->state() == QAbstractSocket::ConnectedState) {
        Packet leave;
        leave.type = Packet::Disconnect;
        leave.nsp = m_endpoint->nsp;
        ws->sendTextMessage(QStringLiteral("4") + SocketIo::encodePacket(leave));
    }
    // Without a parent the socket outlives the client, whose destructor also comes through here.
    ws->setParent(nullptr);
    // Connected before the close below, which may report its end at once.
    QObject::connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
    // For a peer that never finishes the closing handshake. With the socket as context, the timer
    // lapses if the socket is deleted sooner.
    QTimer::singleShot(2000, ws, &QObject::deleteLater);
    // Closing lets the leave packet go out first; a socket still connecting has nothing to send
    // and is aborted.
    if (ws->state() == QAbstractSocket::ConnectedState)
        ws->close();
    else
        ws->abort();
}

void SocketIoClient::setState(State state)
{
    if (m_state == state)
        return;
    // Stored before the signal, so a slot that asks for the state sees the new one; an unchanged
    // state emits nothing.
    m_state = state;
    emit stateChanged(state);
}

void SocketIoClient::fire(const QString &event, const Json &data)
{
    // A copy, because a handler may call on() or off() or delete the client during the loop. Such
    // changes count from the next event on; after a deletion the guard ends the loop before the
    // next handler.
    const QList<Registration> registrations = m_handlers.value(event);
    QPointer<SocketIoClient> self(this);
    for (const Registration &registration : registrations) {
        if (registration.hasContext && !registration.context)
            continue;
        try {
            registration.handler(data);
        } catch (...) {
            // A failing handler must not break the connection or the other handlers.
        }
        if (!self)
            return;
    }
}
