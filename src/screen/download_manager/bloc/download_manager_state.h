#pragma once
#include "data/local/model/download_task.h"
#include "utils/copy_with.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The manager page's filter; the order is the index order (0 to 4).
enum class DownloadFilter {
    all, // every task
    active, // active or queued
    completed,
    paused,
    error,
};

bool downloadFilterSelects(DownloadFilter filter, const DownloadTask &task);

// The engine's latest list as the downloads controller mirrors it, with the page's filter
// and multi-selection.
struct DownloadManagerState
{
    Q_GADGET
    Q_PROPERTY(int filter READ filterIndex)
    Q_PROPERTY(bool selectionMode MEMBER selectionMode)
    Q_PROPERTY(QStringList selectedIds READ selectedIdList)
    Q_PROPERTY(bool initialized MEMBER initialized)
    Q_PROPERTY(int enqueueTick MEMBER enqueueTick)
    Q_PROPERTY(int allCount READ allCount)
    Q_PROPERTY(int activeCount READ activeCount)
    Q_PROPERTY(int completedCount READ completedCount)
    Q_PROPERTY(int pausedCount READ pausedCount)
    Q_PROPERTY(int errorCount READ errorCount)

public:
    // Newest task first.
    QList<DownloadTask> tasks;
    DownloadFilter filter = DownloadFilter::all;
    bool selectionMode = false;
    QSet<QString> selectedIds;
    // The engine was initialised and its stream subscribed.
    bool initialized = false;
    // One more for every handled enqueue request.
    int enqueueTick = 0;

    struct Changes
    {
        std::optional<QList<DownloadTask>> tasks;
        std::optional<DownloadFilter> filter;
        std::optional<bool> selectionMode;
        std::optional<QSet<QString>> selectedIds;
        std::optional<bool> initialized;
        std::optional<int> enqueueTick;
    };
    DownloadManagerState copyWith(Changes changes) const;

    // The tasks the filter selects, in list order.
    QList<DownloadTask> filteredTasks() const;
    // The counts cover all tasks, whatever the filter.
    int allCount() const { return int(tasks.size()); }
    int activeCount() const;
    int completedCount() const;
    int pausedCount() const;
    int errorCount() const;

    int filterIndex() const { return int(filter); }
    // In list order.
    QStringList selectedIdList() const;
};
