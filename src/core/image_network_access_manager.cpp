#include "core/image_network_access_manager.h"

#include "utils/service_url.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTimer>

namespace {
constexpr qint64 kCacheBytes = 200LL * 1024 * 1024;
// The header that tells a picture's size lies near its start (JPEG after its metadata).
constexpr qint64 kHeaderWindow = 256 * 1024;

bool tooLarge(const QSize &size)
{
    return size.width() > ImageNetworkAccessManager::kMaxPictureSide
           || size.height() > ImageNetworkAccessManager::kMaxPictureSide;
}

// Ends a picture's transfer as a failure once it is over the byte limit or its header names
// a size over the pixel limit; the image then shows its error state as for a lost picture.
void limitPicture(QNetworkReply *reply)
{
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > ImageNetworkAccessManager::kMaxPictureBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, sizeKnown = false]() mutable {
        // The image loader reads the body once it has finished, so all of it is buffered here.
        if (reply->bytesAvailable() > ImageNetworkAccessManager::kMaxPictureBytes) {
            reply->abort();
            return;
        }
        if (sizeKnown)
            return;
        QByteArray head = reply->peek(kHeaderWindow);
        QBuffer buffer(&head);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        sizeKnown = size.isValid() || head.size() >= kHeaderWindow;
        if (size.isValid() && tooLarge(size))
            reply->abort();
    });
}

// A reply that fails without opening anything.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        setError(ProtocolUnknownError, QStringLiteral("only http and https addresses are loaded"));
        setFinished(true);
        // Reported from the event loop, as a real reply would be.
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(ProtocolUnknownError);
            Q_EMIT finished();
        });
    }

    void abort() override { }
    qint64 bytesAvailable() const override { return 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};
} // namespace

ImageNetworkAccessManager::ImageNetworkAccessManager(QObject *parent) : QNetworkAccessManager(parent)
{
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    const QString folder = cacheFolder();
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        auto *cache = new QNetworkDiskCache(this);
        cache->setCacheDirectory(folder);
        cache->setMaximumCacheSize(kCacheBytes);
        setCache(cache);
    }
}

QString ImageNetworkAccessManager::cacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/images");
}

QNetworkReply *ImageNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                        QIODevice *outgoingData)
{
    if (!ServiceUrl::isWebUrl(request.url()))
        return new RefusedReply(op, request, this);
    QNetworkRequest cached(request);
    cached.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, cached, outgoingData);
    limitPicture(reply);
    return reply;
}

QNetworkAccessManager *ImageNetworkAccessFactory::create(QObject *parent)
{
    return new ImageNetworkAccessManager(parent);
}

void installImageNetworkAccess(QQmlEngine &engine)
{
    // The engine does not own its factory, and uses it from its loader threads until it goes.
    static ImageNetworkAccessFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
}
