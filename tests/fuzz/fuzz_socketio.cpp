// Socket.IO packets and Engine.IO frames from the QR socket's server. Each packet read
// (binary ones aside) writes out and reads back the same; frames (one per line) go through the client's own
// handler with no socket open.

#include "fuzz_support.h"

#include "platform/socketio_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const QStringList frames = text.split(QLatin1Char('\n'));

    for (const QString &frame : frames) {
        const QString packetText = frame.startsWith(QLatin1Char('4')) ? frame.mid(1) : frame;
        const std::optional<SocketIo::Packet> packet = SocketIo::decodePacket(packetText);
        // Binary packets are read only to be ignored: their attachments are not kept.
        if (packet && packet->type != SocketIo::Packet::BinaryEvent && packet->type != SocketIo::Packet::BinaryAck) {
            const QString encoded = SocketIo::encodePacket(*packet);
            const std::optional<SocketIo::Packet> again = SocketIo::decodePacket(encoded);
            FUZZ_CHECK_DETAIL(again.has_value(), encoded);
            FUZZ_CHECK_DETAIL(*again == *packet, encoded);
            FUZZ_CHECK(SocketIo::encodePacket(*again) == encoded);
        }
    }

    SocketIoClient client(QUrl(QStringLiteral("http://127.0.0.1:9")));
    int connects = 0;
    bool closed = false;
    for (const char *event : {"qr_code", "api_key", "connect_error"})
        client.on(QString::fromLatin1(event), [](const Json &value) { (void)value.dump(); });
    client.on(QStringLiteral("connect"), [&connects](const Json &) { ++connects; });
    client.on(QStringLiteral("disconnect"), [&closed](const Json &reason) { closed = reason.is_string(); });
    for (const QString &frame : frames) {
        client.receiveTextFrame(frame);
        FUZZ_CHECK(!client.isConnected() || connects > 0);
    }
    const bool wasConnected = client.isConnected();
    client.close();
    FUZZ_CHECK(!client.isConnected());
    FUZZ_CHECK(!wasConnected || closed); // a connected socket says why it ended
    return 0;
}
