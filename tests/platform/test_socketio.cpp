/*
 * Checks the Socket.IO client at three levels: packet, address and back-off functions through data
 * tables, the whole client against a python-socketio server, and the client against a WebSocket
 * server driven by hand for frames and timings of the test's choosing. In the live tests control
 * runs through Qt's event loop: the client opens, the peer answers, handlers fill a record, and
 * the test polls that record until a deadline. With the hand-driven peer the order is fixed: open
 * the client, wait for its "40" namespace request on the n-th link, answer it, then expect
 * "connect". A reconnection shows up there as the next link index.
 */
#include "platform/socketio_client.h"
#include "utils/socket_helper.h"
#include "support/peak_memory.h"
#include "support/socketio_peer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

using SocketIo::Packet;

// The decode table keeps optional packets in a test column, and column values travel through Qt's
// metatype system, which has to know the type.
Q_DECLARE_METATYPE(std::optional<SocketIo::Packet>)

namespace {

// Fast reconnection, so the tests need not wait for the defaults.
SocketIoOptions quickOptions()
{
    SocketIoOptions options;
    // Before any spread the waits grow from 50 ms to at most 300 ms, so the tests that sit idle
    // for 500 or 800 ms leave room for several attempts.
    options.reconnectionDelayMs = 50;
    options.reconnectionDelayMaxMs = 300;
    options.connectTimeoutMs = 5000;
    // The hand-driven peer announces 300 and 200 ms and one python-socketio test uses 200 ms for
    // both, so the lower limit on ping values has to lie below these or their handshakes would be
    // refused.
    options.minPingMs = 100; // the hand-driven peer pings fast
    return options;
}

// Records what a client's handlers saw.
struct Recorder
{
    int connects = 0;
    QStringList disconnects;
    QList<Json> qrCodes;
    QList<Json> apiKeys;
    QList<Json> connectErrors;
    QMap<QString, QList<Json>> other;

    // The handlers capture this recorder by pointer, so it has to stay where it is and be alive
    // whenever the client delivers something. Events outside the five fixed names are recorded
    // when listed in extra, under their own name.
    void attach(SocketIoClient *client, const QStringList &extra = {})
    {
        client->on(QStringLiteral("connect"), [this](const Json &) { ++connects; });
        client->on(QStringLiteral("disconnect"), [this](const Json &reason) {
            // Taking the reason as a string throws if the JSON value is not text, so the client is
            // expected to pass a bare string such as "transport close" and not an object.
            disconnects.append(QString::fromStdString(reason.get<std::string>()));
        });
        client->on(QStringLiteral("qr_code"), [this](const Json &data) { qrCodes.append(data); });
        client->on(QStringLiteral("api_key"), [this](const Json &data) { apiKeys.append(data); });
        client->on(QStringLiteral("connect_error"), [this](const Json &data) { connectErrors.append(data); });
        // The name is copied into each handler because the loop variable is gone by the time an
        // event arrives.
        for (const QString &name : extra)
            client->on(name, [this, name](const Json &data) { other[name].append(data); });
    }
};

// A hand-driven Engine.IO peer, for what a real server will not do on demand.
class FakeEngineServer : public QObject
{
public:
    // Connections are kept in parallel lists in order of arrival: index 0 in sockets, received,
    // arrivals and requestUrls is the first link, index 1 the first reconnection. Frames are
    // Engine.IO text, where the first digit is the engine type and, for a message (4), the next is
    // the Socket.IO type. So "40" joins a namespace and "42" carries an event.
    FakeEngineServer() : m_server(QStringLiteral("fake"), QWebSocketServer::NonSecureMode)
    {
        // Port 0 lets the system choose a free port, which url() reads back, so test runs side by
        // side do not compete for one number.
        m_server.listen(QHostAddress::LocalHost, 0);
        // Started before the event loop can report a connection, since each arrival is stamped
        // from this clock.
        clock.start();
        QObject::connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            // More than one connection may be waiting when the signal is handled, so the queue is
            // drained until it returns null.
            while (QWebSocket *socket = m_server.nextPendingConnection()) {
                arrivals.append(clock.elapsed());
                sockets.append(socket);
                received.append(QStringList());
                // The index is captured by value, so a late text on an old link still lands in
                // that link's list after newer links have joined.
                const int index = int(sockets.size()) - 1;
                QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                                 [this, index, socket](const QString &text) {
                                     received[index].append(text);
                                     // The flag is read when the text arrives, so a test can set
                                     // it after constructing the peer. The grant goes out before
                                     // the close, so the client gets as far as "connect" on a link
                                     // that then ends at once.
                                     if (grantThenClose && text == QLatin1String("40")) {
                                         socket->sendTextMessage(QStringLiteral("40"));
                                         socket->close();
                                     }
                                 });
                requestUrls.append(socket->requestUrl());
                // Without this packet the client has an open WebSocket but no Engine.IO session,
                // which is the situation handshakeTimeout() needs.
                if (autoOpen)
                    socket->sendTextMessage(openPacket);
            }
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // When each WebSocket arrived, in ms since the peer was made.
    QList<qint64> arrivals;
    QElapsedTimer clock;
    QWebSocket *last() const { return sockets.isEmpty() ? nullptr : sockets.last(); }
    // Goes to the newest link, whichever that is. At least one WebSocket must have arrived,
    // because last() is null until then.
    void send(const QString &frame) { last()->sendTextMessage(frame); }

    bool autoOpen = true;
    bool grantThenClose = false; // acknowledges the namespace and closes at once
    // Interval plus timeout is 500 ms: a client that hears no ping for that long ends the link, so
    // a test with this packet has to finish sooner, send a ping, or expect the loss. A test may
    // replace the packet before it opens the client.
    QString openPacket =
        QStringLiteral(R"(0{"sid":"e1","upgrades":[],"pingInterval":300,"pingTimeout":200,"maxPayload":1000000})");
    // Entries stay here after their link has closed, so the indexes of later links do not shift
    // and the size counts the attempts that reached the peer.
    QList<QWebSocket *> sockets;
    QList<QStringList> received;
    QList<QUrl> requestUrls;

private:
    QWebSocketServer m_server;
};

// A client on a hand-driven peer, with what its handlers saw.
struct PeerSession
{
    // The member order matters: peer comes first because the client's address needs the port it
    // listens on. The recorder is declared last and thus destroyed first, so the tests close the
    // client while the recorder still exists.
    explicit PeerSession(SocketIoOptions options = quickOptions(), const QString &path = {})
        : client(QUrl(peer.url() + path), options)
    {
        seen.attach(&client);
    }

    // Waits for the client's namespace request on the n-th WebSocket (0-based) and grants it.
    bool grantNamespace(int n, const QString &ack = QStringLiteral("40"))
    {
        // The count is read before the grant so that a reconnection is measured against the
        // connections so far: on the second link it has to go from 1 to 2. Each of the two waits
        // runs the event loop for up to 5 s, and false means that one of them ran out.
        const int before = seen.connects;
        // value(n) gives an empty list while the n-th link does not exist yet, so the wait covers
        // the reconnection too. The text must be exactly "40", which fits a client on the root
        // namespace; one on "/qr" would send "40/qr,".
        if (!QTest::qWaitFor([&] { return peer.received.value(n).contains(QStringLiteral("40")); }, 5000))
            return false;
        peer.sockets.at(n)->sendTextMessage(ack);
        return QTest::qWaitFor([&] { return seen.connects == before + 1; }, 5000);
    }

