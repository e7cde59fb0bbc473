#pragma once
#include "core/bloc.h"
#include "screen/download_manager/bloc/download_manager_event.h"
#include "screen/download_manager/bloc/download_manager_state.h"
#include "screen/download_manager/bloc/download_task_list_model.h"

#include "utils/data_state.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <functional>

class DownloadRepository;
class DownloadCompletionNotifier;

// The engine's calls the controller makes, in the engine's own shapes. The registry binds
// them to DownloadRepository; tests bind fakes.
struct DownloadManagerCalls
{
    std::function<QCoro::Task<DataState<NoData>>()> init;
    std::function<QList<DownloadTask>()> tasks;
    // Hands every new task list to `receiver` (called in `context`) until the connection is cut.
    std::function<QMetaObject::Connection(QObject *context, std::function<void(const QList<DownloadTask> &)> receiver)>
        subscribe;
    std::function<QCoro::Task<DataState<DownloadTask>>(QString url, QString title, qint64 postId, QString posterUrl,
                                                       QString quality, QString sizeLabel)>
        enqueue;
    std::function<QCoro::Task<DataState<NoData>>(QString id)> pause;
    std::function<QCoro::Task<DataState<NoData>>(QString id)> resume;
    std::function<QCoro::Task<DataState<NoData>>(QString id)> deleteTask;
    std::function<QCoro::Task<DataState<NoData>>(QStringList ids)> deleteMany;
    std::function<QCoro::Task<DataState<NoData>>(QString filePath)> revealInFileManager;

    static DownloadManagerCalls over(DownloadRepository *repository);
};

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
    // The page's own facts notify only when they change, so a progress step of one task does
    // not re-evaluate every binding on the page.
    Q_PROPERTY(int filter READ filter NOTIFY viewChanged)
    Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY viewChanged)
    Q_PROPERTY(QStringList selectedIds READ selectedIds NOTIFY viewChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY viewChanged)
    Q_PROPERTY(bool initialized READ initialized NOTIFY viewChanged)
    Q_PROPERTY(int enqueueTick READ enqueueTick NOTIFY viewChanged)
    Q_PROPERTY(int allCount READ allCount NOTIFY countsChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY countsChanged)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY countsChanged)
    Q_PROPERTY(int pausedCount READ pausedCount NOTIFY countsChanged)
    Q_PROPERTY(int errorCount READ errorCount NOTIFY countsChanged)

public:
    // Without a notifier, the process's one.
    explicit DownloadManagerBloc(DownloadManagerCalls calls, QObject *parent = nullptr,
                                 DownloadCompletionNotifier *notifier = nullptr);
    ~DownloadManagerBloc() override;

    Q_INVOKABLE void start() { add(DownloadManagerStartedEvent{}); }
    Q_INVOKABLE void enqueue(const QString &url, const QString &title, qint64 postId, const QString &posterUrl,
                             const QString &quality, const QString &sizeLabel)
    {
        add(DownloadManagerEnqueuedEvent{url, title, postId, posterUrl, quality, sizeLabel});
    }
    Q_INVOKABLE void pause(const QString &id) { add(DownloadManagerPausedEvent{id}); }
    Q_INVOKABLE void resume(const QString &id) { add(DownloadManagerResumedEvent{id}); }
    Q_INVOKABLE void retry(const QString &id) { add(DownloadManagerRetriedEvent{id}); }
    Q_INVOKABLE void deleteTask(const QString &id) { add(DownloadManagerDeletedEvent{id}); }
    // An index outside 0..4 is ignored.
    Q_INVOKABLE void changeFilter(int filter);
    Q_INVOKABLE void toggleSelectionMode() { add(DownloadManagerSelectionModeToggledEvent{}); }
    Q_INVOKABLE void clearSelection() { add(DownloadManagerSelectionClearedEvent{}); }
    Q_INVOKABLE void toggleItemSelection(const QString &id) { add(DownloadManagerItemSelectionToggledEvent{id}); }
    // Every task and its file, whatever the filter, with no question asked.
    Q_INVOKABLE void selectAllAndDelete() { add(DownloadManagerSelectAllAndDeleteEvent{}); }
    Q_INVOKABLE void deleteSelected() { add(DownloadManagerDeleteSelectedEvent{}); }
    Q_INVOKABLE void openCompleted(const QString &id) { add(DownloadManagerOpenCompletedEvent{id}); }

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

    // How long progress steps are gathered before the page's list shows them: about a frame.
    static constexpr int progressViewDelayMs = 16;

Q_SIGNALS:
    // The filter, the selection, the start or the enqueue count changed.
    void viewChanged();
    // A count of tasks by status changed.
    void countsChanged();

protected:
    void onClose() override;

private:
    QCoro::Task<> onDownloadManagerStarted(DownloadManagerStartedEvent event);
    void onDownloadManagerTasksUpdated(DownloadManagerTasksUpdatedEvent event);
    QCoro::Task<> onDownloadManagerEnqueued(DownloadManagerEnqueuedEvent event);
    QCoro::Task<> onDownloadManagerPaused(DownloadManagerPausedEvent event);
    QCoro::Task<> onDownloadManagerResumed(DownloadManagerResumedEvent event);
    QCoro::Task<> onDownloadManagerRetried(DownloadManagerRetriedEvent event);
    QCoro::Task<> onDownloadManagerDeleted(DownloadManagerDeletedEvent event);
    void onDownloadManagerFilterChanged(DownloadManagerFilterChangedEvent event);
    void onDownloadManagerSelectionModeToggled(DownloadManagerSelectionModeToggledEvent event);
    void onDownloadManagerSelectionCleared(DownloadManagerSelectionClearedEvent event);
    void onDownloadManagerItemSelectionToggled(DownloadManagerItemSelectionToggledEvent event);
    QCoro::Task<> onDownloadManagerSelectAllAndDelete(DownloadManagerSelectAllAndDeleteEvent event);
    QCoro::Task<> onDownloadManagerDeleteSelected(DownloadManagerDeleteSelectedEvent event);
    QCoro::Task<> onDownloadManagerOpenCompleted(DownloadManagerOpenCompletedEvent event);

    // Replaces the subscription to the engine's list, never adding a second one.
    void subscribe();
    // Not awaited: the notifier's calls may overlap.
    void handToNotifier(const QList<DownloadTask> &tasks);
    // What the page shows of the state, notified only when it changes.
    struct ViewFacts
    {
        int filter = 0;
        bool selectionMode = false;
        QSet<QString> selectedIds;
        bool initialized = false;
        int enqueueTick = 0;
        std::array<int, 5> counts{};
        bool operator==(const ViewFacts &) const = default;
    };
    ViewFacts viewFacts() const;
    // A new state reaches the page's list at once when tasks came, went, moved or changed
    // status, or the page's facts changed; progress steps alone wait for the next frame.
    void onNewState();
    void syncView();

    DownloadManagerCalls m_calls;
    DownloadCompletionNotifier *m_notifier;
    QMetaObject::Connection m_subscription;
    DownloadTaskListModel m_model;
    QTimer m_progressView;
    ViewFacts m_shown;
    // The tasks the list last showed, to tell progress steps from other changes.
    QList<DownloadTask> m_shownTasks;
};
