// The screen-saver inhibit over a private session bus, against a stand-in daemon.
#include "platform/screen_saver_inhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

// Plays the daemon's side: it logs the calls in order and keeps the set of cookies not yet
// released, so a test can check both the traffic and its net effect.
class StandInScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList calls;
    QSet<uint> held;
    // Incremented before use, so the first cookie handed out is 42 and the second 43.
    uint next = 41;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit %1 %2").arg(application, reason);
        held.insert(++next);
        return next;
    }
    void UnInhibit(uint cookie)
    {
        calls << QStringLiteral("UnInhibit %1").arg(cookie);
        held.remove(cookie);
    }
};

class TestScreenSaverInhibitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The logged Inhibit call is expected to carry this name as its application argument.
        QCoreApplication::setApplicationName(QStringLiteral("velmora"));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs inside its own session bus");
    }

    // There is nothing to compare here: the waits let replies from the bus arrive while the state
    // is switched on and off, and the test passes if that does no harm.
    void withoutADaemonNothingHappens()
    {
        DBusScreenSaverInhibitor inhibitor;
        inhibitor.setInhibited(true);
        QTest::qWait(200);
        inhibitor.setInhibited(false);
        inhibitor.setInhibited(true);
        QTest::qWait(200);
    }

    void inhibitsWhilePlayingAndReleases()
    {
        StandInScreenSaver daemon;
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &daemon,
                                   QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is registered, so a caller that finds the service
        // also finds its object.
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        {
            DBusScreenSaverInhibitor inhibitor(QStringLiteral("Playing"));
            inhibitor.setInhibited(true);
            inhibitor.setInhibited(true); // idempotent
            QTRY_COMPARE(daemon.held.size(), 1);
            QCOMPARE(daemon.calls, QStringList{QStringLiteral("Inhibit velmora Playing")});
            inhibitor.setInhibited(false);
            // The slot logs the call before it removes the cookie, so once the set is empty the
            // last log entry is already the UnInhibit.
            QTRY_COMPARE(daemon.held.size(), 0);
            QCOMPARE(daemon.calls.last(), QStringLiteral("UnInhibit 42"));

            // Released before the cookie came back: it is handed back once it arrives.
            inhibitor.setInhibited(true);
            inhibitor.setInhibited(false);
            // Calls three and four are the Inhibit that yields 43 and its UnInhibit. The count is
            // awaited first because the set is also empty before either has arrived.
            QTRY_COMPARE(daemon.calls.size(), 4);
            QTRY_COMPARE(daemon.held.size(), 0);

            inhibitor.setInhibited(true);
            QTRY_COMPARE(daemon.held.size(), 1);
        }
        // Going away while inhibited releases it.
        QTRY_COMPARE(daemon.held.size(), 0);

        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }
};

QTEST_GUILESS_MAIN(TestScreenSaverInhibitor)
#include "test_screen_saver_inhibitor.moc"
