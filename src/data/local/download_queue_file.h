#pragma once
#include "data/local/model/download_task.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The stored download queue: one compact UTF-8 JSON array, newest task first, always
// rewritten whole. A write either lands completely or leaves the previous file as it was,
// so a kill at any moment never leaves a half-written queue.
class DownloadQueueFile
{
public:
    static constexpr const char *fileName = "download_queue.json";

    // path: the file; empty means "download_queue.json" in the application-support folder.
    explicit DownloadQueueFile(QString path = {});

    static QString defaultPath();
    const QString &path() const { return m_path; }
    // Where an unreadable queue file is kept: the path plus ".bad".
    QString badPath() const;

    // The stored tasks; none when there is no file. A file that cannot be read or parsed
    // is moved to badPath() (replacing an older one) and none are returned, so the next
    // save cannot erase the only copy; errorString() then says what was wrong.
    QList<DownloadTask> load();
    // Replaces the file with these tasks, creating its folder when needed. While an
    // unreadable file could not be moved aside, the move is tried again first and the
    // save refuses to write over that file when the move still fails.
    bool save(const QList<DownloadTask> &tasks);
    // What went wrong in the last load or save; empty when it went well.
    const QString &errorString() const { return m_error; }

    // The file's bytes for these tasks.
    static QByteArray encode(const QList<DownloadTask> &tasks);
    // The tasks in these bytes; throws JsonTypeError for anything but a JSON array of task
    // objects that DownloadTask::fromJson accepts.
    static QList<DownloadTask> decode(const QByteArray &bytes);

private:
    bool keepBadFile();

    QString m_path;
    QString m_error;
    bool m_badFileInPlace = false;
};
