/*
 * Checks how successive task lists turn into desktop notices: a completion that first appears
 * after the starting list gives one notice and one sound, and completions already in that list
 * give none. Compact strings such as "2a 1c" become lists through listOf and are fed in turn to a
 * DownloadCompletionNotifier, which is handed its notifier and its sound by the test. Some tests
 * record into a FakeNotifierLog, others send real D-Bus calls to FakeNotifications. The list tests
 * await init() before the first list, and cleanup() takes the daemon off the bus so that the next
 * test starts without one.
 */
#include "platform/alert_sound.h"
#include "platform/notifier.h"
#include "support/fake_notifier.h"
#include "utils/download_completion_notifier.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QTest>
#include <QVariantMap>

namespace {
const QString kTitle = QStringLiteral("دانلود کامل شد");

// The defaults matter to noDaemonFailsSoftlyUntilOneAppears, which expects this title and quality
// in the notice's body.
DownloadTask task(const QString &id, DownloadTaskStatus status, const QString &title = QStringLiteral("فیلم"),
                  const QString &quality = QStringLiteral("1080p"))
{
    DownloadTask::Fields f;
    f.id = id;
    f.url = QStringLiteral("http://127.0.0.1/") + id;
    f.title = title;
    f.quality = quality;
    f.status = status;
    return DownloadTask(f);
}

// "1c 2a": task 1 completed, task 2 active (q queued, p paused, e error).
QList<DownloadTask> listOf(const QString &text)
{
    QList<DownloadTask> tasks;
    // The last character of an item is the status and the rest is the id, so "12a" would be task
    // 12, active. Skipping empty parts lets a text without items stand for an empty list.
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A letter without a case below, q included, leaves the task queued.
        DownloadTaskStatus status = DownloadTaskStatus::queued;
        switch (item.back().toLatin1()) {
            case 'a':
                status = DownloadTaskStatus::active;
                break;
            case 'p':
                status = DownloadTaskStatus::paused;
                break;
            case 'c':
                status = DownloadTaskStatus::completed;
                break;
            case 'e':
                status = DownloadTaskStatus::error;
                break;
        }
        tasks.append(task(item.chopped(1), status));
    }
    return tasks;
}
} // namespace

// A stand-in for the desktop's notification daemon on the test's own session bus. It is
// registered on a connection of its own, so every call really crosses the bus.
class FakeNotifications : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One received call. Notify fills it by position from a braced list, so the fields must keep
    // the order of Notify's parameters.
    struct Notice
    {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expire;
    };
    QStringList capabilities{QStringLiteral("body")};
    // When false, GetCapabilities answers with a D-Bus error, as a daemon without that method
    // would.
    bool answerCapabilities = true;
    QList<Notice> notices;
    // Starts above zero because a replaced id of 0 means "a new notice" in the protocol, so 0
    // could not name a real one.
    uint nextId = 40;

public Q_SLOTS:
    QStringList GetCapabilities()
    {
        if (!answerCapabilities)
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no capabilities here"));
        // After sendErrorReply the call is already answered, and QtDBus does not send this value
        // as a second reply.
        return capabilities;
    }
    // QtDBus sends the return value first and then the non-const reference parameters as further
    // output arguments, so the caller receives four strings: name, vendor, version, spec version.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expire)
    {
        notices.append({appName, replacesId, icon, summary, body, actions, hints, expire});
        // A replacement keeps its id and uses up no new one: two new notices get 40 and 41, and
        // replacing the first returns 40 again.
        return replacesId ? replacesId : nextId++;
    }
};

class TestDownloadCompletionNotifier : public QObject
{
    Q_OBJECT

    // The daemon's own connection; the code under test uses the session bus connection.
    QDBusConnection daemonBus()
    {
        // Asking again for the name "daemon" returns the connection already open under it, so
        // stopDaemon() reaches the same registrations that startDaemon() made.
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("daemon"));
    }

    bool startDaemon(FakeNotifications *daemon)
    {
        QDBusConnection bus = daemonBus();
        // The object goes up before the service name, so a caller that finds the name also finds
        // the object. If the path cannot be registered, the name is not claimed at all.
        return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), daemon,
                                  QDBusConnection::ExportAllSlots)
               && bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    // Gives up the name before the object, the reverse of startDaemon(). The connection outlives a
    // single test, so without this the name would still be owned in the tests that expect no
    // daemon.
    void stopDaemon()
    {
        QDBusConnection bus = daemonBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }

