/*
 * Feeds the download manager's state to QML as tray rows and carries the actions that start from a
 * download: playing its file and opening its title's page. A state change of the manager arms a
 * single-shot timer, whose timeout rebuilds the rows and signals only when they differ from the
 * stored ones. Playback and navigation go through structs of std::function, so the free functions
 * hold the rules without knowing the window or the router. create() asks for the manager once, so
 * a null one at that moment leaves the tray empty and playback idle for good.
 */
#include "screen/download_manager/download_center.h"

#include "core/bound_calls.h"
#include "core/router.h"
#include "core/widgets/awaited_dialog.h"
#include "core/widgets/snackbar_service.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "utils/service_url.h"
#include "data/remote/model/videos/post.h"

#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <algorithm>
#include <cmath>
#include <memory>

QCoro::Task<std::optional<DownloadOrCopyAction>> showDownloadOrCopyDialog(DialogHost host)
{
    QCoro::Task<std::optional<int>> dialog = awaitDialogChoice(
        host, QUrl(QStringLiteral("qrc:/qt/qml/Velmora/screen/download_manager/widgets/DownloadOrCopyDialog.qml")));
    const std::optional<int> chosen = co_await std::move(dialog);
    // The dialog answers with a button index: 0 is download, 1 is copy. An empty optional equals
    // neither, so a dismissed dialog falls through to nullopt.
    if (chosen == 0)
        co_return DownloadOrCopyAction::download;
    if (chosen == 1)
        co_return DownloadOrCopyAction::copy;
    co_return std::nullopt;
}

LocalPlayOutcome playDownloadedTask(const LocalPlayCalls &calls, const DownloadTask &task)
{
    if (task.status() != DownloadTaskStatus::completed || task.filePath().isEmpty())
        return LocalPlayOutcome::ignored;
    // The file is looked up before the page is checked, so a page that went away in the meantime
    // gets neither the player nor the notice.
    const bool present = calls.exists(task.filePath());
    // An unset isShown counts as shown; exists, push and snackbar have to be set.
    if (calls.isShown && !calls.isShown())
        return LocalPlayOutcome::ignored;
    if (!present) {
        calls.snackbar(QStringLiteral("فایل دانلود شده پیدا نشد"));
        return LocalPlayOutcome::missing;
    }
    // The player hands mpv a plain absolute path, never a URL.
    calls.push(PlayerArgs::localFile(QFileInfo(task.filePath()).absoluteFilePath(), task.posterUrl(), task.title()));
    return LocalPlayOutcome::played;
}

namespace DownloadTray {

QList<DownloadTask> rows(const QList<DownloadTask> &tasks)
{
    // Sorts a copy, so the caller's queue keeps its order.
    QList<DownloadTask> sorted = tasks;
    // Stable, so tasks with the same createdAt stay in queue order. Times 10, 30, 20, 50, 40
    // become 50, 40, 30, 20, 10, and the cut below drops 10.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DownloadTask &a, const DownloadTask &b) { return a.createdAt() > b.createdAt(); });
    if (sorted.size() > 4)
        sorted.resize(4);
    return sorted;
}

QString statusText(const DownloadTask &task)
{
    switch (task.status()) {
        case DownloadTaskStatus::queued:
        case DownloadTaskStatus::active:
            // Rounds to the nearest whole percent: a progress of 0.426 gives "43%".
            return QString::number(std::lround(task.progress() * 100.0)) + QLatin1Char('%');
        case DownloadTaskStatus::paused:
            return QStringLiteral("توقف");
        case DownloadTaskStatus::completed:
            return QStringLiteral("تکمیل");
        case DownloadTaskStatus::error:
            return QStringLiteral("خطا");
    }
    // Reached only by a value outside the enum. Without a default case the compiler can warn when
    // a new status is not handled above.
    return QString();
}

double barValue(const DownloadTask &task)
{
    // A failed task fills the bar too, whatever it had received; a paused one keeps the share it
    // reached.
    if (task.status() == DownloadTaskStatus::completed || task.status() == DownloadTaskStatus::error)
        return 1.0;
    return task.progress();
}

} // namespace DownloadTray

