#pragma once
#include "core/widgets/dialogs.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "data/local/model/download_task.h"
#include "screen/player/player_args.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;
class Router;

enum class DownloadOrCopyAction { download, copy };

// Asks whether to download a file or copy its link; none when the dialog was dismissed.
QCoro::Task<std::optional<DownloadOrCopyAction>> showDownloadOrCopyDialog(DialogHost host);

// What playing a downloaded file needs from its page.
struct LocalPlayCalls
{
    // Whether the page that asked is still shown.
    std::function<bool()> isShown;
    std::function<bool(const QString &path)> exists;
    std::function<void(const PlayerArgs &args)> push;
    std::function<void(const QString &message)> snackbar;
};

enum class LocalPlayOutcome { ignored, played, missing };

// A completed task with a path plays its file in the player; a missing file is reported and
// the task stays completed. Anything else does nothing.
LocalPlayOutcome playDownloadedTask(const LocalPlayCalls &calls, const DownloadTask &task);

namespace DownloadTray {
// The four newest tasks of the whole queue, newest first.
QList<DownloadTask> rows(const QList<DownloadTask> &tasks);
// "42%" while queued or active; "توقف", "تکمیل" or "خطا" otherwise.
QString statusText(const DownloadTask &task);
// The bar's fill: full once completed or failed.
double barValue(const DownloadTask &task);
} // namespace DownloadTray

// What the downloads for QML reach: the one controller and the pages they open.
struct DownloadCenterCalls
{
    std::function<DownloadManagerBloc *()> manager;
    // Opens a page over the current one.
    std::function<void(const QString &location, const QVariant &extra)> push;

    static DownloadCenterCalls over(DownloadManagerBloc *manager, Router *router);
};

// The downloads for QML: the one controller, the tray's rows, and playing a finished file.
// Its calls are BoundCalls<DownloadCenterCalls>, bound in app/.
class DownloadCenter : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Downloads)
    QML_SINGLETON
    Q_PROPERTY(DownloadManagerBloc *manager READ manager CONSTANT)
    // One map per row: id, title, posterUrl, status (the index), statusText, bar. Gathered
    // about once a frame, and notified only when a row shows something new.
    Q_PROPERTY(QVariantList trayRows READ trayRows NOTIFY trayRowsChanged)

public:
    explicit DownloadCenter(DownloadManagerBloc *manager, QObject *parent = nullptr);
    static DownloadCenter *create(QQmlEngine *, QJSEngine *);

    DownloadManagerBloc *manager() const { return m_manager; }
    QVariantList trayRows() const { return m_trayRows; }

    // Plays the task's file over the context's window; the notice when it has gone.
    Q_INVOKABLE void playDownloadedTask(QObject *context, const QString &taskId);

    // The title's page for a task that names one (postId 1 or more): a minimal post until
    // the details arrive.
    Q_INVOKABLE void openTitle(qint64 postId, const QString &title, const QString &posterUrl);

Q_SIGNALS:
    void trayRowsChanged();

private:
    void refreshTrayRows();

    QPointer<DownloadManagerBloc> m_manager;
    QVariantList m_trayRows;
    QTimer m_trayRefresh;
};
