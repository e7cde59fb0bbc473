#pragma once
#include "data/local/model/download_task.h"
#include "screen/download_manager/bloc/download_manager_state.h"

#include <QList>
#include <QString>

// Sent by the registry once, at creation.
struct DownloadManagerStarted {};
// The controller's own subscription to the engine's list.
struct DownloadTasksUpdated { QList<DownloadTask> tasks; };
struct DownloadEnqueued
{
    QString url;
    QString title;
    qint64 postId = 0;
    QString posterUrl;
    QString quality;
    QString sizeLabel;
};
struct DownloadPaused { QString id; };
struct DownloadResumed { QString id; };
// A resume of a failed task.
struct DownloadRetried { QString id; };
// Removes the file too.
struct DownloadDeleted { QString id; };
struct DownloadFilterChanged { DownloadFilter filter; };
struct DownloadSelectionModeToggled {};
struct DownloadSelectionCleared {};
struct DownloadItemSelectionToggled { QString id; };
// Every task, whatever the filter and the selection.
struct DownloadSelectAllAndDelete {};
struct DownloadDeleteSelected {};
// Shows the task's file in the file manager.
struct DownloadOpenCompleted { QString id; };
