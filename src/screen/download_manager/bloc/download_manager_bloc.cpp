/*
 * Turns the page's actions and the repository's task lists into events, whose handlers emit a new
 * state or call the repository. Pausing, resuming or deleting a task does not edit the list here:
 * the change comes back through the subscription as a tasks-updated event. Every new state passes
 * through onNewState, which refreshes the model and the page's signals at once, or through a short
 * timer when only progress moved. Handlers that touch the object after a co_await take a guard
 * first and test it on waking.
 */
#include "screen/download_manager/bloc/download_manager_bloc.h"

#include "repository/downloads/download_repository.h"
#include "utils/download_completion_notifier.h"

// The lambdas hold the bare pointer, so the repository must outlive every copy of these calls,
// including the copies kept in suspended handlers.
DownloadManagerCalls DownloadManagerCalls::over(DownloadRepository *repository)
{
    DownloadManagerCalls calls;
    calls.init = [repository] { return repository->init(); };
    calls.tasks = [repository] { return repository->tasks(); };
    calls.subscribe = [repository](QObject *context, std::function<void(const QList<DownloadTask> &)> receiver) {
        // With a context object, Qt cuts the connection when that object is destroyed; the
        // returned handle lets the caller cut it sooner.
        return QObject::connect(repository, &DownloadRepository::tasksChanged, context, std::move(receiver));
    };
    calls.enqueue = [repository](QString url, QString title, qint64 postId, QString posterUrl, QString quality,
                                 QString sizeLabel) {
        return repository->enqueue(std::move(url), std::move(title), postId, std::move(posterUrl), std::move(quality),
                                   std::move(sizeLabel));
    };
    calls.pause = [repository](QString id) { return repository->pause(std::move(id)); };
    calls.resume = [repository](QString id) { return repository->resume(std::move(id)); };
    calls.deleteTask = [repository](QString id) { return repository->deleteTask(std::move(id)); };
    calls.deleteMany = [repository](QStringList ids) { return repository->deleteMany(std::move(ids)); };
    calls.revealInFileManager = [repository](QString path) { return repository->revealInFileManager(std::move(path)); };
    return calls;
}

DownloadManagerBloc::DownloadManagerBloc(DownloadManagerCalls calls, QObject *parent,
                                         DownloadCompletionNotifier *notifier)
    : Bloc(DownloadManagerState{}, parent), m_calls(std::move(calls)),
      m_notifier(notifier ? notifier : &DownloadCompletionNotifier::instance())
{
    on(&DownloadManagerBloc::onDownloadManagerStarted);
    on(&DownloadManagerBloc::onDownloadManagerTasksUpdated);
    on(&DownloadManagerBloc::onDownloadManagerEnqueued);
    on(&DownloadManagerBloc::onDownloadManagerPaused);
    on(&DownloadManagerBloc::onDownloadManagerResumed);
    on(&DownloadManagerBloc::onDownloadManagerRetried);
    on(&DownloadManagerBloc::onDownloadManagerDeleted);
    on(&DownloadManagerBloc::onDownloadManagerFilterChanged);
    on(&DownloadManagerBloc::onDownloadManagerSelectionModeToggled);
    on(&DownloadManagerBloc::onDownloadManagerSelectionCleared);
    on(&DownloadManagerBloc::onDownloadManagerItemSelectionToggled);
    on(&DownloadManagerBloc::onDownloadManagerSelectAllAndDelete);
    on(&DownloadManagerBloc::onDownloadManagerDeleteSelected);
    on(&DownloadManagerBloc::onDownloadManagerOpenCompleted);
    // One timeout shows all the progress gathered since the timer started; the next step starts it
    // again.
    m_progressView.setSingleShot(true);
    m_progressView.setInterval(progressViewDelayMs);
    connect(&m_progressView, &QTimer::timeout, this, &DownloadManagerBloc::syncView);
    connect(this, &BlocBase::stateChanged, this, &DownloadManagerBloc::onNewState);
}

// An empty handle is fine here: disconnecting it does nothing, so a bloc that never subscribed or
// was closed before needs no check.
DownloadManagerBloc::~DownloadManagerBloc() { disconnect(m_subscription); }

void DownloadManagerBloc::onClose()
{
    disconnect(m_subscription);
    m_subscription = {};
    // Drops a waiting progress refresh, so the timer does not run syncView after the close.
    m_progressView.stop();
}

void DownloadManagerBloc::changeFilter(int filter)
{
    // The bounds are the first and last enumerators, so the cast below yields a real filter. A
    // filter added after error would be refused until this check names it.
    if (filter < int(DownloadFilter::all) || filter > int(DownloadFilter::error))
        return;
    add(DownloadManagerFilterChangedEvent{DownloadFilter(filter)});
}

