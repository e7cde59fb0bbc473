#pragma once
#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class DioHelper;
class QNetworkAccessManager;
class QQmlEngine;
class QJSEngine;

// Saving a title's poster to a file the user chose.
namespace PosterSave {
// A poster is a picture: anything longer is refused rather than written.
inline constexpr qint64 maxBytes = 50LL * 1024 * 1024;

// A plain GET of an http or https address (no API headers), capped at maxBytes, written
// through CheckedSave so a failed save (a full disk included) leaves any file there as it was. False on any failure,
// an empty body included.
QCoro::Task<bool> save(QNetworkAccessManager *manager, QString address, QString path, qint64 cap = maxBytes);
} // namespace PosterSave

// Where the poster save fetches from: the client's plain download manager.
struct PosterSaverCalls
{
    // Null without the HTTP client.
    std::function<QNetworkAccessManager *()> downloadManager;

    static PosterSaverCalls over(DioHelper *dio);
};

// The poster save for QML; its calls are BoundCalls<PosterSaverCalls>, bound in app/.
class PosterSaver : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PosterSaver(QObject *parent = nullptr) : QObject(parent) { }
    static PosterSaver *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString suggestedName(const QString &title, const QString &address) const;
    Q_INVOKABLE QString extension(const QString &address) const;
    // The suggested name in the user's pictures folder.
    Q_INVOKABLE QUrl suggestedFile(const QString &title, const QString &address) const;
    // Resolves with true once the file is written.
    Q_INVOKABLE QCoro::QmlTask save(const QString &address, const QUrl &target);
};
