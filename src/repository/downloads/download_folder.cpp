/*
 * Finds, creates and remembers the folder for downloads, and opens a file's folder on the desktop.
 * A stored preference goes before the default, and both pass through makeFolder before m_folder is
 * set.
 */
#include "repository/downloads/download_folder.h"

#include "data/local/shared_preference_helper.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

std::optional<QString> DownloadFolder::resolve()
{
    const QString stored = m_preferences ? m_preferences->getDownloadDirectory().trimmed() : QString();
    // When the folder cannot be made, m_folder keeps its old value.
    auto made = makeFolder(stored.isEmpty() ? defaultFolder() : stored);
    if (made)
        m_folder = *made;
    return made;
}

std::optional<QString> DownloadFolder::current()
{
    if (m_folder.isEmpty())
        return resolve();
    return m_folder;
}

bool DownloadFolder::choose(const QString &path)
{
    // Made before anything is stored, so a failing path leaves the preference alone. An empty path
    // is stored as empty, and resolve works out the default again.
    const auto made = makeFolder(path.isEmpty() ? defaultFolder() : path);
    if (!made)
        return false;
    if (m_preferences)
        m_preferences->setDownloadDirectory(path);
    m_folder = *made;
    return true;
}

bool DownloadFolder::reveal(const QString &filePath)
{
    if (filePath.isEmpty())
        return true;
    const QFileInfo file(filePath);
    const QString folder = file.absolutePath();
    // Nothing to show counts as success; only a failed launch returns false.
    if (!file.exists() || !QFileInfo(folder).isDir())
        return true;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {folder});
}

QString DownloadFolder::defaultFolder() const
{
    QString documents = m_documentsOverride;
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            home = qEnvironmentVariable("USERPROFILE");
        if (home.isEmpty())
            home = QStringLiteral(".");
        // HOME=/home/u gives /home/u/Documents/velmora.
        documents = QDir(home).filePath(QStringLiteral("Documents"));
    }
    return QDir(documents).filePath(QStringLiteral("velmora"));
}

std::optional<QString> DownloadFolder::makeFolder(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(absolute) || !QFileInfo(absolute).isDir())
        return std::nullopt;
    return absolute;
}