void DownloadManagerBloc::subscribe()
{
    // Both the start and an early enqueue come here; without this cut, each list would arrive
    // twice.
    disconnect(m_subscription);
    m_subscription = m_calls.subscribe(
        this, [this](const QList<DownloadTask> &tasks) { add(DownloadManagerTasksUpdatedEvent{tasks}); });
}

void DownloadManagerBloc::handToNotifier(const QList<DownloadTask> &tasks)
{
    fireAndForget(m_notifier->onTasksUpdated(tasks));
}

DownloadManagerBloc::ViewFacts DownloadManagerBloc::viewFacts() const
{
    // The result is filled by position, so this order must follow the fields of ViewFacts, with
    // the five counts as one array.
    const DownloadManagerState &s = state();
    return {s.filterIndex(), s.selectionMode,
            s.selectedIds,   s.initialized,
            s.enqueueTick,   {s.allCount(), s.activeCount(), s.completedCount(), s.pausedCount(), s.errorCount()}};
}

namespace {
// The same tasks in the same order with the same statuses: only progress may differ.
bool sameShape(const QList<DownloadTask> &a, const QList<DownloadTask> &b)
{
    // Equal sizes let the loop use positions of a as positions of b.
    if (a.size() != b.size())
        return false;
    for (qsizetype n = 0; n < a.size(); ++n)
        if (a.at(n).id() != b.at(n).id() || a.at(n).status() != b.at(n).status())
            return false;
    return true;
}
} // namespace

void DownloadManagerBloc::onNewState()
{
    // The state is compared with what was last shown, not with the state before it, so a change of
    // status goes out at once and takes any waiting progress with it.
    const DownloadManagerState &s = state();
    // The counts need no test of their own: they follow from the statuses, so the same shape means
    // the same counts.
    if (sameShape(s.tasks, m_shownTasks) && s.filterIndex() == m_shown.filter
        && s.selectionMode == m_shown.selectionMode && s.selectedIds == m_shown.selectedIds
        && s.initialized == m_shown.initialized && s.enqueueTick == m_shown.enqueueTick) {
        // A running timer is left alone. Restarting it at each step would keep pushing the refresh
        // back while steps come faster than the delay; steps at 0, 5 and 10 ms share one refresh
        // at about 16 ms.
        if (!m_progressView.isActive())
            m_progressView.start();
        return;
    }
    syncView();
}

void DownloadManagerBloc::syncView()
{
    // When a direct call overtakes the timer, the waiting timeout would only repeat this work.
    m_progressView.stop();
    m_shownTasks = state().tasks;
    m_model.update(state().filteredTasks(), state().selectedIds);
    const ViewFacts facts = viewFacts();
    const bool countsMoved = facts.counts != m_shown.counts;
    // Levelling the counts in a copy leaves the other facts to decide viewMoved. One of two active
    // tasks completing moves the counts from {3, 2, 1, 0, 0} to {3, 1, 2, 0, 0} and emits
    // countsChanged alone.
    ViewFacts before = m_shown;
    before.counts = facts.counts;
    const bool viewMoved = !(before == facts);
    // Stored before the signals, so a receiver that causes another state is compared with the new
    // facts.
    m_shown = facts;
    if (countsMoved)
        Q_EMIT countsChanged();
    if (viewMoved)
        Q_EMIT viewChanged();
}

QCoro::Task<> DownloadManagerBloc::onDownloadManagerStarted(DownloadManagerStartedEvent)
{
    auto alive = guard();
    // Copies: the frame must not reach into `this` before a guard check.
    const DownloadManagerCalls calls = m_calls;
    const DataState<NoData> result = co_await calls.init();
    // The guard is tested before anything of the object is used, as it may have gone during the
    // wait. On an error initialized stays false, so a later enqueue tries the initialisation
    // again.
    if (!alive || result.isError())
        co_return;
    // Subscribing comes before the read, so a change after the read arrives as an event of its
    // own.
    subscribe();
    const QList<DownloadTask> tasks = calls.tasks();
    emitState(state().copyWith({.tasks = tasks, .initialized = true}));
    // The notifier's first list: what is complete now is never announced.
    handToNotifier(tasks);
}

void DownloadManagerBloc::onDownloadManagerTasksUpdated(DownloadManagerTasksUpdatedEvent event)
{
    QSet<QString> selected = state().selectedIds;
    // Ids whose task has gone leave the selection, or selectedCount would count tasks that
    // selectedIdList no longer returns. With a and b selected, a list of b and c leaves b.
    // Selection mode stays on even when nothing is left.
    if (!selected.isEmpty()) {
        QSet<QString> present;
        for (const DownloadTask &task : event.tasks)
            present.insert(task.id());
        selected.intersect(present);
    }
    emitState(state().copyWith({.tasks = event.tasks, .selectedIds = selected}));
    handToNotifier(event.tasks);
}

