#pragma once
#include "data/local/model/download_task.h"
#include "screen/download_manager/bloc/download_manager_state.h"

#include <QList>
#include <QString>

// Sent by the registry once, at creation.
struct DownloadManagerStartedEvent
{ };
// The controller's own subscription to the engine's list.
struct DownloadManagerTasksUpdatedEvent
{
    QList<DownloadTask> tasks;
};
struct DownloadManagerEnqueuedEvent
{
    QString url;
    QString title;
    qint64 postId = 0;
    QString posterUrl;
    QString quality;
    QString sizeLabel;
};
struct DownloadManagerPausedEvent
{
    QString id;
};
struct DownloadManagerResumedEvent
{
    QString id;
};
// A resume of a failed task.
struct DownloadManagerRetriedEvent
{
    QString id;
};
// Removes the file too.
struct DownloadManagerDeletedEvent
{
    QString id;
};
struct DownloadManagerFilterChangedEvent
{
    DownloadFilter filter;
};
struct DownloadManagerSelectionModeToggledEvent
{ };
struct DownloadManagerSelectionClearedEvent
{ };
struct DownloadManagerItemSelectionToggledEvent
{
    QString id;
};
// Every task, whatever the filter and the selection.
struct DownloadManagerSelectAllAndDeleteEvent
{ };
struct DownloadManagerDeleteSelectedEvent
{ };
// Shows the task's file in the file manager.
struct DownloadManagerOpenCompletedEvent
{
    QString id;
};
