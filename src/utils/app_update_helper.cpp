#include "utils/app_update_helper.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

QString AppUpdateHelper::updateFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/velmora_updates");
}

bool AppUpdateHelper::cleanupLeftoverUpdates(const QString &folder)
{
    struct stat st {};
    const QByteArray path = QFile::encodeName(folder);
    if (lstat(path.constData(), &st) != 0)
        return true; // nothing there
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return false; // a symlink, a file or another user's folder: never entered
    return QDir(folder).removeRecursively();
}
