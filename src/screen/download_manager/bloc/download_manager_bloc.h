#pragma once
#include "core/bloc.h"
#include "screen/download_manager/bloc/download_manager_event.h"
#include "screen/download_manager/bloc/download_manager_state.h"
#include "screen/download_manager/bloc/download_task_list_model.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class DownloadRepository;
class DownloadCompletionNotifier;

// The one controller of the downloads for the whole run, never closed by a page. It
// mirrors the engine's list, holds the manager page's filter and selection, forwards the
// user's actions and hands every list to the completion notifier. Every change of a task
// comes back from the engine as a new list.
class DownloadManagerBloc : public Bloc<DownloadManagerState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(DownloadManagerState state READ state NOTIFY stateChanged)
    // The tasks the filter selects.
    Q_PROPERTY(DownloadTaskListModel *tasks READ tasksModel CONSTANT)
    Q_PROPERTY(int filter READ filter NOTIFY stateChanged)
    Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY stateChanged)
    Q_PROPERTY(QStringList selectedIds READ selectedIds NOTIFY stateChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY stateChanged)
    Q_PROPERTY(bool initialized READ initialized NOTIFY stateChanged)
    Q_PROPERTY(int enqueueTick READ enqueueTick NOTIFY stateChanged)
    Q_PROPERTY(int allCount READ allCount NOTIFY stateChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY stateChanged)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY stateChanged)
    Q_PROPERTY(int pausedCount READ pausedCount NOTIFY stateChanged)
    Q_PROPERTY(int errorCount READ errorCount NOTIFY stateChanged)

public:
    enum Filter {
        All = int(DownloadFilter::all),
        Active = int(DownloadFilter::active),
        Completed = int(DownloadFilter::completed),
        Paused = int(DownloadFilter::paused),
        Error = int(DownloadFilter::error),
    };
    Q_ENUM(Filter)

    // Without a notifier, the process's one.
    explicit DownloadManagerBloc(DownloadRepository *repository, QObject *parent = nullptr,
                                 DownloadCompletionNotifier *notifier = nullptr);
    ~DownloadManagerBloc() override;

    Q_INVOKABLE void start() { add(DownloadManagerStarted{}); }
    Q_INVOKABLE void enqueue(const QString &url, const QString &title, qint64 postId, const QString &posterUrl,
                             const QString &quality, const QString &sizeLabel)
    {
        add(DownloadEnqueued{url, title, postId, posterUrl, quality, sizeLabel});
    }
    Q_INVOKABLE void pause(const QString &id) { add(DownloadPaused{id}); }
    Q_INVOKABLE void resume(const QString &id) { add(DownloadResumed{id}); }
    Q_INVOKABLE void retry(const QString &id) { add(DownloadRetried{id}); }
    Q_INVOKABLE void deleteTask(const QString &id) { add(DownloadDeleted{id}); }
    // An index outside 0..4 is ignored.
    Q_INVOKABLE void changeFilter(int filter);
    Q_INVOKABLE void toggleSelectionMode() { add(DownloadSelectionModeToggled{}); }
    Q_INVOKABLE void clearSelection() { add(DownloadSelectionCleared{}); }
    Q_INVOKABLE void toggleItemSelection(const QString &id) { add(DownloadItemSelectionToggled{id}); }
    // Every task and its file, whatever the filter, with no question asked.
    Q_INVOKABLE void selectAllAndDelete() { add(DownloadSelectAllAndDelete{}); }
    Q_INVOKABLE void deleteSelected() { add(DownloadDeleteSelected{}); }
    Q_INVOKABLE void openCompleted(const QString &id) { add(DownloadOpenCompleted{id}); }

    DownloadTaskListModel *tasksModel() { return &m_model; }
    int filter() const { return state().filterIndex(); }
    bool selectionMode() const { return state().selectionMode; }
    QStringList selectedIds() const { return state().selectedIdList(); }
    int selectedCount() const { return int(state().selectedIds.size()); }
    bool initialized() const { return state().initialized; }
    int enqueueTick() const { return state().enqueueTick; }
    int allCount() const { return state().allCount(); }
    int activeCount() const { return state().activeCount(); }
    int completedCount() const { return state().completedCount(); }
    int pausedCount() const { return state().pausedCount(); }
    int errorCount() const { return state().errorCount(); }

protected:
    void onClose() override;

private:
    QCoro::Task<> _onStarted(DownloadManagerStarted event);
    void _onTasksUpdated(DownloadTasksUpdated event);
    QCoro::Task<> _onEnqueued(DownloadEnqueued event);
    QCoro::Task<> _onPaused(DownloadPaused event);
    QCoro::Task<> _onResumed(DownloadResumed event);
    QCoro::Task<> _onRetried(DownloadRetried event);
    QCoro::Task<> _onDeleted(DownloadDeleted event);
    void _onFilterChanged(DownloadFilterChanged event);
    void _onSelectionModeToggled(DownloadSelectionModeToggled event);
    void _onSelectionCleared(DownloadSelectionCleared event);
    void _onItemSelectionToggled(DownloadItemSelectionToggled event);
    QCoro::Task<> _onSelectAllAndDelete(DownloadSelectAllAndDelete event);
    QCoro::Task<> _onDeleteSelected(DownloadDeleteSelected event);
    QCoro::Task<> _onOpenCompleted(DownloadOpenCompleted event);

    // Replaces the subscription to the engine's list, never adding a second one.
    void subscribe();
    // Not awaited: the notifier's calls may overlap.
    void handToNotifier(const QList<DownloadTask> &tasks);
    void syncModel();

    DownloadRepository *m_repository;
    DownloadCompletionNotifier *m_notifier;
    QMetaObject::Connection m_subscription;
    DownloadTaskListModel m_model;
};
