/*
 * Downloads a poster and writes it to a file, and suggests a name and folder for it.
 * PosterSaver::save finds the download manager through the bound calls and turns the target into a
 * local path; PosterSave::save then fetches the whole body into memory, checks it and hands it on
 * for writing. A refusal ends as false, and nothing is written before the checks pass.
 */
#include "screen/post_details/poster_saver.h"

#include "config/dio_helper.h"
#include "core/bound_calls.h"
#include "screen/post_details/post_details_rules.h"
#include "utils/checked_save.h"
#include "utils/service_url.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

namespace PosterSave {

// Parameters are taken by value because the coroutine can outlive the caller's strings across its
// co_await.
QCoro::Task<bool> save(QNetworkAccessManager *manager, QString address, QString path, qint64 cap)
{
    // file: and qrc: would copy a local file wherever the user saves.
    const QUrl url(address);
    if (!manager || path.isEmpty() || !ServiceUrl::isWebUrl(url))
        co_return false;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    // Each return path frees the reply through deleteLater, since the coroutine may resume while
    // the reply is still emitting finished.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(manager->get(request),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    QPointer<QNetworkReply> watched(reply.get());
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&tooLarge, watched, cap](qint64 got, qint64 total) {
                         // The total is -1 while the length is unknown, so the bytes received are
                         // checked too. The flag is set before abort because abort itself emits
                         // finished.
                         if ((got > cap || total > cap) && watched) {
                             tooLarge = true;
                             watched->abort();
                         }
                     });
    co_await qCoro(reply.get()).waitForFinished();
    if (tooLarge || reply->error() != QNetworkReply::NoError)
        co_return false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        co_return false;
    const QByteArray body = reply->readAll();
    if (body.isEmpty() || body.size() > cap)
        co_return false;
    co_return CheckedSave::write(path, body);
}

} // namespace PosterSave

PosterSaverCalls PosterSaverCalls::over(DioHelper *dio)
{
    PosterSaverCalls calls;
    // The manager is asked for at each save, so dio must outlive these calls; a null dio gives a
    // null manager, which PosterSave::save refuses.
    calls.downloadManager = [dio]() -> QNetworkAccessManager * { return dio ? dio->downloadManager() : nullptr; };
    return calls;
}

PosterSaver *PosterSaver::create(QQmlEngine *, QJSEngine *) { return new PosterSaver; }

QString PosterSaver::suggestedName(const QString &title, const QString &address) const
{
    return PostDetailsView::suggestedPosterFileName(title, address);
}

QUrl PosterSaver::suggestedFile(const QString &title, const QString &address) const
{
    // The Pictures folder only when it is there: a save into a folder that is missing fails,
    // and making it is not this save's business.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(suggestedName(title, address)));
}

QString PosterSaver::extension(const QString &address) const { return PostDetailsView::posterFileExtension(address); }

QCoro::QmlTask PosterSaver::save(const QString &address, const QUrl &target)
{
    const PosterSaverCalls calls = BoundCalls<PosterSaverCalls>::now();
    QNetworkAccessManager *manager = calls.downloadManager ? calls.downloadManager() : nullptr;
    // A target that is not a local file becomes an empty path, which PosterSave::save refuses
    // before any request.
    return PosterSave::save(manager, address, target.isLocalFile() ? target.toLocalFile() : QString());
}
