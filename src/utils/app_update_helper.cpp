#include "utils/app_update_helper.h"

#include "config/network_failure.h"
#include "utils/body_end.h"
#include "utils/file_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <QCoroNetworkReply>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kStepBytes = 256 * 1024;
constexpr qint64 kChunkBytes = 64 * 1024;
constexpr qsizetype kMaxNameBytes = 255;

enum class Entry { Missing, OwnDirectory, Foreign };

// lstat: a symlink is never followed, another user's folder never counts as ours.
Entry entryAt(const QString &path)
{
    struct stat st
    { };
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return Entry::Missing;
    if (S_ISDIR(st.st_mode) && st.st_uid == getuid())
        return Entry::OwnDirectory;
    return Entry::Foreign;
}

// A fresh owner-only folder, or false when the place is taken by something not ours.
bool makeFreshFolder(const QString &folder)
{
    if (!AppUpdateHelper::cleanupLeftoverUpdates(folder))
        return false;
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        return false;
    return entryAt(folder) == Entry::OwnDirectory;
}

QString decimal(double value, int decimals) { return QString::number(value, 'f', decimals); }

// What the copy of one body has done so far.
struct BodyCopy
{
    qint64 received = 0;
    qint64 total = 0;
    qint64 room = 0; // the most the folder may take: the cap or its free space, the smaller
    int lastStep = -1;
    bool headersRead = false;
    bool writeFailed = false;
    QString refusal; // why the body was cut off, in Persian; "" while it is not
};

QString tooLargeText() { return QStringLiteral("حجم فایل بیش از حد مجاز است"); }
QString noRoomText() { return QStringLiteral("فضای کافی روی دیسک وجود ندارد"); }
QString overLengthText()
{
    return QStringLiteral("حجم دریافتی بیش از حجم اعلام‌شده است");
}

bool wantsBody(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

void refuse(QNetworkReply *reply, BodyCopy &copy, const QString &reason)
{
    copy.refusal = reason;
    reply->abort();
}

// The announced length, once the headers of the answer that carries the body are in (a
// redirect's are not); refused at once when it cannot fit.
void takeHeaders(QNetworkReply *reply, BodyCopy &copy)
{
    if (copy.headersRead || !wantsBody(reply))
        return;
    copy.headersRead = true;
    bool ok = false;
    const qint64 length = reply->rawHeader(QByteArrayLiteral("content-length")).trimmed().toLongLong(&ok, 10);
    copy.total = ok && length > 0 ? length : 0;
    if (copy.total > AppUpdateHelper::maxUpdateBytes)
        refuse(reply, copy, tooLargeText());
    else if (copy.total > copy.room)
        refuse(reply, copy, noRoomText());
}

QNetworkRequest updateRequest(const QString &link)
{
    QNetworkRequest request((QUrl(link)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The counted bytes must be the bytes the length header speaks of.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    return request;
}

// Writes what has arrived into the file in bounded pieces, so the reports do not depend on
// how the bytes happen to arrive, and reports a new progress step.
void copyArrived(QNetworkReply *reply, QFile &file, BodyCopy &copy, const UpdateProgressCallback &progress)
{
    takeHeaders(reply, copy);
    if (!wantsBody(reply) || copy.writeFailed || !copy.refusal.isEmpty()) {
        reply->readAll(); // not the file: dropped
        return;
    }
    while (reply->bytesAvailable() > 0) {
        // Never more than was announced, nor more than the cap or the free space.
        const qint64 limit = copy.total > 0 ? std::min(copy.total, copy.room) : copy.room;
        if (copy.received + reply->bytesAvailable() > limit) {
            refuse(reply, copy,
                   copy.total > 0 && limit == copy.total      ? overLengthText()
                   : limit == AppUpdateHelper::maxUpdateBytes ? tooLargeText()
                                                              : noRoomText());
            return;
        }
        const QByteArray chunk = reply->read(kChunkBytes);
        if (file.write(chunk) != chunk.size()) {
            copy.writeFailed = true;
            reply->abort();
            return;
        }
        copy.received += chunk.size();
        const int step = AppUpdateHelper::progressStep(copy.received, copy.total);
        if (step != copy.lastStep) {
            copy.lastStep = step;
            if (progress)
                progress(copy.received, copy.total);
        }
    }
}
} // namespace

QString AppUpdateHelper::updatesDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/velmora_updates");
}

bool AppUpdateHelper::cleanupLeftoverUpdates(const QString &folder)
{
    switch (entryAt(folder)) {
        case Entry::Missing:
            return true;
        case Entry::Foreign:
            return false; // a symlink, a file or another user's folder: never entered
        case Entry::OwnDirectory:
            break;
    }
    return QDir(folder).removeRecursively();
}

QString AppUpdateHelper::downloadableLink(const QString &link)
{
    const QString trimmed = link.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || url.host().isEmpty())
        return {};
    return trimmed;
}

