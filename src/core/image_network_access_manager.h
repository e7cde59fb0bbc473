#pragma once
#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

class QQmlEngine;

// The engine's network access for images and other QML-loaded resources: only http and
// https are fetched (any other scheme fails at once, without touching the address), a
// picture over kMaxPictureBytes or kMaxPictureSide fails, and answers are kept in a disk
// cache under the cache folder.
void installImageNetworkAccess(QQmlEngine &engine);

// The manager the engine's loader threads get; one per thread, all sharing the cache folder.
class ImageNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxPictureBytes = 32LL * 1024 * 1024;
    static constexpr int kMaxPictureSide = 8192;

    explicit ImageNetworkAccessManager(QObject *parent = nullptr);

    // Where the image cache lives: "images" under the application's cache folder.
    static QString cacheFolder();

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};

class ImageNetworkAccessFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};
