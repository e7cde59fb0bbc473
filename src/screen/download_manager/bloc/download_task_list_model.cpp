/*
 * Shows a task list to QML as rows with named roles, and moves from one list to the next in small
 * steps so that views keep the rows that stay. update() matches tasks by id: it removes the rows
 * that left, inserts the new ones, then signals the rows whose content or selection changed. Only
 * when the order still differs does it reset the whole model.
 */
#include "screen/download_manager/bloc/download_task_list_model.h"

#include "utils/service_url.h"

DownloadTaskListModel::DownloadTaskListModel(QObject *parent) : QAbstractListModel(parent) { }

int DownloadTaskListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant DownloadTaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_tasks.size())
        return {};
    const DownloadTask &task = m_tasks.at(index.row());
    switch (role) {
        case IdRole:
            return task.id();
        case UrlRole:
            return task.url();
        case Qt::DisplayRole:
        case TitleRole:
            return task.title();
        case PostIdRole:
            return task.postId();
        case PosterUrlRole:
            return ServiceUrl::safe(task.posterUrl());
        case QualityRole:
            return task.quality();
        case SizeLabelRole:
            return task.sizeLabel();
        case FilePathRole:
            return task.filePath();
        case StatusRole:
            return int(task.status());
        case ReceivedBytesRole:
            return task.receivedBytes();
        case TotalBytesRole:
            return task.totalBytes();
        case SpeedRole:
            return task.speedBytesPerSec();
        case ProgressRole:
            return task.progress();
        case ProgressPercentRole:
            return task.progressPercent();
        case EtaSecondsRole: {
            const auto eta = task.estimatedTimeRemaining();
            // -1 means there is no estimate, which keeps 0 free as a real remaining time.
            return eta ? qint64(eta->count()) : qint64(-1);
        }
        case CreatedAtRole:
            return task.createdAt();
        case SelectedRole:
            return m_selected.contains(task.id());
    }
    return {};
}

QHash<int, QByteArray> DownloadTaskListModel::roleNames() const
{
    // Delegates bind to these names, so renaming one breaks them. The task's id goes by taskId
    // because QML reserves id.
    return {
        {IdRole, "taskId"},
        {UrlRole, "url"},
        {TitleRole, "title"},
        {PostIdRole, "postId"},
        {PosterUrlRole, "posterUrl"},
        {QualityRole, "quality"},
        {SizeLabelRole, "sizeLabel"},
        {FilePathRole, "filePath"},
        {StatusRole, "status"},
        {ReceivedBytesRole, "receivedBytes"},
        {TotalBytesRole, "totalBytes"},
        {SpeedRole, "speedBytesPerSec"},
        {ProgressRole, "progress"},
        {ProgressPercentRole, "progressPercent"},
        {EtaSecondsRole, "etaSeconds"},
        {CreatedAtRole, "createdAt"},
        {SelectedRole, "selected"},
    };
}

void DownloadTaskListModel::update(const QList<DownloadTask> &tasks, const QSet<QString> &selectedIds)
{
    const int before = int(m_tasks.size());
    // The old selection is kept for the comparison below, while m_selected must already hold the
    // new one when a signal makes a view read SelectedRole.
    const QSet<QString> wasSelected = m_selected;
    m_selected = selectedIds;
    QSet<QString> wanted;
    for (const DownloadTask &task : tasks)
        wanted.insert(task.id());

    // Rows whose task left the list go, bottom up.
    for (int row = int(m_tasks.size()) - 1; row >= 0; --row) {
        // Going upwards, a removal shifts only rows already visited, so the next index still fits.
        if (wanted.contains(m_tasks.at(row).id()))
            continue;
        beginRemoveRows({}, row, row);
        m_tasks.removeAt(row);
        endRemoveRows();
    }
    // New tasks come in at their place; the kept ones keep their order, as the engine's does.
    QSet<QString> kept;
    for (const DownloadTask &task : m_tasks)
        kept.insert(task.id());
    // Going downwards, the rows above are already filled, so each new task has a valid place: b, a
    // becoming c, b, a inserts c at 0. This relies on each id occurring once in the list.
    for (int row = 0; row < tasks.size(); ++row) {
        if (kept.contains(tasks.at(row).id()))
            continue;
        beginInsertRows({}, row, row);
        m_tasks.insert(row, tasks.at(row));
        endInsertRows();
    }
    // Inserts and removals cannot express a move: a, b becoming b, a passes both loops unchanged
    // and is caught here.
    bool sameOrder = m_tasks.size() == tasks.size();
    for (int row = 0; sameOrder && row < tasks.size(); ++row)
        sameOrder = m_tasks.at(row).id() == tasks.at(row).id();
    if (!sameOrder) {
        beginResetModel();
        m_tasks = tasks;
        endResetModel();
    } else {
        for (int row = 0; row < tasks.size(); ++row) {
            const QString &id = tasks.at(row).id();
            // Selection lives outside the task, so a row with an equal task must still be
            // signalled when its selection flipped.
            if (m_tasks.at(row) == tasks.at(row) && wasSelected.contains(id) == selectedIds.contains(id))
                continue;
            m_tasks[row] = tasks.at(row);
            const QModelIndex at = index(row);
            // No roles are named, so views read all of them again for this row.
            Q_EMIT dataChanged(at, at);
        }
    }
    // Compared once at the end: swapping one task for another removes and inserts a row but leaves
    // the count alone.
    if (before != m_tasks.size())
        Q_EMIT countChanged();
}