private Q_SLOTS:
    // QtTest runs this after every test function and every data row, also after those that started
    // no daemon.
    void cleanup() { stopDaemon(); }

    void announcesOnlyLaterCompletions_data()
    {
        QTest::addColumn<QStringList>("lists");
        // Ids in the order their notices are expected, which is the order within the list: "3c 2c
        // 1c" gives 3 before 2.
        QTest::addColumn<QStringList>("announced");
        QTest::newRow("completed at start: none") << QStringList{"2a 1c"} << QStringList{};
        QTest::newRow("a later completion: one") << QStringList{"2a 1c", "2c 1c", "2c 1c"} << QStringList{"2"};
        QTest::newRow("primed by an empty list") << QStringList{"", "1c"} << QStringList{"1"};
        QTest::newRow("two in one list, in list order") << QStringList{"3a 2a 1c", "3c 2c 1c"} << QStringList{"3", "2"};
        QTest::newRow("not completed: none") << QStringList{"3q 2a 1p", "3e 2p 1a"} << QStringList{};
        // After the deletion the download comes back under a new id, and that id is announced in
        // its own right.
        QTest::newRow("deleted, then the same address again")
            << QStringList{"1a", "1c", "", "2a", "2c"} << QStringList{"1", "2"};
        // Removing task 2 must not make the notifier forget that task 1 was already completed.
        QTest::newRow("a deleted neighbour keeps the rest seen") << QStringList{"2c 1c", "1c", "1c"} << QStringList{};
    }
    void announcesOnlyLaterCompletions()
    {
        QFETCH(QStringList, lists);
        QFETCH(QStringList, announced);
        FakeNotifierLog log;
        DownloadCompletionNotifier notifier(std::make_unique<FakeNotifier>(&log),
                                            std::make_unique<CountingSound>(&log));
        QCoro::waitFor(notifier.init());
        for (const QString &list : lists)
            QCoro::waitFor(notifier.onTasksUpdated(listOf(list)));
        QStringList keys;
        for (const QString &id : announced)
            keys << QStringLiteral("download-done-") + id;
        QCOMPARE(log.keys, keys);
        // One sound for each announced task, not one for each list: the row with two completions
        // in one list expects 2.
        QCOMPARE(log.plays, int(announced.size()));
        QCOMPARE(log.appName, QStringLiteral("ولمورا"));
        for (const QString &title : log.titles)
            QCOMPARE(title, kTitle);
    }

    void overlappingListsAnnounceEachOnce()
    {
        FakeNotifierLog log;
        DownloadCompletionNotifier notifier(std::make_unique<FakeNotifier>(&log),
                                            std::make_unique<CountingSound>(&log));
        QCoro::waitFor(notifier.init());
        QCoro::waitFor(notifier.onTasksUpdated(listOf("1a")));
        // Closed only after the starting list is in. A QCoro task runs as soon as it is called, up
        // to its first wait, so the three calls below overlap before any of them is awaited.
        log.gate.open = false;
        // The first notice waits while newer lists arrive; the older list must not undo
        // what the newer ones learnt.
        QCoro::Task<> first = notifier.onTasksUpdated(listOf("1c"));
        QCoro::Task<> second = notifier.onTasksUpdated(listOf("2c 1c"));
        QCoro::Task<> third = notifier.onTasksUpdated(listOf("2c 1c"));
        log.gate.release();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QCoro::waitFor(std::move(third));
        // Shows what the older call left behind. Had it put back its own view, with only task 1
        // completed, task 2 would look new here and the count of sounds would be 3.
        QCoro::waitFor(notifier.onTasksUpdated(listOf("2c 1c")));
        // Sorted because the order in which overlapping calls finish is not part of what is
        // checked.
        QStringList keys = log.keys;
        keys.sort();
        QCOMPARE(keys, (QStringList{"download-done-1", "download-done-2"}));
        QCOMPARE(log.plays, 2);
    }

    void missingServiceStillSoundsAndRetries()
    {
        FakeNotifierLog log;
        log.serviceUp = false;
        DownloadCompletionNotifier notifier(std::make_unique<FakeNotifier>(&log),
                                            std::make_unique<CountingSound>(&log));
        QCoro::waitFor(notifier.init()); // fails silently
        QVERIFY(!notifier.isReady());
        // Nothing completes in this list, so it causes no attempt to set up; the count of 3 below
        // depends on that.
        QCoro::waitFor(notifier.onTasksUpdated(listOf("2a 1a")));
        QCoro::waitFor(notifier.onTasksUpdated(listOf("2a 1c")));
        QCoro::waitFor(notifier.onTasksUpdated(listOf("2c 1c")));
        QCOMPARE(log.plays, 2);
        QCOMPARE(log.setUps, 3); // start-up, then once per completion
        QVERIFY(log.keys.isEmpty());
        // The service appears: the next completion sets it up and shows.
        log.serviceUp = true;
        QCoro::waitFor(notifier.onTasksUpdated(listOf("3c 2c 1c")));
        QCOMPARE(log.plays, 3);
        // Only task 3 is shown: the notices for 1 and 2, lost while the service was down, are not
        // sent later.
        QCOMPARE(log.keys, QStringList{"download-done-3"});
        QVERIFY(notifier.isReady());
        // Once set up, it stays so.
        QCoro::waitFor(notifier.init());
        // The fourth attempt was the one for task 3; the init() just before adds none.
        QCOMPARE(log.setUps, 4);
    }

    void bodyOfANotice_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("body");
        QTest::newRow("with quality") << "بازی"
                                      << "1080p - x265"
                                      << "«بازی» (1080p - x265) با موفقیت دانلود شد";
        QTest::newRow("trimmed quality") << "بازی"
                                         << " 720p "
                                         << "«بازی» (720p) با موفقیت دانلود شد";
        // A quality that is blank after trimming takes its brackets and their space out of the
        // text, leaving no "()" behind.
        QTest::newRow("blank quality") << "بازی"
                                       << "  "
                                       << "«بازی» با موفقیت دانلود شد";
        QTest::newRow("empty quality") << "بازی"
                                       << ""
                                       << "«بازی» با موفقیت دانلود شد";
    }
    void bodyOfANotice()
    {
        QFETCH(QString, title);
        QFETCH(QString, quality);
        QFETCH(QString, body);
        QCOMPARE(DownloadCompletionNotifier::noticeBody(task("1", DownloadTaskStatus::completed, title, quality)),
                 body);
    }

    // The notice as the desktop's daemon receives it.
    void noticeOverTheBus_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<bool>("answerCapabilities");
        QTest::addColumn<QString>("body");
        const QString plain = QStringLiteral("«A & B <b>» (1080p) با موفقیت دانلود شد");
        QTest::newRow("plain body") << QStringList{"body", "actions"} << true << plain;
        QTest::newRow("markup body escaped") << QStringList{"body", "body-markup"} << true
                                             << QStringLiteral("«A &amp; B &lt;b&gt;» (1080p) با موفقیت دانلود شد");
        // The list offers body-markup, but the daemon refuses to tell it. The notifier must still
        // become ready, and it must send the text unescaped.
        QTest::newRow("server information only") << QStringList{"body-markup"} << false << plain;
    }
    void noticeOverTheBus()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(bool, answerCapabilities);
        QFETCH(QString, body);
        FakeNotifications daemon;
        daemon.capabilities = capabilities;
        daemon.answerCapabilities = answerCapabilities;
        QVERIFY(startDaemon(&daemon));
        FakeNotifierLog sounds;
        DownloadCompletionNotifier notifier(std::make_unique<DBusNotifier>(), std::make_unique<CountingSound>(&sounds));
        // waitFor runs an event loop while it waits. The fake daemon lives in this same thread and
        // can only answer because of that loop; a blocking call here would leave it unserved.
        QCoro::waitFor(notifier.init());
        QVERIFY(notifier.isReady());
        QCoro::waitFor(notifier.onTasksUpdated(listOf("7a")));
        // Task 7 comes back with another title than in the list before; it is the same task
        // because the id is the same. The title holds &, < and > so that escaping shows in the
        // body.
        QCoro::waitFor(notifier.onTasksUpdated({task(QStringLiteral("7"), DownloadTaskStatus::completed,
                                                     QStringLiteral("A & B <b>"), QStringLiteral("1080p"))}));
        QCOMPARE(daemon.notices.size(), 1);
        const FakeNotifications::Notice &n = daemon.notices.first();
        QCOMPARE(n.appName, QStringLiteral("ولمورا"));
        QCOMPARE(n.replacesId, 0u);
        QCOMPARE(n.summary, kTitle);
        QCOMPARE(n.body, body);
        QVERIFY(n.actions.isEmpty());
        QCOMPARE(n.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.velmora.app"));
        // This hint would ask the daemon to stay silent; the notice leaves it out although the
        // notifier plays a sound of its own.
        QVERIFY(!n.hints.contains(QStringLiteral("suppress-sound")));
        // In the notification protocol -1 leaves the time on screen to the daemon.
        QCOMPARE(n.expire, -1);
        QCOMPARE(sounds.plays, 1);
    }

    void aKeyReplacesItsEarlierNotice()
    {
        FakeNotifications daemon;
        QVERIFY(startDaemon(&daemon));
        DBusNotifier notifier;
        QVERIFY(QCoro::waitFor(notifier.setUp(QStringLiteral("ولمورا"))));
        QVERIFY(QCoro::waitFor(notifier.show(QStringLiteral("download-done-1"), kTitle, QStringLiteral("a"))));
        QVERIFY(QCoro::waitFor(notifier.show(QStringLiteral("download-done-2"), kTitle, QStringLiteral("b"))));
        QVERIFY(QCoro::waitFor(notifier.show(QStringLiteral("download-done-1"), kTitle, QStringLiteral("c"))));
        QCOMPARE(daemon.notices.size(), 3);
        QCOMPARE(daemon.notices[0].replacesId, 0u);
        QCOMPARE(daemon.notices[1].replacesId, 0u);
        // The second use of download-done-1 must carry the id the daemon returned for the first,
        // 40, and not the latest one, 41.
        QCOMPARE(daemon.notices[2].replacesId, 40u);
    }

    void noDaemonFailsSoftlyUntilOneAppears()
    {
        FakeNotifierLog sounds;
        DownloadCompletionNotifier notifier(std::make_unique<DBusNotifier>(), std::make_unique<CountingSound>(&sounds));
        QCoro::waitFor(notifier.init());
        QVERIFY(!notifier.isReady());
        QCoro::waitFor(notifier.onTasksUpdated(listOf("2a 1a")));
        QCoro::waitFor(notifier.onTasksUpdated(listOf("2a 1c")));
        QCOMPARE(sounds.plays, 1);
        FakeNotifications daemon;
        QVERIFY(startDaemon(&daemon));
        QCoro::waitFor(notifier.onTasksUpdated(listOf("2c 1c")));
        QCOMPARE(sounds.plays, 2);
        // Task 1 completed while no daemon was there and is not made up for; the single notice is
        // that of task 2.
        QCOMPARE(daemon.notices.size(), 1);
        QCOMPARE(daemon.notices.first().body, QStringLiteral("«فیلم» (1080p) با موفقیت دانلود شد"));
    }

    // The real sound layer where no sound server runs: no crash, no hang.
    void realSoundWithoutASoundServer()
    {
        // There is nothing to compare: returning from both calls and from the destructor is the
        // whole check. The second call meets whatever state the first one left.
        CanberraAlertSound sound;
        sound.play();
        sound.play();
    }
};

// No GUI is needed, but D-Bus and the awaited tasks need the event loop of a QCoreApplication.
QTEST_GUILESS_MAIN(TestDownloadCompletionNotifier)
#include "test_download_completion_notifier.moc"
