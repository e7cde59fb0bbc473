#pragma once
#include "config/cancel_token.h"

#include <QCoroTask>
#include <QString>
#include <QtGlobal>
#include <functional>

class QNetworkAccessManager;

// How one update download ended.
struct UpdateDownloadResult
{
    enum Outcome { Done, Cancelled, Failed };
    Outcome outcome = Failed;
    QString filePath; // Done
    QString message; // Failed: what the user is shown

    bool ok() const { return outcome == Done; }
};

// Called with the bytes received so far and the total (0 when the server gives none).
using UpdateProgressCallback = std::function<void(qint64 received, qint64 total)>;

// Downloading and opening a new program file. The file is handed to the desktop's opener,
// so only an https link is taken, redirects never downgrade, the name cannot leave the
// folder and the folder is never one that another user (or a symlink) put there.
class AppUpdateHelper
{
public:
    // "velmora_updates" under the cache folder.
    static QString updatesDir();
    // Deletes the update folder when it is a real folder of this user; a symlink or a
    // folder owned by someone else is left alone. Returns whether nothing is left.
    static bool cleanupLeftoverUpdates(const QString &folder = updatesDir());

    // The trimmed link when it is an https address with a host, else "".
    static QString downloadableLink(const QString &link);
    // The last path segment, percent-decoded, when it holds a "." and is a plain file name,
    // cleaned as FileNames::clean does; otherwise "velmora_update.AppImage".
    static QString fileNameFromUrl(const QString &url);
    static QString defaultFileName() { return QStringLiteral("velmora_update.AppImage"); }

    // The largest update taken.
    static constexpr qint64 maxUpdateBytes = qint64(1) << 30;

    // Streams the link into the update folder (made afresh, owner-only). Progress is
    // reported once per percent, or once per 256 KiB without a size, and once at the end.
    // A length announced above maxUpdateBytes or the folder's free space is refused at
    // once; the copy stops as soon as the body runs past the announced length, the cap or
    // the free space, and the failure's message gives the reason. A body needs a length or a
    // last chunk: one that ends only with the connection's close fails as a closed connection.
    static QCoro::Task<UpdateDownloadResult> downloadUpdate(QNetworkAccessManager *manager, QString url,
                                                            CancelToken handle, UpdateProgressCallback progress,
                                                            QString folder = updatesDir());
    // The step that changes when a progress report is due: the percentage with a total,
    // otherwise -1 - received / 256 KiB.
    static int progressStep(qint64 received, qint64 total);

    // Gives the file the owner's execute bit, starts `xdg-open` on it detached and calls
    // exit(0). Returns "" once exit was called, else the failure's message (nothing exits).
    static QString openInstallerAndExit(const QString &path, const std::function<void(int)> &exit);
    static QString openInstallerAndExit(const QString &path);

    // "1023 B", "1.5 KB", "1024.0 MB", "1.00 GB".
    static QString formatBytes(qint64 bytes);

    static QString invalidLinkText() { return QStringLiteral("لینک دانلود معتبر نیست"); }
    static QString failedText() { return QStringLiteral("دانلود با خطا مواجه شد"); }
    static QString missingInstallerText() { return QStringLiteral("فایل نصب پیدا نشد"); }
};
