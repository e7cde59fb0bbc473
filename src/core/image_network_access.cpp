/*
 * Gives the QML engine network managers that load web addresses, from the disk cache where they
 * can. The engine gets its managers from the factory, and each request passes through
 * createRequest, which either forwards it marked for the cache or hands back a reply that has
 * already failed.
 */
#include "core/image_network_access.h"

#include "utils/service_url.h"

#include <QDir>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTimer>

namespace {
constexpr qint64 kCacheBytes = 200LL * 1024 * 1024;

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
        // The failure is in place before the constructor returns, so a caller that asks for the
        // error at once finds it. The signals wait until the caller has had time to connect, and
        // are dropped if the reply is deleted first.
        setError(ProtocolUnknownError, QStringLiteral("only http and https addresses are loaded"));
        setFinished(true);
        // Reported from the event loop, as a real reply would be.
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(ProtocolUnknownError);
            Q_EMIT finished();
        });
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};
} // namespace

ImageNetworkAccessManager::ImageNetworkAccessManager(QObject *parent) : QNetworkAccessManager(parent)
{
    // Redirects are followed, but not from https down to http.
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    const QString folder = cacheFolder();
    // Without a usable folder the manager still loads, just with no disk cache.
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
    // An empty base stays empty: with the suffix it would name a folder at the root of the file
    // system.
    return base.isEmpty() ? QString() : base + QStringLiteral("/images");
}

QNetworkReply *ImageNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                        QIODevice *outgoingData)
{
    if (!ServiceUrl::isWebUrl(request.url()))
        return new RefusedReply(op, request, this);
    QNetworkRequest cached(request);
    // A stored copy is taken before the server is asked for a newer one, so a picture replaced
    // under the same address may show its old version while it is cached.
    cached.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    return QNetworkAccessManager::createRequest(op, cached, outgoingData);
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
