/*
 * Builds a list of 30 tasks from nothing but the number k. A process that saves version k and
 * another that reads the file can each compute the same list and compare it whole, with no data
 * passed between them.
 */
#pragma once
#include "data/local/model/download_task.h"

#include <QList>
#include <array>

// Version k of a queue of 30 tasks: every task's status and byte count differ between
// versions. Shared by the kill test and the writer it kills.
inline QList<DownloadTask> queueVersion(qint64 k)
{
    using Status = DownloadTaskStatus;
    // Picked by (j + k) % 5, so the next version moves each task on by one: task 3 is error at k =
    // 1 and queued at k = 2. k must not be negative, or the index could be.
    constexpr std::array<Status, 5> statuses{Status::queued, Status::active, Status::paused, Status::completed,
                                             Status::error};
    QList<DownloadTask> tasks;
    // j stays below 1000, so the byte count k * 1000 + j names one task of one version: 2007 is
    // task 7 of version 2.
    for (int j = 0; j < 30; ++j) {
        tasks.append(DownloadTask({.id = QString::number(1714567890000000 + j),
                                   .url = QStringLiteral("https://dl.example/film-%1.mkv").arg(j),
                                   .title = QStringLiteral("فیلم %1 - قسمت %2").arg(j).arg(k),
                                   .postId = j,
                                   .posterUrl = QStringLiteral("https://img.example/%1.jpg").arg(j),
                                   .quality = QStringLiteral("720p"),
                                   .sizeLabel = QStringLiteral("700 MB"),
                                   .filePath = QStringLiteral("/home/u/Documents/velmora/film-%1.mkv").arg(j),
                                   .status = statuses[std::size_t((j + k) % 5)],
                                   .receivedBytes = k * 1000 + j,
                                   .totalBytes = 734003200,
                                   .createdAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0).addSecs(j))}));
    }
    return tasks;
}