DownloadCenterCalls DownloadCenterCalls::over(DownloadManagerBloc *manager, Router *router)
{
    DownloadCenterCalls calls;
    // The functions may outlive both objects. QPointer turns null when its object is destroyed, so
    // a late call gets null here and does nothing in push.
    calls.manager = [manager = QPointer<DownloadManagerBloc>(manager)] { return manager.data(); };
    calls.push = [router = QPointer<Router>(router)](const QString &location, const QVariant &extra) {
        if (router)
            router->push(location, extra);
    };
    return calls;
}

DownloadCenter::DownloadCenter(DownloadManagerBloc *manager, QObject *parent) : QObject(parent), m_manager(manager)
{
    m_trayRefresh.setSingleShot(true);
    m_trayRefresh.setInterval(DownloadManagerBloc::progressViewDelayMs);
    connect(&m_trayRefresh, &QTimer::timeout, this, &DownloadCenter::refreshTrayRows);
    if (manager) {
        connect(manager, &DownloadManagerBloc::stateChanged, this, [this] {
            // A running timer is left alone. Restarting it on each change would push the timeout
            // back during steady progress, and the rows would not refresh until the changes
            // paused.
            if (!m_trayRefresh.isActive())
                m_trayRefresh.start();
        });
    }
    // Fills the rows at once, so the first read from QML does not wait for a state change.
    refreshTrayRows();
}

DownloadCenter *DownloadCenter::create(QQmlEngine *, QJSEngine *)
{
    const DownloadCenterCalls calls = BoundCalls<DownloadCenterCalls>::now();
    // Has no parent because the QML engine takes ownership of a singleton made by create().
    return new DownloadCenter(calls.manager ? calls.manager() : nullptr);
}

void DownloadCenter::refreshTrayRows()
{
    QVariantList list;
    if (m_manager) {
        for (const DownloadTask &task : DownloadTray::rows(m_manager->state().tasks)) {
            list.append(QVariantMap{
                {QStringLiteral("id"), task.id()},
                {QStringLiteral("title"), task.title()},
                {QStringLiteral("posterUrl"), ServiceUrl::safe(task.posterUrl())},
                {QStringLiteral("status"), int(task.status())},
                {QStringLiteral("statusText"), DownloadTray::statusText(task)},
                {QStringLiteral("bar"), DownloadTray::barValue(task)},
            });
        }
    }
    // Compares the maps by value. Progress that moves neither the rounded text nor the bar, or
    // that belongs to a task outside the four rows, ends here without a signal.
    if (list == m_trayRows)
        return;
    m_trayRows = list;
    Q_EMIT trayRowsChanged();
}

void DownloadCenter::playDownloadedTask(QObject *context, const QString &taskId)
{
    if (!m_manager)
        return;
    const QList<DownloadTask> &tasks = m_manager->state().tasks;
    const auto found =
        std::find_if(tasks.begin(), tasks.end(), [&](const DownloadTask &t) { return t.id() == taskId; });
    // The task may have been deleted since the row was drawn; then nothing happens.
    if (found == tasks.end())
        return;
    QPointer<QObject> page(context);
    LocalPlayCalls calls;
    calls.isShown = [page] {
        // A visual item counts as shown only while it sits in a window. A context that is not a
        // QQuickItem counts as shown as long as it exists.
        auto *item = qobject_cast<QQuickItem *>(page.data());
        return page && (!item || item->window());
    };
    // isFile() is false for a directory, so a folder at that path is reported as missing.
    calls.exists = [](const QString &path) { return QFileInfo(path).isFile(); };
    calls.push = [push = BoundCalls<DownloadCenterCalls>::now().push](const PlayerArgs &args) {
        if (push)
            push(QStringLiteral("/player"), QVariant::fromValue(args));
    };
    // The call below needs its leading "::"; without it the name would resolve to this member
    // instead of the free function.
    calls.snackbar = [page](const QString &message) { showPlainSnackbar(page, message); };
    ::playDownloadedTask(calls, *found);
}

void DownloadCenter::openTitle(qint64 postId, const QString &title, const QString &posterUrl)
{
    if (postId < 1)
        return;
    // Only the id, title and thumbnail are filled in; the other fields keep their defaults.
    Post post;
    post.id = postId;
    post.title = title;
    post.thumbnail = posterUrl;
    if (const DownloadCenterCalls calls = BoundCalls<DownloadCenterCalls>::now(); calls.push)
        calls.push(QStringLiteral("/post-details"), QVariant::fromValue(post));
}
