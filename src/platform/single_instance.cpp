#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

namespace {
constexpr int kTimeoutMs = 1000;
}

QStringList InstanceLineReader::take(const QByteArray &bytes, bool *ok)
{
    m_pending += bytes;
    QStringList messages;
    qsizetype from = 0;
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', from)) {
        messages.append(QString::fromUtf8(m_pending.mid(from, end - from)).trimmed());
        from = end + 1;
    }
    m_pending.remove(0, from);
    *ok = m_pending.size() <= maxPending;
    if (!*ok)
        m_pending.clear();
    return messages;
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent) : QObject(parent), m_path(std::move(socketPath)) { }

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultSocketPath()
{
    // Qt checks that XDG_RUNTIME_DIR is the user's own and private. Without it, a fixed
    // name in a shared /tmp could be taken first by another user, so the socket goes to an
    // owner-only folder under the user's cache folder instead.
    QString dir;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/velmora-run");
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return dir + QStringLiteral("/velmora.sock");
}

bool SingleInstance::sendToRunning(const QString &message)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(message.toUtf8() + '\n');
    socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    return true;
}

bool SingleInstance::claim(const QString &message)
{
    if (sendToRunning(message))
        return false;
    // Nobody answered: any socket file left is stale.
    QLocalServer::removeServer(m_path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // Lost a race with another start that is now listening.
        if (sendToRunning(message))
            return false;
        return true; // run anyway rather than refuse to start
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            auto reader = std::make_shared<InstanceLineReader>();
            connect(peer, &QLocalSocket::readyRead, peer, [this, peer, reader] {
                bool ok = true;
                const QStringList messages = reader->take(peer->readAll(), &ok);
                if (!ok)
                    peer->abort();
                for (const QString &line : messages)
                    Q_EMIT messageReceived(line);
            });
        }
    });
    return true;
}
