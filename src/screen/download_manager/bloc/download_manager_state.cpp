/*
 * Decides which tasks a filter selects and derives the page's lists, counts and changed copies of
 * the state. The filtered list and the counts by status share one rule, so a filter's count agrees
 * with the rows it shows. Nothing is cached: each call walks the current tasks, and copyWith
 * leaves the original untouched.
 */
#include "screen/download_manager/bloc/download_manager_state.h"

#include <algorithm>

bool downloadFilterSelects(DownloadFilter filter, const DownloadTask &task)
{
    switch (filter) {
        case DownloadFilter::all:
            return true;
        case DownloadFilter::active:
            return task.status() == DownloadTaskStatus::active || task.status() == DownloadTaskStatus::queued;
        case DownloadFilter::completed:
            return task.status() == DownloadTaskStatus::completed;
        case DownloadFilter::paused:
            return task.status() == DownloadTaskStatus::paused;
        case DownloadFilter::error:
            return task.status() == DownloadTaskStatus::error;
    }
    // Reached only by a value outside the enum, such as a cast from a stray int; it selects
    // nothing.
    return false;
}

namespace {
int countOf(const QList<DownloadTask> &tasks, DownloadFilter filter)
{
    return int(std::count_if(tasks.begin(), tasks.end(),
                             [filter](const DownloadTask &task) { return downloadFilterSelects(filter, task); }));
}
} // namespace

DownloadManagerState DownloadManagerState::copyWith(Changes changes) const
{
    // A change left unset keeps the old value. An empty set still counts as given, which is how
    // the selection is cleared.
    DownloadManagerState next = *this;
    CopyWith::keepOr(next.tasks, std::move(changes.tasks));
    CopyWith::keepOr(next.filter, std::move(changes.filter));
    CopyWith::keepOr(next.selectionMode, std::move(changes.selectionMode));
    CopyWith::keepOr(next.selectedIds, std::move(changes.selectedIds));
    CopyWith::keepOr(next.initialized, std::move(changes.initialized));
    CopyWith::keepOr(next.enqueueTick, std::move(changes.enqueueTick));
    return next;
}

QList<DownloadTask> DownloadManagerState::filteredTasks() const
{
    // Qt shares the list's data, so this copy does not walk the tasks.
    if (filter == DownloadFilter::all)
        return tasks;
    QList<DownloadTask> selected;
    for (const DownloadTask &task : tasks)
        if (downloadFilterSelects(filter, task))
            selected.append(task);
    return selected;
}

int DownloadManagerState::activeCount() const { return countOf(tasks, DownloadFilter::active); }
int DownloadManagerState::completedCount() const { return countOf(tasks, DownloadFilter::completed); }
int DownloadManagerState::pausedCount() const { return countOf(tasks, DownloadFilter::paused); }
int DownloadManagerState::errorCount() const { return countOf(tasks, DownloadFilter::error); }

QStringList DownloadManagerState::selectedIdList() const
{
    // Walks the tasks because a QSet has no order to rely on. Tasks c, b, a with a and c selected
    // give c, a; an id without a task is left out.
    QStringList ids;
    for (const DownloadTask &task : tasks)
        if (selectedIds.contains(task.id()))
            ids << task.id();
    return ids;
}