QString AppUpdateHelper::fileNameFromUrl(const QString &url)
{
    const QUrl parsed(url.trimmed());
    if (!parsed.isValid())
        return defaultFileName();
    // Split before decoding, so an encoded "/" stays inside its segment (and is refused).
    const QString path = parsed.path(QUrl::FullyEncoded);
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString name = QUrl::fromPercentEncoding(segment.toLatin1());
    if (!name.contains(QLatin1Char('.')) || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.toUtf8().size() > kMaxNameBytes)
        return defaultFileName();
    // Cleaned, a leading "." may have been the only one.
    const QString cleaned = FileNames::clean(name, defaultFileName());
    return cleaned.contains(QLatin1Char('.')) ? cleaned : defaultFileName();
}

int AppUpdateHelper::progressStep(qint64 received, qint64 total)
{
    if (total > 0)
        return int(std::clamp<qint64>(received * 100 / total, 0, 100));
    return int(-1 - received / kStepBytes);
}

QCoro::Task<UpdateDownloadResult> AppUpdateHelper::downloadUpdate(QNetworkAccessManager *manager, QString url,
                                                                  CancelToken handle, UpdateProgressCallback progress,
                                                                  QString folder)
{
    UpdateDownloadResult result;
    result.message = failedText();
    const QString link = downloadableLink(url);
    if (link.isEmpty()) {
        result.message = invalidLinkText();
        co_return result;
    }
    if (handle.isCancelled()) {
        result.outcome = UpdateDownloadResult::Cancelled;
        co_return result;
    }
    if (!makeFreshFolder(folder))
        co_return result;
    const QString target = QDir(folder).filePath(fileNameFromUrl(link));
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return result;

    const QNetworkRequest request = updateRequest(link);
    QNetworkReply *reply = manager->get(request);
    QPointer<QNetworkReply> replyGuard(reply);
    const int listener = handle.addListener([replyGuard] {
        if (replyGuard)
            QMetaObject::invokeMethod(replyGuard.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    });
    BodyCopy copy;
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    copy.room = available >= 0 ? std::min(available, maxUpdateBytes) : maxUpdateBytes;
    const auto headers =
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, &copy] { takeHeaders(reply, copy); });
    const auto connection = QObject::connect(reply, &QIODevice::readyRead, reply, [reply, &file, &copy, progress] {
        copyArrived(reply, file, copy, progress);
    });

    co_await reply;
    QObject::disconnect(headers);
    QObject::disconnect(connection);
    handle.removeListener(listener);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool bodyWanted = wantsBody(reply);
    const QNetworkReply::NetworkError error = reply->error();
    const QString description = error == QNetworkReply::NoError ? QString() : NetworkFailure::describe(error);
    // A file to be opened must be known whole: a body without a length or a last chunk may
    // have been cut by a clean close. A 204 ends with its headers: there is nothing to cut.
    const bool whole = status == 204 || (BodyEnd::isProven(*reply) && (copy.total <= 0 || copy.received == copy.total));
    reply->deleteLater();
    const bool flushed = file.flush();
    file.close();

    if (handle.isCancelled()) {
        result.outcome = UpdateDownloadResult::Cancelled;
        co_return result;
    }
    if (!copy.refusal.isEmpty()) {
        result.message = failedText() + QStringLiteral(" (") + copy.refusal + QLatin1Char(')');
        co_return result;
    }
    if (copy.writeFailed || !flushed)
        co_return result;
    if (error != QNetworkReply::NoError) {
        if (!description.isEmpty())
            result.message = description;
        co_return result;
    }
    if (!bodyWanted) {
        result.message = failedText() + QStringLiteral(" (") + QString::number(status) + QLatin1Char(')');
        co_return result;
    }
    if (!whole) {
        result.message = NetworkFailure::text(NetworkFailure::Kind::closed);
        co_return result;
    }
    // Any success status is taken, 204 too, but no bytes are no program: an empty file is
    // never handed on to be opened.
    if (copy.received == 0)
        co_return result;
    if (progress)
        progress(copy.received, copy.total > 0 ? copy.total : copy.received);
    result.outcome = UpdateDownloadResult::Done;
    result.filePath = target;
    result.message.clear();
    co_return result;
}

QString AppUpdateHelper::openInstallerAndExit(const QString &path, const std::function<void(int)> &exit)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return missingInstallerText();
    // An AppImage that is not executable is opened as an archive, or not at all.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({info.absoluteFilePath()});
    opener.setStandardInputFile(QProcess::nullDevice());
    if (!opener.startDetached()) {
        const QString description = opener.errorString().trimmed();
        return description.isEmpty() ? failedText() : description;
    }
    if (exit)
        exit(0);
    return {};
}

QString AppUpdateHelper::openInstallerAndExit(const QString &path)
{
    return openInstallerAndExit(path, [](int code) { QCoreApplication::exit(code); });
}

QString AppUpdateHelper::formatBytes(qint64 bytes)
{
    constexpr qint64 kib = 1024, mib = 1024 * 1024, gib = 1024 * 1024 * 1024;
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mib)
        return decimal(double(bytes) / kib, 1) + QStringLiteral(" KB");
    if (bytes >= gib)
        return decimal(double(bytes) / gib, 2) + QStringLiteral(" GB");
    return decimal(double(bytes) / mib, 1) + QStringLiteral(" MB");
}
