#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcFiles)

// Whole-file writes that either land completely or leave the previous file as it was.
namespace CheckedSave {

// Replaces the file at path with bytes through a temporary renamed over it. QSaveFile keeps a
// small write in its buffer, and when writing that buffer fails inside commit() (a full disk)
// Qt 6.4 still renames the empty temporary over the file and reports success: so every byte is
// flushed and checked first. On failure the old file is kept, the failure is logged, and
// *error (when given) says "<path>: <why>". permissions, when not empty, are set on the new file.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr,
           QFileDevice::Permissions permissions = {});

} // namespace CheckedSave
