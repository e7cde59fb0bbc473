/*
 * Replaces a file through QSaveFile in a chain of steps, each run only if the one before
 * succeeded, with one shared failure path that drops the temporary file.
 */
#include "utils/checked_save.h"

#include <QSaveFile>

Q_LOGGING_CATEGORY(lcFiles, "velmora.files")

namespace CheckedSave {

bool write(const QString &path, const QByteArray &bytes, QString *error, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    // Set before any byte is written, so the content never sits in a file with other permissions.
    if (ok && permissions)
        ok = file.setPermissions(permissions);
    if (ok)
        ok = file.write(bytes) == bytes.size() && file.flush();
    if (ok && file.commit())
        return true;
    // Read before cancelling, which puts its own text in place.
    const QString problem = QStringLiteral("%1: %2").arg(path, file.errorString());
    file.cancelWriting();
    qCWarning(lcFiles).noquote() << "not saved:" << problem;
    if (error)
        *error = problem;
    return false;
}

} // namespace CheckedSave
