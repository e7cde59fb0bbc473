#include "screen/download_manager/bloc/download_manager_bloc.h"

#include "repository/download_repository.h"
#include "utils/download_completion_notifier.h"

DownloadManagerBloc::DownloadManagerBloc(DownloadRepository *repository, QObject *parent,
                                         DownloadCompletionNotifier *notifier)
    : Bloc(DownloadManagerState{}, parent),
      m_repository(repository),
      m_notifier(notifier ? notifier : &DownloadCompletionNotifier::instance())
{
    on(&DownloadManagerBloc::_onStarted);
    on(&DownloadManagerBloc::_onTasksUpdated);
    on(&DownloadManagerBloc::_onEnqueued);
    on(&DownloadManagerBloc::_onPaused);
    on(&DownloadManagerBloc::_onResumed);
    on(&DownloadManagerBloc::_onRetried);
    on(&DownloadManagerBloc::_onDeleted);
    on(&DownloadManagerBloc::_onFilterChanged);
    on(&DownloadManagerBloc::_onSelectionModeToggled);
    on(&DownloadManagerBloc::_onSelectionCleared);
    on(&DownloadManagerBloc::_onItemSelectionToggled);
    on(&DownloadManagerBloc::_onSelectAllAndDelete);
    on(&DownloadManagerBloc::_onDeleteSelected);
    on(&DownloadManagerBloc::_onOpenCompleted);
    connect(this, &BlocBase::stateChanged, this, &DownloadManagerBloc::syncModel);
}

DownloadManagerBloc::~DownloadManagerBloc()
{
    disconnect(m_subscription);
}

void DownloadManagerBloc::onClose()
{
    disconnect(m_subscription);
    m_subscription = {};
}

void DownloadManagerBloc::changeFilter(int filter)
{
    if (filter < int(DownloadFilter::all) || filter > int(DownloadFilter::error))
        return;
    add(DownloadFilterChanged{DownloadFilter(filter)});
}

void DownloadManagerBloc::subscribe()
{
    disconnect(m_subscription);
    m_subscription = connect(m_repository, &DownloadRepository::tasksChanged, this,
                             [this](const QList<DownloadTask> &tasks) { add(DownloadTasksUpdated{tasks}); });
}

void DownloadManagerBloc::handToNotifier(const QList<DownloadTask> &tasks)
{
    fireAndForget(m_notifier->onTasksUpdated(tasks));
}

void DownloadManagerBloc::syncModel()
{
    m_model.update(state().filteredTasks(), state().selectedIds);
}

QCoro::Task<> DownloadManagerBloc::_onStarted(DownloadManagerStarted)
{
    auto alive = guard();
    DownloadRepository *repository = m_repository;
    const DataState<NoData> result = co_await repository->init();
    if (!alive || result.isError())
        co_return;
    subscribe();
    const QList<DownloadTask> tasks = repository->tasks();
    emitState(state().copyWith({.tasks = tasks, .initialized = true}));
    // The notifier's first list: what is complete now is never announced.
    handToNotifier(tasks);
}

void DownloadManagerBloc::_onTasksUpdated(DownloadTasksUpdated event)
{
    QSet<QString> present;
    for (const DownloadTask &task : event.tasks)
        present.insert(task.id());
    QSet<QString> selected = state().selectedIds;
    selected.intersect(present);
    emitState(state().copyWith({.tasks = event.tasks, .selectedIds = selected}));
    handToNotifier(event.tasks);
}

QCoro::Task<> DownloadManagerBloc::_onEnqueued(DownloadEnqueued event)
{
    auto alive = guard();
    DownloadRepository *repository = m_repository;
    if (!state().initialized) {
        const DataState<NoData> result = co_await repository->init();
        if (!alive || result.isError())
            co_return;
        emitState(state().copyWith({.tasks = repository->tasks(), .initialized = true}));
        // The notifier is not given this list: its first one is the next snapshot.
        subscribe();
    }
    const DataState<DownloadTask> enqueued = co_await repository->enqueue(
        event.url, event.title, event.postId, event.posterUrl, event.quality, event.sizeLabel);
    if (!alive || enqueued.isError())
        co_return;
    emitState(state().copyWith({.enqueueTick = state().enqueueTick + 1}));
}

QCoro::Task<> DownloadManagerBloc::_onPaused(DownloadPaused event)
{
    co_await m_repository->pause(event.id);
}

QCoro::Task<> DownloadManagerBloc::_onResumed(DownloadResumed event)
{
    co_await m_repository->resume(event.id);
}

QCoro::Task<> DownloadManagerBloc::_onRetried(DownloadRetried event)
{
    co_await m_repository->resume(event.id);
}

QCoro::Task<> DownloadManagerBloc::_onDeleted(DownloadDeleted event)
{
    co_await m_repository->deleteTask(event.id);
}

void DownloadManagerBloc::_onFilterChanged(DownloadFilterChanged event)
{
    emitState(state().copyWith({.filter = event.filter}));
}

void DownloadManagerBloc::_onSelectionModeToggled(DownloadSelectionModeToggled)
{
    if (state().selectionMode)
        emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
    else
        emitState(state().copyWith({.selectionMode = true}));
}

void DownloadManagerBloc::_onSelectionCleared(DownloadSelectionCleared)
{
    emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
}

void DownloadManagerBloc::_onItemSelectionToggled(DownloadItemSelectionToggled event)
{
    QSet<QString> selected = state().selectedIds;
    if (!selected.remove(event.id))
        selected.insert(event.id);
    emitState(state().copyWith({.selectionMode = true, .selectedIds = selected}));
}

QCoro::Task<> DownloadManagerBloc::_onSelectAllAndDelete(DownloadSelectAllAndDelete)
{
    auto alive = guard();
    QStringList ids;
    for (const DownloadTask &task : state().tasks)
        ids << task.id();
    co_await m_repository->deleteMany(ids);
    if (!alive)
        co_return;
    emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
}

QCoro::Task<> DownloadManagerBloc::_onDeleteSelected(DownloadDeleteSelected)
{
    auto alive = guard();
    const QStringList ids = state().selectedIdList();
    co_await m_repository->deleteMany(ids);
    if (!alive)
        co_return;
    emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
}

QCoro::Task<> DownloadManagerBloc::_onOpenCompleted(DownloadOpenCompleted event)
{
    QString path;
    for (const DownloadTask &task : state().tasks)
        if (task.id() == event.id)
            path = task.filePath();
    if (path.isEmpty())
        co_return;
    co_await m_repository->revealInFileManager(path);
}
