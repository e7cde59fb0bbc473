/*
 * Compares successive task lists and gives a sound and a desktop notice for each newly completed
 * download. The first list only records in m_seen what is already complete; later ones pass
 * completed tasks not yet in it to notify(). That method calls init() while m_ready is false, so a
 * setup that failed is tried again.
 */
#include "utils/download_completion_notifier.h"

#include "platform/alert_sound.h"
#include "platform/notifier.h"

namespace {
const QString kAppName = QStringLiteral("ولمورا");
const QString kTitle = QStringLiteral("دانلود کامل شد");
} // namespace

DownloadCompletionNotifier &DownloadCompletionNotifier::instance()
{
    // Never destroyed: a notice may still be waiting for the bus when the process ends.
    static DownloadCompletionNotifier *notifier =
        new DownloadCompletionNotifier(std::make_unique<DBusNotifier>(), std::make_unique<CanberraAlertSound>());
    return *notifier;
}

DownloadCompletionNotifier::DownloadCompletionNotifier(std::unique_ptr<Notifier> notifier,
                                                       std::unique_ptr<AlertSound> sound)
    : m_notifier(std::move(notifier)), m_sound(std::move(sound))
{ }

DownloadCompletionNotifier::~DownloadCompletionNotifier() = default;

QCoro::Task<> DownloadCompletionNotifier::init()
{
    if (m_ready)
        co_return;
    bool ok = false;
    try {
        ok = co_await m_notifier->setUp(kAppName);
    } catch (...) {
        ok = false;
    }
    if (ok)
        m_ready = true;
}

QCoro::Task<> DownloadCompletionNotifier::onTasksUpdated(QList<DownloadTask> tasks)
{
    QList<DownloadTask> completed;
    // Holds ids of every status: an id leaves m_seen only when its task leaves the list, so a
    // download that restarts and completes again under the same id gives no second notice.
    QSet<QString> present;
    for (const DownloadTask &task : tasks) {
        present.insert(task.id());
        if (task.status() == DownloadTaskStatus::completed)
            completed.append(task);
    }
    // An empty first list counts too: whatever completes after it is announced.
    if (!m_primed) {
        m_seen.clear();
        for (const DownloadTask &task : completed)
            m_seen.insert(task.id());
        m_primed = true;
        co_return;
    }
    // The seen set is brought up to this list before the first wait: an overlapping call
    // with a later list then neither announces these tasks again nor has its own
    // announcements pruned away by this older list.
    m_seen.intersect(present);
    QList<DownloadTask> fresh;
    for (const DownloadTask &task : completed) {
        if (m_seen.contains(task.id()))
            continue;
        // Added at once, so an id repeated within one list gives one notice.
        m_seen.insert(task.id());
        fresh.append(task);
    }
    for (const DownloadTask &task : fresh)
        co_await notify(task);
}

QString DownloadCompletionNotifier::noticeBody(const DownloadTask &task)
{
    const QString quality = task.quality().trimmed();
    if (quality.isEmpty())
        return QStringLiteral("«") + task.title() + QStringLiteral("» با موفقیت دانلود شد");
    return QStringLiteral("«") + task.title() + QStringLiteral("» (") + quality
           + QStringLiteral(") با موفقیت دانلود شد");
}

QString DownloadCompletionNotifier::noticeKey(const DownloadTask &task)
{
    return QStringLiteral("download-done-") + task.id();
}

QCoro::Task<> DownloadCompletionNotifier::notify(DownloadTask task)
{
    // Played before any wait, so the sound does not depend on notifications being ready.
    playSoftSound();
    if (!m_ready)
        co_await init();
    if (!m_ready)
        co_return;
    const QString key = noticeKey(task);
    const QString body = noticeBody(task);
    // An exception let out here would end the loop in onTasksUpdated() and lose the remaining
    // notices.
    try {
        co_await m_notifier->show(key, kTitle, body);
    } catch (...) { }
}

void DownloadCompletionNotifier::playSoftSound()
{
    try {
        m_sound->play();
    } catch (...) { }
}
