#include "utils/socket_helper.h"

#include <QPointer>
#include <stdexcept>

namespace {
QPointer<SocketIoClient> s_socket;
}

void SocketHelper::connect(const QString &url)
{
    disconnect();
    auto *socket = new SocketIoClient(QUrl(url.trimmed()));
    s_socket = socket;
    socket->open();
}

void SocketHelper::disconnect() noexcept
{
    // Forget it first: a "disconnect" handler may already connect anew.
    QPointer<SocketIoClient> socket = s_socket;
    s_socket = nullptr;
    if (!socket)
        return;
    try {
        socket->close();
        if (socket)
            socket->deleteLater();
    } catch (...) {
        // Ending a socket never fails its caller.
    }
}

SocketIoClient *SocketHelper::socket()
{
    if (!s_socket)
        throw std::logic_error("Socket is not connected");
    return s_socket;
}

bool SocketHelper::hasSocket() { return !s_socket.isNull(); }
