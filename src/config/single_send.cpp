#include "config/single_send.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cstring>

namespace {

constexpr char kOpenedConnection[] = "velmoraOpenedConnection";

// A body that can be rewound only while none of its request has been written. An empty
// body is never read, so nothing tells when its request left: it is never rewound.
class OnceBody : public QIODevice
{
public:
    explicit OnceBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }
    bool reset() override
    {
        if (m_sent || m_data.isEmpty())
            return false;
        m_pos = 0;
        return true;
    }

    void markSent() { m_sent = true; }
    // A redirect is a new request of its own.
    void rewindForRedirect()
    {
        m_sent = false;
        m_pos = 0;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_data.size() - m_pos);
        if (n > 0) {
            std::memcpy(data, m_data.constData() + m_pos, size_t(n));
            m_pos += n;
            m_sent = true;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
    bool m_sent = false;
};

} // namespace

namespace SingleSend {

QNetworkReply *send(QNetworkAccessManager *manager, QNetworkRequest request, const QByteArray &method, QByteArray body)
{
    // Sequential with a stated length and no buffering: Qt then streams it and can rewind it
    // only through reset().
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new OnceBody(std::move(body));
    QNetworkReply *reply = manager->sendCustomRequest(request, method, device);
    device->setParent(reply);
    reply->setProperty(kOpenedConnection, false);
    // The HTTP thread reports these before it asks for a rewind, and waits for the answer.
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply,
                     [reply] { reply->setProperty(kOpenedConnection, true); });
    QObject::connect(reply, &QNetworkReply::requestSent, device, [device] { device->markSent(); });
    QObject::connect(reply, &QNetworkReply::redirected, device, [device] { device->rewindForRedirect(); });
    return reply;
}

bool openedConnection(const QNetworkReply *reply) { return reply->property(kOpenedConnection).toBool(); }

bool closedUnanswered(const QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    return (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ContentReSendError)
           && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

} // namespace SingleSend
