#pragma once
#include "platform/socketio_client.h"

#include <QString>

// Holds the process's one Socket.IO socket (the QR sign-in's push channel).
class SocketHelper
{
public:
    // Ends any earlier socket, then makes a new one for url (WebSocket only, its own
    // connection, not yet connected), keeps it and starts connecting it. Register the
    // handlers on socket() right after this call, before control returns to the event loop.
    static void connect(const QString &url);
    // Ends and disposes of the current socket, if any; never throws.
    static void disconnect() noexcept;
    // The current socket; throws std::logic_error("Socket is not connected") when there is none.
    static SocketIoClient *socket();
    static bool hasSocket();
};
