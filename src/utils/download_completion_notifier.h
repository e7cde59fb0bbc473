#pragma once
#include "data/local/model/download_task.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class Notifier;
class AlertSound;

// Tells the user a download has finished, whether or not the manager page is open: the
// alert sound and a desktop notification. Tasks already complete in the first list it is
// given (the queue loaded at start-up) are never announced.
class DownloadCompletionNotifier
{
public:
    // The one instance of the process, on the desktop's notification service and sounds.
    static DownloadCompletionNotifier &instance();

    // An instance on other layers (tests).
    DownloadCompletionNotifier(std::unique_ptr<Notifier> notifier, std::unique_ptr<AlertSound> sound);
    ~DownloadCompletionNotifier();
    DownloadCompletionNotifier(const DownloadCompletionNotifier &) = delete;
    DownloadCompletionNotifier &operator=(const DownloadCompletionNotifier &) = delete;

    // Sets up notifications once; a failure is silent and tried again at the next notice.
    // Never throws.
    QCoro::Task<> init();
    bool isReady() const { return m_ready; }

    // Every new task list. Calls may overlap (nobody waits for them); no task is announced
    // twice. Never throws.
    QCoro::Task<> onTasksUpdated(QList<DownloadTask> tasks);

    // "«title» (quality) با موفقیت دانلود شد", without the brackets for a blank quality.
    static QString noticeBody(const DownloadTask &task);
    static QString noticeKey(const DownloadTask &task);

private:
    QCoro::Task<> notify(DownloadTask task);
    void playSoftSound();

    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<AlertSound> m_sound;
    bool m_ready = false;
    bool m_primed = false;
    // Ids of completed tasks already known.
    QSet<QString> m_seen;
};
