#pragma once
#include <QObject>
#include <QWebSocketServer>

// The sample service's QR sign-in peer: a minimal Socket.IO (Engine.IO 4) server on
// 127.0.0.1 that shows a sample code to every client that announces a token. It never
// pushes an easy-login token by itself, so the panel can be looked at.
class SampleQrSocket : public QObject
{
    Q_OBJECT
public:
    explicit SampleQrSocket(QObject *parent = nullptr);
    bool start();
    quint16 port() const { return m_server.serverPort(); }

private:
    QWebSocketServer m_server;
};