    FakeEngineServer peer;
    SocketIoClient client;
    Recorder seen;
};

} // namespace

class TestSocketIo : public QObject
{
    Q_OBJECT

private slots:
    // ---- the wire format ----

    void decode_data()
    {
        // The rows hold the Socket.IO packet alone, without the Engine.IO message digit in front:
        // an event starts with 2 here and with 42 in the frames a peer sends.
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Packet>>("expected");
        auto packet = [](Packet::Type type, QString nsp, std::optional<qint64> id, Json data) {
            return std::optional<Packet>(Packet{type, std::move(nsp), id, std::move(data)});
        };
        // Default-constructed and therefore empty; the rows for text that must be refused share
        // it.
        const std::optional<Packet> invalid;
        // A packet without a payload is expected to carry a null Json, and a missing ack id is an
        // empty optional, not 0, since 0 would be a valid id.
        QTest::newRow("connect") << "0" << packet(Packet::Connect, "/", {}, Json());
        QTest::newRow("connect ack") << R"(0{"sid":"abc"})" << packet(Packet::Connect, "/", {}, Json{{"sid", "abc"}});
        QTest::newRow("connect to a namespace")
            << R"(0/qr,{"sid":"x"})" << packet(Packet::Connect, "/qr", {}, Json{{"sid", "x"}});
        // The end of the text closes the namespace just as a comma does, so this row means the
        // same as "0/qr,", the form the encoder writes.
        QTest::newRow("namespace without comma") << "0/qr" << packet(Packet::Connect, "/qr", {}, Json());
        QTest::newRow("disconnect") << "1" << packet(Packet::Disconnect, "/", {}, Json());
        QTest::newRow("disconnect namespace") << "1/qr," << packet(Packet::Disconnect, "/qr", {}, Json());
        QTest::newRow("event") << R"(2["qr_code",{"data":"q"}])"
                               << packet(Packet::Event, "/", {}, Json::parse(R"(["qr_code",{"data":"q"}])"));
        // The first digit is the type and the digits up to the bracket are the ack id, so "212["
        // reads as type 2 with id 12, not as type 21 or 212.
        QTest::newRow("event with ack id")
            << R"(212["a",1])" << packet(Packet::Event, "/", 12, Json::parse(R"(["a",1])"));
        QTest::newRow("event in namespace with id")
            << R"(2/qr,7["a"])" << packet(Packet::Event, "/qr", 7, Json::parse(R"(["a"])"));
        QTest::newRow("persian text") << u8R"(2["x","سلام"])"
                                      << packet(Packet::Event, "/", {}, Json::parse(u8R"(["x","سلام"])"));
        QTest::newRow("ack") << "35[]" << packet(Packet::Ack, "/", 5, Json::array());
        QTest::newRow("connect error object")
            << R"(4{"message":"nope"})" << packet(Packet::ConnectError, "/", {}, Json{{"message", "nope"}});
        QTest::newRow("connect error text") << R"(4"nope")" << packet(Packet::ConnectError, "/", {}, Json("nope"));
        // The number before the dash is the count of binary attachments. The placeholder object
        // stays in the data as it is; no attachment is filled in at this level.
        QTest::newRow("binary event") << R"(51-["file",{"_placeholder":true,"num":0}])"
                                      << packet(Packet::BinaryEvent, "/", {},
                                                Json::parse(R"(["file",{"_placeholder":true,"num":0}])"));
        QTest::newRow("empty") << "" << invalid;
        // Socket.IO packet types run from 0 to 6, so 7 is the first digit without a meaning.
        QTest::newRow("unknown type") << "7" << invalid;
        QTest::newRow("not a digit") << "x[]" << invalid;
        QTest::newRow("broken JSON") << R"(2["a",)" << invalid;
        QTest::newRow("event without name") << "2[]" << invalid;
        QTest::newRow("event name not text") << "2[1,2]" << invalid;
        QTest::newRow("event not a list") << R"(2{"a":1})" << invalid;
        QTest::newRow("connect with a list") << "0[1]" << invalid;
        QTest::newRow("disconnect with data") << R"(1{"a":1})" << invalid;
        QTest::newRow("binary without count") << R"(5["a"])" << invalid;
        // The nines after the type digit exceed the largest qint64, which has 19 digits. The
        // packet has to be refused, not given a wrapped or shortened id.
        QTest::newRow("ack id too long") << R"(299999999999999999999["a"])" << invalid;
        // The text is 63 arrays deep, and the event's own list around it makes 64, which is
        // accepted. The last row puts one more pair of brackets around it and reaches 65, which is
        // refused, so the two rows pin the limit from both sides.
        const QString levels64 = QString(63, QLatin1Char('[')) + QString(63, QLatin1Char(']'));
        QTest::newRow("64 levels") << QStringLiteral(R"(2["a",%1])").arg(levels64)
                                   << packet(Packet::Event, "/", {},
                                             Json::parse(QStringLiteral(R"(["a",%1])").arg(levels64).toStdString()));
        QTest::newRow("65 levels") << QStringLiteral(R"(2["a",[%1]])").arg(levels64) << invalid;
    }
    void decode()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Packet>, expected);
        const std::optional<Packet> packet = SocketIo::decodePacket(text);
        // Presence is compared first, so a good packet that was wrongly refused fails here before
        // the empty optional is dereferenced further down. A row that expects a refusal is done
        // after this.
        QCOMPARE(packet.has_value(), expected.has_value());
        if (!expected)
            return;
        QCOMPARE(int(packet->type), int(expected->type));
        QCOMPARE(packet->nsp, expected->nsp);
        QCOMPARE(packet->id, expected->id);
        // The data is compared in its serialised form, so a mismatch prints both JSON texts.
        QCOMPARE(QString::fromStdString(packet->data.dump()), QString::fromStdString(expected->data.dump()));
    }

    // A budget is spent on what the parse builds, not on the text: empty objects cost about
    // thirty times their characters, a long string about its length.
    void decodeWithinABudget_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("budget");
        QTest::addColumn<bool>("decoded");
        // Puts n empty objects into one list argument. For 3,000 that is 6,000 braces and 2,999
        // commas, about 9 KB of text, while the parse has to build 3,000 separate values.
        const auto objects = [](int n) {
            QStringList items(n, QStringLiteral("{}"));
            return QStringLiteral(R"(2["a",[%1]])").arg(items.join(QLatin1Char(',')));
        };
        const QString longText = QStringLiteral(R"(2["a","%1"])").arg(QString(10000, QLatin1Char('x')));
        // This row and the next use the same text with 1,000 and 100 bytes, so a refusal in the
        // second can come from the budget alone and not from the packet.
        QTest::newRow("small event, ample budget") << QStringLiteral(R"(2["a",{"b":1}])") << 1000 << true;
        QTest::newRow("small event, tiny budget") << QStringLiteral(R"(2["a",{"b":1}])") << 100 << false;
        // This row and the next share a budget of 12,000: the longer text passes and the shorter
        // one fails. A limit on the length of the text would give the opposite result.
        QTest::newRow("10,000 characters of text, 12 KB") << longText << 12000 << true;
        QTest::newRow("3,000 empty objects (9 KB of text), 12 KB") << objects(3000) << 12000 << false;
        QTest::newRow("3,000 empty objects, 400 KB") << objects(3000) << 400000 << true;
    }
    void decodeWithinABudget()
    {
        QFETCH(QString, text);
        QFETCH(int, budget);
        QFETCH(bool, decoded);
        // The decoder records its spending in this object, so each row starts with a fresh one.
        // The limit has to be set before the call, and exceeded() means something only after it.
        JsonRules::ParseBudget spent;
        spent.maxBuiltBytes = std::size_t(budget);
        QCOMPARE(SocketIo::decodePacket(text, &spent).has_value(), decoded);
        // An empty result could also come from a malformed packet; this ties the refusal to the
        // budget.
        QCOMPARE(spent.exceeded(), !decoded);
        QVERIFY(SocketIo::decodePacket(text).has_value()); // without a budget it is a good packet
    }

    void encode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("nsp");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");
        // An empty data column leaves the payload null, and then nothing follows the header. On
        // the root namespace the header is the type digit alone; another namespace is added with a
        // closing comma, as in "0/qr,".
        QTest::newRow("connect") << int(Packet::Connect) << "/"
                                 << ""
                                 << "0";
        QTest::newRow("connect namespace") << int(Packet::Connect) << "/qr"
                                           << ""
                                           << "0/qr,";
        QTest::newRow("disconnect") << int(Packet::Disconnect) << "/"
                                    << ""
                                    << "1";
        QTest::newRow("check_token") << int(Packet::Event) << "/"
                                     << R"(["check_token","Ab3xY9"])"
                                     << R"(2["check_token","Ab3xY9"])";
        QTest::newRow("persian stays UTF-8")
            << int(Packet::Event) << "/qr" << u8R"(["m","کد"])" << u8R"(2/qr,["m","کد"])";
    }
    void encode()
    {
        QFETCH(int, type);
        QFETCH(QString, nsp);
        QFETCH(QString, data);
        QFETCH(QString, expected);
        Packet packet;
        packet.type = Packet::Type(type);
        packet.nsp = nsp;
        if (!data.isEmpty())
            packet.data = Json::parse(data.toStdString());
        QCOMPARE(SocketIo::encodePacket(packet), expected);
        // The decoder has to find the same namespace in the encoded text. The result is
        // dereferenced directly, so a row added to the table needs an expected text that decodes.
        QCOMPARE(SocketIo::decodePacket(expected)->nsp, nsp);
    }

    void endpoint_data()
    {
        // An empty engineUrl marks an address that must be refused; its namespace column is then
        // not looked at.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("engineUrl");
        QTest::addColumn<QString>("nsp");
        // The secure scheme maps to wss and, in the next row, http to ws. The engine's path is
        // fixed at /socket.io/, and an address without a path of its own joins the root namespace
        // "/".
        QTest::newRow("https") << "https://s.test"
                               << "wss://s.test/socket.io/?EIO=4&transport=websocket"
                               << "/";
        QTest::newRow("http with port") << "http://127.0.0.1:3000/"
                                        << "ws://127.0.0.1:3000/socket.io/?EIO=4&transport=websocket"
                                        << "/";
        QTest::newRow("wss kept") << "wss://s.test"
                                  << "wss://s.test/socket.io/?EIO=4&transport=websocket"
                                  << "/";
        QTest::newRow("ws kept") << "ws://127.0.0.1:81"
                                 << "ws://127.0.0.1:81/socket.io/?EIO=4&transport=websocket"
                                 << "/";
        QTest::newRow("ws to localhost") << "ws://localhost:81/qr"
                                         << "ws://localhost:81/socket.io/?EIO=4&transport=websocket"
                                         << "/qr";
        QTest::newRow("ws to ::1") << "ws://[::1]:81"
                                   << "ws://[::1]:81/socket.io/?EIO=4&transport=websocket"
                                   << "/";
        QTest::newRow("ws to 127.8.0.1") << "ws://127.8.0.1"
                                         << "ws://127.8.0.1/socket.io/?EIO=4&transport=websocket"
                                         << "/";
        // The sign-in token must not cross a network in the clear.
        QTest::newRow("ws elsewhere") << "ws://socket.example:80/"
                                      << ""
                                      << "";
        // A private network address is still another machine, so it is refused like a public one.
        // QUrl turns the scheme into lower case, so the capitals must not change the outcome.
        QTest::newRow("ws on a LAN address") << "WS://192.168.1.5:3000"
                                             << ""
                                             << "";
        // This host name merely begins like a loopback address and could resolve to another
        // machine; comparing the start of the string would let it through.
        QTest::newRow("ws on a loopback-like name") << "ws://127.0.0.1.example/"
                                                    << ""
                                                    << "";
        QTest::newRow("http elsewhere") << "http://s.test"
                                        << ""
                                        << "";
        // The path is taken out of the engine address and becomes the namespace, so "/qr" does not
        // appear in the URL that is requested.
        QTest::newRow("path is the namespace") << "https://s.test/qr"
                                               << "wss://s.test/socket.io/?EIO=4&transport=websocket"
                                               << "/qr";
        // The caller's own query items are kept and come first, with the engine's two parameters
        // appended after them.
        QTest::newRow("query kept") << "https://s.test/?app=desktop"
                                    << "wss://s.test/socket.io/?app=desktop&EIO=4&transport=websocket"
                                    << "/";
        // An EIO item in the address is dropped before the engine's own is added. Keeping both
        // would put two protocol versions into one request.
        QTest::newRow("engine query replaced") << "https://s.test/?EIO=3"
                                               << "wss://s.test/socket.io/?EIO=4&transport=websocket"
                                               << "/";
        QTest::newRow("ftp") << "ftp://s.test"
                             << ""
                             << "";
        QTest::newRow("no host") << "https:///x"
                                 << ""
                                 << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void endpoint()
    {
        QFETCH(QString, url);
        QFETCH(QString, engineUrl);
        QFETCH(QString, nsp);
        const auto endpoint = SocketIo::endpointFor(QUrl(url));
        QCOMPARE(endpoint.has_value(), !engineUrl.isEmpty());
        if (!endpoint)
            return;
        QCOMPARE(endpoint->engineUrl.toString(), engineUrl);
        QCOMPARE(endpoint->nsp, nsp);
    }

    void backoff_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<double>("rand");
        QTest::addColumn<int>("expected");
        // Attempts count from 0 and the delay doubles with each one: 1000, 2000, 4000, and then
        // 8000, which is cut to the cap of 5000. With rand at 0 the deviation is 0, so these rows
        // show the bare doubling.
        QTest::newRow("first, no spread") << 0 << 0.0 << 1000;
        QTest::newRow("second") << 1 << 0.0 << 2000;
        QTest::newRow("third") << 2 << 0.0 << 4000;
        QTest::newRow("capped") << 3 << 0.0 << 5000;
        // 1000 times 2 to the power of 60 does not fit an int, so the growth has to be limited
        // before the result is converted; a wrapped value could come out negative or tiny.
        QTest::newRow("far out capped") << 60 << 0.0 << 5000;
        // rand 0.5: deviation 250, floor(5) is odd: up.
        QTest::newRow("spread up") << 0 << 0.5 << 1250;
        // rand 0.25: deviation 125, floor(2.5) is even: down.
        QTest::newRow("spread down") << 0 << 0.25 << 875;
        // The deviation is 0.25 * 0.5 * 4000 = 500, and floor(2.5) is even, so it is subtracted:
        // 4000 - 500 = 3500.
        QTest::newRow("spread down, third") << 2 << 0.25 << 3500;
        // 8000 less its deviation of 1000 is 7000, which the cap cuts to 5000. Capping before the
        // spread would give 5000 - 625 = 4375, so this row fixes the order of the two steps.
        QTest::newRow("spread, still capped") << 3 << 0.25 << 5000;
    }
    void backoff()
    {
        QFETCH(int, attempt);
        QFETCH(double, rand);
        QFETCH(int, expected);
        // The arguments after the attempt are the first delay, the cap, the randomization factor
        // and the random number. Passing the random number in makes the results exact.
        QCOMPARE(SocketIo::backoffDelayMs(attempt, 1000, 5000, 0.5, rand), expected);
    }

    // ---- against python-socketio ----

    void eventsInAndOut()
    {
        PyServer server;
        QVERIFY(server.start());
        SocketIoClient client(QUrl(server.url()), quickOptions());
        Recorder seen;
        seen.attach(&client);
        // This handler is added beside the recorder's own for the same event, and both run.
        // Sending from inside "connect" ties the token to each new connection, not to the call of
        // open().
        client.on(QStringLiteral("connect"),
                  [&client](const Json &) { client.emitEvent(QStringLiteral("check_token"), {Json("Ab3xY9")}); });
        QCOMPARE(client.state(), SocketIoClient::State::Idle);
        QTest::qWait(100);
        QCOMPARE(server.linesStartingWith(QStringLiteral("connect ")).size(), 0); // nothing before open()
        client.open();
        // The api_key is the answer to the token and so the last step of the exchange. Once it is
        // here, "connect" and the qr_code are expected to have come before it and can be compared
        // without waiting.
        QTRY_COMPARE_WITH_TIMEOUT(seen.apiKeys.size(), 1, 10000);
        QCOMPARE(seen.connects, 1);
        QVERIFY(client.isConnected());
        QVERIFY(!client.id().isEmpty());
        QCOMPARE(seen.qrCodes.size(), 1);
        QVERIFY(seen.qrCodes.first().is_object());
        QVERIFY(QString::fromStdString(seen.qrCodes.first()["data"].get<std::string>())
                    .startsWith(QLatin1String("https://velmora.test/qr/")));
        QCOMPARE(QString::fromStdString(seen.apiKeys.first().dump()),
                 QStringLiteral(R"({"easy_login_token":"elt-Ab3xY9"})"));
        const QStringList tokens = server.linesStartingWith(QStringLiteral("check_token "));
        QCOMPARE(tokens.size(), 1);
        QVERIFY(tokens.first().endsWith(QLatin1String(R"(["Ab3xY9"])")));
        const QString connectLine = server.linesStartingWith(QStringLiteral("connect ")).first();
        QVERIFY2(connectLine.contains(QLatin1String("EIO=4"))
                     && connectLine.contains(QLatin1String("transport=websocket")),
                 qPrintable(connectLine));

        // The handlers run before close() returns, so the reason and the state are compared right
        // away. The server learns of it over the network, and that takes a wait.
        client.close();
        QCOMPARE(seen.disconnects, QStringList{QStringLiteral("io client disconnect")});
        QCOMPARE(client.state(), SocketIoClient::State::Closed);
        // On a closed client emitEvent() reports false, which is how a caller learns that the
        // event was not sent.
        QVERIFY(!client.emitEvent(QStringLiteral("check_token"), {Json("x")}));
        QTRY_COMPARE_WITH_TIMEOUT(server.linesStartingWith(QStringLiteral("disconnect ")).size(), 1, 10000);
    }

    // Data mapping: one argument arrives as itself, several (or none) as their list.
    void eventArguments()
    {
        PyServer server;
        QVERIFY(server.start());
        SocketIoClient client(QUrl(server.url()), quickOptions());
        Recorder seen;
        seen.attach(&client, {QStringLiteral("multi"), QStringLiteral("list"), QStringLiteral("none"),
                              QStringLiteral("new_token")});
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(seen.connects, 1, 10000);
        // The outer brackets are the argument list. ["a", 1] is two arguments and keeps its
        // brackets, while the next command sends one argument that is itself a list and loses only
        // the outer pair. A handler therefore cannot tell two arguments from a single list of two.
        server.command(QStringLiteral(R"(emit multi ["a", 1])"));
        server.command(QStringLiteral(R"(emit list [[{"data": "q"}]])"));
        server.command(QStringLiteral(R"(emit none [])"));
        server.command(QStringLiteral("new_token"));
        // This event was requested last, and one link delivers in order, so its arrival means that
        // the three before it have been handled and can be compared without waiting.
        QTRY_COMPARE_WITH_TIMEOUT(seen.other.value(QStringLiteral("new_token")).size(), 1, 10000);
        QCOMPARE(seen.other.value(QStringLiteral("none")).size(), 1);
        QCOMPARE(QString::fromStdString(seen.other.value(QStringLiteral("multi")).first().dump()),
                 QStringLiteral(R"(["a",1])"));
        QCOMPARE(QString::fromStdString(seen.other.value(QStringLiteral("list")).first().dump()),
                 QStringLiteral(R"([{"data":"q"}])"));
        QCOMPARE(QString::fromStdString(seen.other.value(QStringLiteral("none")).first().dump()), QStringLiteral("[]"));
    }

    void namespaceFromPath()
    {
        PyServer server;
        QVERIFY(server.start({QStringLiteral("--namespace"), QStringLiteral("/qr")}));
        // The path picks the namespace here. The reply to the token is what the test waits for, so
        // both the join and the later event have to carry "/qr".
        SocketIoClient client(QUrl(server.url(QStringLiteral("/qr"))), quickOptions());
        Recorder seen;
        seen.attach(&client);
        client.on(QStringLiteral("connect"),
                  [&client](const Json &) { client.emitEvent(QStringLiteral("check_token"), {Json("Zz9")}); });
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(seen.apiKeys.size(), 1, 10000);
        QCOMPARE(seen.qrCodes.size(), 1);
    }

    // The server's pings (every 200 ms, 200 ms grace) are answered, so the link stays up.
    void pingCycleKeepsTheLink()
    {
        PyServer server;
        // These options are in seconds, so the server announces 200 ms for both values.
        QVERIFY(server.start({QStringLiteral("--ping-interval"), QStringLiteral("0.2"),
                              QStringLiteral("--ping-timeout"), QStringLiteral("0.2")}));
        SocketIoClient client(QUrl(server.url()), quickOptions());
        Recorder seen;
        seen.attach(&client);
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(seen.connects, 1, 10000);
        // A client that left pings unanswered would be dropped after roughly 400 ms, and one that
        // failed to notice them would end the link itself after about the same time. The wait
        // outlasts both several times over.
        QTest::qWait(2500); // about twelve ping cycles
        QCOMPARE(seen.disconnects, QStringList());
        QCOMPARE(seen.connects, 1);
        QVERIFY(client.isConnected());
        QCOMPARE(server.linesStartingWith(QStringLiteral("disconnect ")).size(), 0);
        // A full exchange at the end shows that the link still carries events, which the absence
        // of a "disconnect" alone would not prove.
        QVERIFY(client.emitEvent(QStringLiteral("check_token"), {Json("Kk1")}));
        QTRY_COMPARE_WITH_TIMEOUT(seen.apiKeys.size(), 1, 10000);
    }

    // The server ends the socket: "disconnect", and no reconnection.
    void serverDisconnect()
    {
        PyServer server;
        QVERIFY(server.start());
        SocketIoClient client(QUrl(server.url()), quickOptions());
        Recorder seen;
        seen.attach(&client);
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(seen.connects, 1, 10000);
        server.command(QStringLiteral("disconnect_all"));
        QTRY_COMPARE_WITH_TIMEOUT(seen.disconnects, QStringList{QStringLiteral("io server disconnect")}, 10000);
        QCOMPARE(client.state(), SocketIoClient::State::Closed);
        QTest::qWait(800); // several reconnection delays
        // The log still holds the first connection, so a count of 1 means that no second one
        // followed it.
        QCOMPARE(server.linesStartingWith(QStringLiteral("connect ")).size(), 1);
        QCOMPARE(server.clientCount(), 0);
    }

    // The server goes away: "disconnect", then reconnection with back-off until it is back,
    // and "connect" again (where the sign-in announces its token anew).
    void serverGoneAndBack()
    {
        auto server = std::make_unique<PyServer>();
        QVERIFY(server->start());
        // The client goes back to the address it was made with, so the replacement server has to
        // listen on this same port.
        const int port = server->port;
        SocketIoClient client(QUrl(server->url()), quickOptions());
        Recorder seen;
        seen.attach(&client);
        client.on(QStringLiteral("connect"),
                  [&client](const Json &) { client.emitEvent(QStringLiteral("check_token"), {Json("Rr7")}); });
        QSignalSpy states(&client, &SocketIoClient::stateChanged);
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(seen.apiKeys.size(), 1, 10000);
        server->stop();
        QTRY_COMPARE_WITH_TIMEOUT(seen.disconnects.size(), 1, 10000);
        QCOMPARE(seen.disconnects.first(), QStringLiteral("transport close"));
        QVERIFY(!client.isConnected());
        QTest::qWait(500); // a few failed attempts while nothing listens
        QCOMPARE(client.state(), SocketIoClient::State::Reconnecting);

        server = std::make_unique<PyServer>();
        QVERIFY(server->start({}, port));
        QTRY_COMPARE_WITH_TIMEOUT(seen.connects, 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(seen.apiKeys.size(), 2, 10000);
        QCOMPARE(seen.qrCodes.size(), 2); // one per connection
        // The new server starts with its own empty log, so this one line is the token sent after
        // the reconnection, while the recorder's counts of 2 span both servers.
        QCOMPARE(server->linesStartingWith(QStringLiteral("check_token ")).size(), 1);
        QCOMPARE(server->clientCount(), 1);
    }

    void socketHelperKeepsOne()
    {
        // The helper's socket is shared by the whole process, so this holds only if earlier tests
        // left none behind; a test that uses the helper has to end with disconnect().
        QVERIFY(!SocketHelper::hasSocket());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, SocketHelper::socket());
        // The macro above checks the exception's type; its message is checked here by catching it
        // a second time.
        try {
            SocketHelper::socket();
        } catch (const std::logic_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Socket is not connected"));
        }
        SocketHelper::disconnect(); // nothing to end: no failure

        PyServer server;
        QVERIFY(server.start());
        // The blank in front and the line break at the end stand for a carelessly stored address;
        // the connection must come about all the same.
        SocketHelper::connect(QStringLiteral(" ") + server.url() + QStringLiteral("\n"));
        // A QPointer turns null when its object is deleted, which lets the test see that a
        // replaced client is really destroyed, even if that happens later in the event loop.
        QPointer<SocketIoClient> first = SocketHelper::socket();
        Recorder firstSeen;
        // Attaching after connect() is early enough: the link is made through the event loop,
        // which has not run since, so the first "connect" cannot be missed.
        firstSeen.attach(first);
        QCOMPARE(first->state(), SocketIoClient::State::Connecting); // connecting, not yet connected
        QTRY_COMPARE_WITH_TIMEOUT(firstSeen.connects, 1, 10000);

        SocketHelper::connect(server.url());
        QPointer<SocketIoClient> second = SocketHelper::socket();
        QVERIFY(second != first);
        // The first was ended before the second was made, and goes away.
        QCOMPARE(firstSeen.disconnects, QStringList{QStringLiteral("io client disconnect")});
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 5000);
        Recorder secondSeen;
        secondSeen.attach(second);
        QTRY_COMPARE_WITH_TIMEOUT(secondSeen.connects, 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(server.clientCount(), 1, 10000);

        // Twice in a row, before either has connected.
        SocketHelper::connect(server.url());
        SocketHelper::connect(server.url());
        // This pointer still refers to the client from before both calls, so the wait covers the
        // one that was connected. The client made by the first of the two calls was replaced while
        // still connecting.
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(SocketHelper::socket()->isConnected(), 10000);
        // A client given up halfway must leave nothing on the server, so the count has to settle
        // at one and not two.
        QTRY_COMPARE_WITH_TIMEOUT(server.clientCount(), 1, 10000);

        SocketHelper::disconnect();
        SocketHelper::disconnect();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, SocketHelper::socket());
        QTRY_COMPARE_WITH_TIMEOUT(server.clientCount(), 0, 10000);
    }

    // A "disconnect" handler that opens a new socket at once keeps that one.
    void reconnectFromDisconnectHandler()
    {
        PyServer server;
        QVERIFY(server.start());
        SocketHelper::connect(server.url());
        bool reopened = false;
        SocketHelper::socket()->on(QStringLiteral("disconnect"), [&](const Json &) {
            if (!reopened) {
                reopened = true;
                SocketHelper::connect(server.url());
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(SocketHelper::socket()->isConnected(), 10000);
        // The handler runs inside this call and stores a new socket while the old one is being
        // ended. Clearing the stored socket after the handlers have run would lose the new one,
        // and the hasSocket() check below would fail.
        SocketHelper::disconnect();
        QVERIFY(reopened);
        QVERIFY(SocketHelper::hasSocket());
        QTRY_VERIFY_WITH_TIMEOUT(SocketHelper::socket()->isConnected(), 10000);
        // The handler was registered on the first client, so ending the second one opens nothing
        // and the helper is left empty.
        SocketHelper::disconnect();
        QVERIFY(!SocketHelper::hasSocket());
    }

    // ---- against a hand-driven peer ----

    void handshakeAndPing()
    {
        PeerSession session(quickOptions(), QStringLiteral("/?app=velmora"));
        FakeEngineServer &peer = session.peer;
        Recorder &seen = session.seen;
        // An event before the namespace ack waits until "connect" has been delivered.
        int qrCodesAtConnect = -1;
        // The variable starts at -1, so finding 0 later proves two things: this handler ran, and
        // the held event had not been delivered by then.
        session.client.on(QStringLiteral("connect"),
                          [&](const Json &) { qrCodesAtConnect = int(seen.qrCodes.size()); });
        session.client.open();
        QTRY_COMPARE_WITH_TIMEOUT(peer.received.value(0), QStringList{QStringLiteral("40")}, 5000);
        QCOMPARE(peer.requestUrls.first().path(), QStringLiteral("/socket.io/"));
        QCOMPARE(peer.requestUrls.first().query(), QStringLiteral("app=velmora&EIO=4&transport=websocket"));
        peer.send(QStringLiteral(R"(42["qr_code",{"data":"early"}])"));
        // Gives the early event time to reach the client, so the count of 0 below means that it is
        // held and not merely still on its way.
        QTest::qWait(100);
        QCOMPARE(seen.qrCodes.size(), 0);
        QVERIFY(session.grantNamespace(0, QStringLiteral(R"(40{"sid":"n1"})")));
        QCOMPARE(qrCodesAtConnect, 0);
        QCOMPARE(seen.qrCodes.size(), 1);
        // The id comes from the namespace grant; the "e1" in the open packet identifies the engine
        // session and must not show up here.
        QCOMPARE(session.client.id(), QStringLiteral("n1"));
        // A lone 2 is the Engine.IO ping and 3 its answer. It also restarts the silence limit of
        // 500 ms, within which the rest of the test has to run.
        peer.send(QStringLiteral("2"));
        QTRY_COMPARE_WITH_TIMEOUT(peer.received.first().last(), QStringLiteral("3"), 5000);
        // Noise is ignored: noop, unknown types, malformed packets, other namespaces, binary.
        peer.send(QStringLiteral("6"));
        peer.send(QStringLiteral("9junk"));
        peer.send(QStringLiteral(R"(42["qr_code",)"));
        peer.send(QStringLiteral(R"(42/other,["qr_code",{"data":"other"}])"));
        peer.last()->sendBinaryMessage(QByteArray("\x04binary", 7));
        peer.send(QStringLiteral(R"(451-["qr_code",{"_placeholder":true,"num":0}])"));
        // Sent after all the noise, so its arrival shows that the frames before it have been dealt
        // with; a count of exactly 2 then rules out that one of them was delivered.
        peer.send(QStringLiteral(R"(42["qr_code",{"data":"late"}])"));
        QTRY_COMPARE_WITH_TIMEOUT(seen.qrCodes.size(), 2, 5000);
        QCOMPARE(QString::fromStdString(seen.qrCodes.first().dump()), QStringLiteral(R"({"data":"early"})"));
        QCOMPARE(QString::fromStdString(seen.qrCodes.last().dump()), QStringLiteral(R"({"data":"late"})"));
        QVERIFY(session.client.isConnected());
        QCOMPARE(seen.disconnects, QStringList());

        session.client.close();
        // The client leaves the namespace with "41", a message holding a disconnect packet, before
        // the transport goes down.
        QTRY_COMPARE_WITH_TIMEOUT(peer.received.first().last(), QStringLiteral("41"), 5000);
    }

    // No ping within pingInterval + pingTimeout: the link is taken as dead, and a new one is made.
    void watchdogEndsASilentLink()
    {
        PeerSession session;
        session.client.open();
        QVERIFY(session.grantNamespace(0));
        // The peer never pings (interval 300 ms, timeout 200 ms).
        QTRY_COMPARE_WITH_TIMEOUT(session.seen.disconnects, QStringList{QStringLiteral("ping timeout")}, 5000);
        // A grant on index 1 needs a second WebSocket, so this also proves that the client
        // reconnected by itself after the timeout.
        QVERIFY(session.grantNamespace(1));
        session.client.close();
    }

    // The server refuses the namespace: "connect_error", and a later attempt.
    void connectErrorIsAFailedAttempt()
    {
        PeerSession session;
        session.client.open();
        QTRY_COMPARE_WITH_TIMEOUT(session.peer.received.value(0).size(), 1, 5000);
        // The first 4 is the Engine.IO message type and the second the Socket.IO connect error.
        // The object after it is what the handlers receive.
        session.peer.send(QStringLiteral(R"(44{"message":"not now"})"));
        QTRY_COMPARE_WITH_TIMEOUT(session.seen.connectErrors.size(), 1, 5000);
        QCOMPARE(QString::fromStdString(session.seen.connectErrors.first().dump()),
                 QStringLiteral(R"({"message":"not now"})"));
        QCOMPARE(session.seen.connects, 0);
        QCOMPARE(session.seen.disconnects, QStringList()); // it never was connected
        // The refusal does not close the client for good: the grant is given on the second
        // WebSocket, and "connect" then comes as usual.
        QVERIFY(session.grantNamespace(1));
        session.client.close();
    }

    // A lost transport and an Engine.IO close packet both end the link; a new one follows.
    void abruptCloseReconnects()
    {
        PeerSession session;
        session.client.open();
        QVERIFY(session.grantNamespace(0));
        // Drops the connection without a WebSocket closing handshake. The "1" sent later is the
        // opposite case: an Engine.IO close packet that arrives while the transport is still up.
        session.peer.last()->abort();
        QTRY_COMPARE_WITH_TIMEOUT(session.seen.disconnects, QStringList{QStringLiteral("transport close")}, 5000);
        QVERIFY(session.grantNamespace(1));
        session.peer.send(QStringLiteral("1"));
        // The record still holds the first loss, so the second one shows as a size of 2.
        QTRY_COMPARE_WITH_TIMEOUT(session.seen.disconnects.size(), 2, 5000);
        QVERIFY(session.grantNamespace(2));
        session.client.close();
    }

    // A server that never completes the handshake: the attempt times out and another follows.
    void handshakeTimeout()
    {
        FakeEngineServer peer;
        peer.autoOpen = false;
        SocketIoOptions options = quickOptions();
        // Well below the 5 s of the shared options, so the first attempt can expire and a second
        // WebSocket arrive within the wait that follows.
        options.connectTimeoutMs = 300;
        SocketIoClient client(QUrl(peer.url()), options);
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(peer.sockets.size(), 2, 5000);
        client.close();
    }

    // A server that accepts and drops every link at once: each link counts as a failed
    // attempt, so the waits grow to the cap instead of staying at the first.
    void acceptThenCloseBacksOff()
    {
        FakeEngineServer peer;
        peer.grantThenClose = true;
        SocketIoOptions options = quickOptions();
        // Without a spread the waits are exactly 100, 200 and 400 ms and then stay at the cap,
        // which is what the list further down expects.
        options.randomizationFactor = 0;
        options.reconnectionDelayMs = 100;
        options.reconnectionDelayMaxMs = 400;
        SocketIoClient client(QUrl(peer.url()), options);
        Recorder seen;
        seen.attach(&client);
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(peer.arrivals.size(), 5, 10000);
        client.close();
        // The fifth WebSocket is counted on arrival, before it has been granted anything, so only
        // the four links before it are sure to have reached "connect".
        QVERIFY(seen.connects >= 4);
        const QList<qint64> least{100, 200, 400, 400};
        for (int i = 0; i < least.size(); ++i) {
            // The gap holds the wait plus the time to connect and be dropped, so it is compared
            // with a lower bound alone. For a wait of 400 ms that bound is 400 * 94 / 100 = 376
            // ms.
            const qint64 gap = peer.arrivals.at(i + 1) - peer.arrivals.at(i);
            // A coarse timer may fire up to 5 % early.
            QVERIFY2(gap >= least.at(i) * 94 / 100, qPrintable(QStringLiteral("wait %1 was %2 ms").arg(i).arg(gap)));
        }
    }

    // Ping values outside the allowed range fail the open: no namespace request, a new attempt.
    void pingValuesAreChecked_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("in range") << R"("pingInterval":300,"pingTimeout":200)" << true;
        QTest::newRow("absent: the defaults") << "" << true;
        QTest::newRow("interval 0") << R"("pingInterval":0,"pingTimeout":200)" << false;
        QTest::newRow("timeout 0") << R"("pingInterval":300,"pingTimeout":0)" << false;
        QTest::newRow("negative") << R"("pingInterval":-1,"pingTimeout":200)" << false;
        // Each value fits an int but their sum does not. Adding them before checking would wrap to
        // a negative silence limit.
        QTest::newRow("int max twice") << R"("pingInterval":2147483647,"pingTimeout":2147483647)" << false;
        // This is 2 to the power of 64 less 1, which would turn into -1 if it were read as a
        // signed 64-bit number.
        QTest::newRow("beyond 64 bits") << R"("pingInterval":18446744073709551615,"pingTimeout":200)" << false;
        QTest::newRow("over five minutes") << R"("pingInterval":300001,"pingTimeout":200)" << false;
        // Cutting this down to 300 would bring it into the range, so the type has to be checked
        // and not just the converted value.
        QTest::newRow("real") << R"("pingInterval":300.5,"pingTimeout":200)" << false;
        QTest::newRow("text") << R"("pingInterval":"300","pingTimeout":200)" << false;
    }
    void pingValuesAreChecked()
    {
        QFETCH(QString, values);
        QFETCH(bool, accepted);
        PeerSession session;
        // The packet is assembled as text because some rows are values that a typed builder would
        // not produce. For "interval 0" it ends in
        // "upgrades":[],"pingInterval":0,"pingTimeout":200}. The empty row adds no comma, which
        // would break the JSON. It has to be set before open(), since the peer sends it on
        // arrival.
        session.peer.openPacket = QStringLiteral(R"(0{"sid":"e1","upgrades":[])")
                                  + (values.isEmpty() ? QString() : QStringLiteral(",") + values) + QLatin1Char('}');
        session.client.open();
        if (accepted) {
            QVERIFY(session.grantNamespace(0));
        } else {
            // The second WebSocket is the sign that the first attempt was given up, so the first
            // link's list is complete and can be searched for a namespace request.
            QTRY_COMPARE_WITH_TIMEOUT(session.peer.sockets.size(), 2, 5000);
            QVERIFY(!session.peer.received.first().contains(QStringLiteral("40")));
            QCOMPARE(session.seen.connects, 0);
        }
        session.client.close();
    }

    // Nesting beyond the limit or a message that would build too much drops the event, a
    // message over the size limit ends the link; the client keeps going either way.
    void hostileMessages()
    {
        SocketIoOptions options = quickOptions();
        options.maxMessageBytes = 256 * 1024; // the deep event (120 KB) fits
        options.maxParsedBytes = 1024 * 1024;
        PeerSession session(options);
        session.client.open();
        QVERIFY(session.grantNamespace(0));
        // The brackets stay under the size limit, so the client receives the whole message and has
        // to refuse it while parsing. A parser that recursed once per level could exhaust the
        // stack at this depth.
        session.peer.send(QStringLiteral(R"(42["qr_code",%1%2])")
                              .arg(QString(60000, QLatin1Char('[')), QString(60000, QLatin1Char(']'))));
        // A good event follows the bad one on the same link. Frames arrive in order, so seeing
        // this as the first recorded event shows that the bad one was dropped and nothing else was
        // lost.
        session.peer.send(QStringLiteral(R"(42["qr_code",{"data":"after"}])"));
        QTRY_COMPARE_WITH_TIMEOUT(session.seen.qrCodes.size(), 1, 5000);
        QCOMPARE(QString::fromStdString(session.seen.qrCodes.first().dump()), QStringLiteral(R"({"data":"after"})"));
        QVERIFY(session.client.isConnected());

        // 30,000 empty objects: 90 KB of text, a few MB once parsed.
        QStringList objects(30000, QStringLiteral("{}"));
        // About 90 KB is well within the 256 KB for a message, but what it builds exceeds the 1 MB
        // allowed for parsed data, so this event fails on the second limit and not the first.
        session.peer.send(QStringLiteral(R"(42["qr_code",[%1]])").arg(objects.join(QLatin1Char(','))));
        session.peer.send(QStringLiteral(R"(42["qr_code",{"data":"after objects"}])"));
        QTRY_COMPARE_WITH_TIMEOUT(session.seen.qrCodes.size(), 2, 5000);
        QCOMPARE(QString::fromStdString(session.seen.qrCodes.last().dump()),
                 QStringLiteral(R"({"data":"after objects"})"));
        QVERIFY(session.client.isConnected());

        // 300 KB of text exceeds the message limit of 256 KB. Unlike the two events before it,
        // this one costs the whole link and shows up as a "disconnect".
        session.peer.send(QStringLiteral(R"(42["qr_code","%1"])").arg(QString(300 * 1024, QLatin1Char('x'))));
        QTRY_COMPARE_WITH_TIMEOUT(session.seen.disconnects.size(), 1, 5000);
        QVERIFY(session.grantNamespace(1));
        // Still 2 after the reconnection: the oversized event was not delivered late.
        QCOMPARE(session.seen.qrCodes.size(), 2);
        session.client.close();
    }

    // Events before the namespace acknowledgement are held up to a cap; past it the attempt
    // fails, nothing held is delivered, and the next attempt starts clean.
    void eventsBeforeTheAckAreCapped_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("size"); // characters of each event's text
        QTest::addColumn<bool>("held");
        // This row and the next put the count limit between 32 and 33. With 10 characters each,
        // the events stay far below the byte limit, so the count alone decides.
        QTest::newRow("32 small events") << 32 << 10 << true;
        QTest::newRow("33 small events") << 33 << 10 << false;
        QTest::newRow("40 small events") << 40 << 10 << false;
        // Three texts of 20 KB make 60 KB, which fits the 64 KB set below even with the JSON
        // around them; the fourth in the next row makes 80 KB. Both counts are far from 32, so
        // here the bytes decide.
        QTest::newRow("within the bytes") << 3 << 20 * 1024 << true;
        QTest::newRow("past the bytes") << 4 << 20 * 1024 << false;
    }
    void eventsBeforeTheAckAreCapped()
    {
        QFETCH(int, events);
        QFETCH(int, size);
        QFETCH(bool, held);
        SocketIoOptions options = quickOptions();
        options.connectTimeoutMs = 30000; // only the cap can end the first attempt in time
        options.maxBytesBeforeConnect = 64 * 1024;
        PeerSession session(options);
        session.client.open();
        QTRY_COMPARE_WITH_TIMEOUT(session.peer.received.value(0), QStringList{QStringLiteral("40")}, 5000);
        for (int i = 0; i < events; ++i)
            session.peer.send(
                QStringLiteral(R"(42["qr_code",{"data":"%1"}])").arg(QString(size, QLatin1Char('a' + i % 26))));
        if (held) {
            QVERIFY(session.grantNamespace(0));
            // No wait is needed: the held events are expected to be handed out by the time the
            // grant has been seen to take effect. The count shows that none was lost.
            QCOMPARE(session.seen.qrCodes.size(), events);
            QCOMPARE(session.peer.sockets.size(), 1);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(session.peer.sockets.size(), 2, 5000);
            QVERIFY(session.grantNamespace(1));
            // The new link has been granted by now, so events carried over from the failed attempt
            // would have been delivered with it.
            QCOMPARE(session.seen.qrCodes.size(), 0);
            session.peer.send(QStringLiteral(R"(42["qr_code",{"data":"after"}])"));
            QTRY_COMPARE_WITH_TIMEOUT(session.seen.qrCodes.size(), 1, 5000);
        }
        session.client.close();
    }

    // Memory a hostile server can make the client hold, measured in this process as the rise
    // of its peak resident memory. Before the acknowledgement, held events count by what they
    // build: 16 MB of "[{},{},...]" text (about 430 MB once parsed, all held before) fails the
    // attempt. After it, nothing of an event stays once it is handled: 400 distinct 64 KiB
    // names (50 MB if each were kept) cost no more than the same name 400 times.
    void memoryStaysBounded_data()
    {
        QTest::addColumn<QStringList>("serverArgs");
        QTest::addColumn<QString>("afterAck"); // the server command once connected; none: before the ack
        QTest::addColumn<double>("boundMiB");
        // 31 events stay just under the count limit of 32, so what they build has to be what ends
        // the attempt.
        QTest::newRow("31 events of empty objects before the ack, 16 MB")
            << QStringList{QStringLiteral("--no-qr-on-connect"), QStringLiteral("--objects-before-ack"),
                           QStringLiteral("31:16000000")}
            << QString() << 48.0;
        // 400 names of 65,536 characters at two bytes each come to 50 MiB, so a client that stored
        // every name would break the bound of 16. The next row repeats one name and has to stay
        // within the same bound.
        QTest::newRow("400 distinct 64 KiB names after the ack")
            << QStringList() << QStringLiteral("names 400 65536 distinct") << 16.0;
        QTest::newRow("one 64 KiB name 400 times after the ack")
            << QStringList() << QStringLiteral("names 400 65536 same") << 16.0;
    }
    void memoryStaysBounded()
    {
        QFETCH(QStringList, serverArgs);
        QFETCH(QString, afterAck);
        QFETCH(double, boundMiB);
        PyServer server;
        QVERIFY(server.start(serverArgs));
        SocketIoOptions options = quickOptions();
        options.connectTimeoutMs = 20000;
        options.reconnectionAttempts = 0; // one attempt: its outcome is what is measured
        SocketIoClient client(QUrl(server.url()), options);
        Recorder seen;
        seen.attach(&client);
        int namesDone = 0;
        client.on(QStringLiteral("names_done"), [&namesDone](const Json &) { ++namesDone; });
        PeakMemory memory;
        QVERIFY(memory.valid());
        client.open();
        const bool beforeAck = afterAck.isEmpty();
        if (beforeAck) {
            // With no further attempts allowed, a failure ends in Closed. Accepting a connection
            // here as well lets a client that held everything reach the checks below, where it
            // fails with a measured figure instead of a timeout.
            QTRY_VERIFY_WITH_TIMEOUT(client.state() == SocketIoClient::State::Closed || seen.connects > 0, 20000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(seen.connects, 1, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(seen.qrCodes.size(), 1, 10000);
            // Measuring starts again only after the connection and its first qr_code are done, so
            // the figure covers the named events and not the cost of connecting.
            memory.restart();
            server.command(afterAck);
            // This event is taken as the end of the burst; reading the peak earlier could miss
            // part of it.
            QTRY_COMPARE_WITH_TIMEOUT(namesDone, 1, 30000);
            QVERIFY(client.isConnected());
        }
        const double risen = memory.risenMiB();
        qInfo("peak resident memory rose by %.1f MiB", risen);
        QVERIFY2(risen < boundMiB, qPrintable(QStringLiteral("rose by %1 MiB").arg(risen, 0, 'f', 1)));
        if (beforeAck) { // the attempt failed: nothing was delivered
            QCOMPARE(seen.connects, 0);
            QCOMPARE(seen.qrCodes.size(), 0);
        }
        client.close();
    }

    void invalidAddressReportsOnce()
    {
        // An address that yields no endpoint is not an error at construction. It is reported
        // through "connect_error" after open().
        SocketIoClient client(QUrl(QStringLiteral("ftp://s.test")), quickOptions());
        Recorder seen;
        client.open();
        seen.attach(&client); // handlers registered right after open() still hear about it
        QTRY_COMPARE_WITH_TIMEOUT(seen.connectErrors.size(), 1, 5000);
        QCOMPARE(client.state(), SocketIoClient::State::Closed);
        // The wait is several times the first reconnection delay of 50 ms, so a client that
        // retried the address would have reported a second error by now.
        QTest::qWait(200);
        QCOMPARE(seen.connectErrors.size(), 1);
    }

    // Frames fed straight to the client, with no socket open: the handshake, events held
    // until the namespace is granted, and the server's disconnect.
    void framesWithoutASocket()
    {
        // open() is never called, so nothing runs in the background: each frame is handled within
        // its call, and the results can be compared on the next line. The namespace "/qr" comes
        // from the address, so the frames have to carry it.
        SocketIoClient client(QUrl(QStringLiteral("https://s.test/qr")), quickOptions());
        Recorder seen;
        seen.attach(&client);
        client.receiveTextFrame(QStringLiteral(R"(42["qr_code",1])")); // before the engine opened: dropped
        client.receiveTextFrame(QStringLiteral(R"(0{"sid":"e1","pingInterval":25000,"pingTimeout":20000})"));
        client.receiveTextFrame(QStringLiteral(R"(42/qr,["qr_code",{"data":"early"}])"));
        QCOMPARE(seen.qrCodes.size(), 0);
        client.receiveTextFrame(QStringLiteral(R"(40/qr,{"sid":"s1"})"));
        QCOMPARE(seen.connects, 1);
        QCOMPARE(client.id(), QStringLiteral("s1"));
        client.receiveTextFrame(QStringLiteral(R"(42/qr,["api_key","k"])"));
        QCOMPARE(seen.qrCodes.size(), 1);
        QCOMPARE(QString::fromStdString(seen.qrCodes.first().dump()), QStringLiteral(R"({"data":"early"})"));
        QCOMPARE(seen.apiKeys.size(), 1);
        QCOMPARE(QString::fromStdString(seen.apiKeys.first().dump()), QStringLiteral(R"("k")"));
        // The server's disconnect leads to Closed and not to Reconnecting, the same outcome as
        // with a real server in serverDisconnect().
        client.receiveTextFrame(QStringLiteral("41/qr,"));
        QCOMPARE(seen.disconnects, QStringList{QStringLiteral("io server disconnect")});
        QCOMPARE(client.state(), SocketIoClient::State::Closed);
    }

    // A throwing handler neither breaks the others nor the link.
    void throwingHandlerIsContained()
    {
        PeerSession session;
        SocketIoClient &client = session.client;
        int after = 0;
        // The event's data has no such key, so at() throws. The session attached its recorder
        // earlier and the other handlers are added later, so the throwing one sits in the middle
        // and the test covers both sides of it.
        client.on(QStringLiteral("qr_code"), [](const Json &data) { (void)data.at("missing"); });
        client.on(QStringLiteral("qr_code"), [&after](const Json &) { ++after; });
        QObject context;
        int withContext = 0;
        // A handler registered with a context object must not run once that object is gone. This
        // one is deleted before the client opens, so a call to its handler would fail the test.
        auto *gone = new QObject;
        client.on(QStringLiteral("qr_code"), &context, [&withContext](const Json &) { ++withContext; });
        client.on(QStringLiteral("qr_code"), gone, [](const Json &) { QFAIL("context is gone"); });
        delete gone;
        client.open();
        QVERIFY(session.grantNamespace(0));
        session.peer.send(QStringLiteral(R"(42["qr_code",{"data":"q"}])"));
        QTRY_COMPARE_WITH_TIMEOUT(after, 1, 5000);
        // One event runs its handlers in a single pass, so once the awaited counter has moved, the
        // others can be compared without a wait.
        QCOMPARE(withContext, 1);
        QCOMPARE(session.seen.qrCodes.size(), 1);
        QVERIFY(client.isConnected());
        client.close();
    }
};

QTEST_GUILESS_MAIN(TestSocketIo)
#include "test_socketio.moc"