QCoro::Task<> DownloadManagerBloc::onDownloadManagerEnqueued(DownloadManagerEnqueuedEvent event)
{
    auto alive = guard();
    const DownloadManagerCalls calls = m_calls;
    // An enqueue can come before the start has finished or after it failed, so it initialises the
    // repository itself.
    if (!state().initialized) {
        const DataState<NoData> result = co_await calls.init();
        if (!alive || result.isError())
            co_return;
        emitState(state().copyWith({.tasks = calls.tasks(), .initialized = true}));
        // The notifier is not given this list: its first one is the next snapshot.
        subscribe();
    }
    const DataState<DownloadTask> enqueued =
        co_await calls.enqueue(event.url, event.title, event.postId, event.posterUrl, event.quality, event.sizeLabel);
    if (!alive || enqueued.isError())
        co_return;
    // The tick is read after the wait, so overlapping enqueues each add one to the latest value. A
    // failed enqueue leaves it as it was.
    emitState(state().copyWith({.enqueueTick = state().enqueueTick + 1}));
}

QCoro::Task<> DownloadManagerBloc::onDownloadManagerPaused(DownloadManagerPausedEvent event)
{
    // No guard is needed, as nothing of the object is touched after the wait. The result is not
    // read; the same holds for resume, retry and delete.
    co_await m_calls.pause(event.id);
}

QCoro::Task<> DownloadManagerBloc::onDownloadManagerResumed(DownloadManagerResumedEvent event)
{
    co_await m_calls.resume(event.id);
}

QCoro::Task<> DownloadManagerBloc::onDownloadManagerRetried(DownloadManagerRetriedEvent event)
{
    co_await m_calls.resume(event.id);
}

QCoro::Task<> DownloadManagerBloc::onDownloadManagerDeleted(DownloadManagerDeletedEvent event)
{
    co_await m_calls.deleteTask(event.id);
}

void DownloadManagerBloc::onDownloadManagerFilterChanged(DownloadManagerFilterChangedEvent event)
{
    emitState(state().copyWith({.filter = event.filter}));
}

void DownloadManagerBloc::onDownloadManagerSelectionModeToggled(DownloadManagerSelectionModeToggledEvent)
{
    // Leaving the mode empties the selection with it, so the next entry starts with nothing
    // selected.
    if (state().selectionMode)
        emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
    else
        emitState(state().copyWith({.selectionMode = true}));
}

void DownloadManagerBloc::onDownloadManagerSelectionCleared(DownloadManagerSelectionClearedEvent)
{
    emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
}

void DownloadManagerBloc::onDownloadManagerItemSelectionToggled(DownloadManagerItemSelectionToggledEvent event)
{
    QSet<QString> selected = state().selectedIds;
    // remove() tells whether the id was there, so one call both deselects and decides. Toggling
    // the last selected id leaves an empty selection with the mode still on.
    if (!selected.remove(event.id))
        selected.insert(event.id);
    emitState(state().copyWith({.selectionMode = true, .selectedIds = selected}));
}

QCoro::Task<> DownloadManagerBloc::onDownloadManagerSelectAllAndDelete(DownloadManagerSelectAllAndDeleteEvent)
{
    auto alive = guard();
    // The ids are gathered before the wait, so a task added while the deletion runs is not part of
    // it.
    QStringList ids;
    for (const DownloadTask &task : state().tasks)
        ids << task.id();
    co_await m_calls.deleteMany(ids);
    if (!alive)
        co_return;
    emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
}

QCoro::Task<> DownloadManagerBloc::onDownloadManagerDeleteSelected(DownloadManagerDeleteSelectedEvent)
{
    auto alive = guard();
    // A copy taken before the wait: later changes to the selection do not alter what is deleted.
    const QStringList ids = state().selectedIdList();
    co_await m_calls.deleteMany(ids);
    if (!alive)
        co_return;
    emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
}

QCoro::Task<> DownloadManagerBloc::onDownloadManagerOpenCompleted(DownloadManagerOpenCompletedEvent event)
{
    QString path;
    for (const DownloadTask &task : state().tasks)
        if (task.id() == event.id)
            path = task.filePath();
    // Both an id that is not in the list and a task without a file path end here. The path is a
    // copy, so the list may change during the call.
    if (path.isEmpty())
        co_return;
    co_await m_calls.revealInFileManager(path);
}
