// velmora: links: the desktop entry and the two desktop tools (stub programs on PATH that
// record their arguments, in a fresh HOME), the payment link held until the main page shows
// and the user is signed in, and the refresh against the fake service.
#include "core/widgets/snackbar_service.h"
#include "platform/single_instance.h"
#include "repository/repository_fixture.h"
#include "support/persian_texts.h"
#include "utils/deep_link.h"
#include "utils/deep_link_handler.h"

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Debug messages caught since init() last cleared the list. Tests compare its size or expect it to
// be empty, so a debug line printed anywhere in the process during a test counts, not just the
// handler's own.
QStringList s_debugLines;
// The handler that was active before the tests. captureDebug passes warnings and worse on to it,
// and cleanupTestCase puts it back.
QtMessageHandler s_previous = nullptr;

void captureDebug(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug lines are kept and not passed on, so they don't appear in the test output.
    if (type == QtDebugMsg)
        s_debugLines << message;
    else if (s_previous)
        s_previous(type, context, message);
}

// A missing file and an empty one both read as an empty string; tests that must tell them apart
// ask QFileInfo::exists.
QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A refresh the test ends when it chooses, counting its calls.
struct HeldRefresh
{
    int calls = 0;
    bool release = false;
    bool arrived = true;

    // The returned coroutine works on this object through the captured pointer, so a HeldRefresh
    // must outlive the handler it is given to. The tests declare it before the handler for that
    // reason.
    DeepLinkHandler::RefreshUserData call()
    {
        return [this]() -> QCoro::Task<bool> {
            ++calls;
            // Polls every 5 ms and lets the event loop run in between, so the test can carry on
            // while the refresh is pending. With release already true the refresh ends without
            // waiting, and so does each later one.
            while (!release)
                co_await QCoro::sleepFor(5ms);
            co_return arrived;
        };
    }
};

// The snackbar texts shown while it lives.
struct ShownMessages
{
    QObject host;
    QStringList texts;
    QMetaObject::Connection connection;

    ShownMessages()
    {
        SnackbarService *service = SnackbarService::instance();
        // The service is one instance shared by all tests, so messages left from an earlier test
        // are dropped before this host is attached.
        service->reset();
        service->attachHost(&host);
        connection = QObject::connect(service, &SnackbarService::currentChanged, service, [this, service] {
            // The signal can also come with an empty text; such a change isn't recorded, so
            // texts.size() counts real messages.
            if (!service->currentText().isEmpty())
                texts << service->currentText();
            // Stands in for a host that has finished showing the message, which lets the service
            // move on to the next one. The call is queued so that it doesn't re-enter the service
            // while it is still emitting, and the id is taken now so that it names this message
            // and not a later one.
            QMetaObject::invokeMethod(
                service, [service, id = service->currentId()] { service->finished(id); }, Qt::QueuedConnection);
        });
    }
    ~ShownMessages()
    {
        // Must come first: the lambda holds a pointer to this object, while the connection's
        // context is the long-lived service and would keep it alive. It also keeps the reset below
        // from adding to texts.
        QObject::disconnect(connection);
        SnackbarService::instance()->detachHost(&host);
        SnackbarService::instance()->reset();
    }
};
} // namespace

// Runs each test, and each data row, in a numbered folder of its own with its own HOME, tool
// folder and log. PATH, HOME, APPIMAGE, the TempDb state and the snackbar service are shared by
// the whole process, so what a test changes there has to be undone before the next one.
class TestDeepLinkHandler : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_home;
    QString m_bin;
    QString m_log;
    QByteArray m_oldPath;
    QByteArray m_oldHome;

    // Writes a shell script that appends its own name and arguments to m_log as one line, then
    // runs extra. Called as "xdg-mime default a b", it logs exactly that. The line is written
    // before extra runs, so a tool that hangs is still logged.
    void stub(const QString &name, const QByteArray &extra = {})
    {
        QFile file(m_bin + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho \"" + name.toUtf8() + " $*\" >> '" + m_log.toUtf8() + "'\n" + extra);
        // Closed before anyone runs it: the content has to be flushed, and Linux refuses to
        // execute a file that is still open for writing.
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Built from m_home and not from the HOME variable, so it still names the right place in the
    // test that unsets HOME.
    QString entryPath() const { return m_home + QStringLiteral("/.local/share/applications/com.velmora.app.desktop"); }

private Q_SLOTS:
    void initTestCase()
    {
        s_previous = qInstallMessageHandler(captureDebug);
        m_oldPath = qgetenv("PATH");
        m_oldHome = qgetenv("HOME");
    }
    void cleanupTestCase() { qInstallMessageHandler(s_previous); }
    void init()
    {
        // Static, so the folder number goes up with every call: the first run uses "1", the next
        // "2", and no test sees the files of another.
        static int run = 0;
        const QString root = m_dir.filePath(QString::number(++run));
        m_home = root + QStringLiteral("/home");
        m_bin = root + QStringLiteral("/bin");
        m_log = root + QStringLiteral("/tools.log");
        QVERIFY(QDir().mkpath(m_home));
        QVERIFY(QDir().mkpath(m_bin));
        qputenv("HOME", m_home.toUtf8());
        // PATH holds the stub folder alone. A tool that a test doesn't stub is therefore not
        // found, even where the machine has it installed, and the real desktop tools are never run
        // by name.
        qputenv("PATH", m_bin.toUtf8());
        s_debugLines.clear();
        resetTempDb();
    }
    void cleanup()
    {
        // cleanup also runs after a failed test, so a test may unset HOME or set APPIMAGE without
        // restoring it itself.
        qputenv("PATH", m_oldPath);
        qputenv("HOME", m_oldHome);
        qunsetenv("APPIMAGE");
        resetTempDb();
    }

    void paymentLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("counted");
        QTest::newRow("host, any case") << "VELMORA://payment.verify" << true;
        QTest::newRow("host payment, segment verify") << "velmora://Payment/Verify" << true;
        // The host here is "shop"; only the path "/payment/verify" makes the link count.
        QTest::newRow("path contains payment/verify") << "velmora://shop/payment/verify" << true;
        QTest::newRow("path ends with payment.verify") << "velmora://x/a/payment.verify" << true;
        // Without "//" the whole rest of the link is a path and the host is empty.
        QTest::newRow("no host") << "velmora:payment.verify" << true;
        QTest::newRow("with a query") << "velmora://payment.verify?ref=abc#top" << true;
        // The segment after host "payment" has to equal "verify"; a common beginning isn't enough.
        QTest::newRow("segment only begins with verify") << "velmora://payment/verify-now" << false;
        QTest::newRow("verify in the query") << "velmora://payment?verify=1" << false;
        QTest::newRow("another scheme") << "https://payment.verify" << false;
        // The path contains "payment.verify" but doesn't end with it. The dotted form is matched
        // at the end only, unlike "payment/verify", which counts anywhere in the path.
        QTest::newRow("longer last segment") << "velmora://home/payment.verify.x" << false;
        QTest::newRow("blank") << "" << false;
    }
    void paymentLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, counted);
        QCOMPARE(DeepLink::isPaymentVerify(link), counted);
    }

    void messages_data()
    {
        QTest::addColumn<bool>("arrived");
        QTest::addColumn<bool>("haveVip");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<bool>("paymentOpened");
        QTest::addColumn<QString>("text");
        QTest::newRow("30 days") << true << true << qint64(30) << true
                                 << QStringLiteral("اشتراک شما با موفقیت فعال شد · 30")
                                        + shownText(QStringLiteral(" روز باقیمانده"));
        // With 0 days the tail with the number of days is left out altogether.
        QTest::newRow("0 days") << true << true << qint64(0) << false << QStringLiteral("اشتراک شما با موفقیت فعال شد");
        // Without a subscription the 12 days are ignored; that a payment page was opened is what
        // brings up this text.
        QTest::newRow("no subscription yet")
            << true << false << qint64(12) << true
            << shownText(QStringLiteral("پرداخت ثبت شد؛ وضعیت اشتراک هنوز بهروز نشده است. کمی بعد دوباره بررسی کنید"));
        // No payment page was opened in this run: nothing was paid that could be recorded.
        QTest::newRow("no subscription, no payment opened") << true << false << qint64(0) << false << QString();
        // A failed refresh decides first: the stored 30 days are not reported, since they may be
        // out of date.
        QTest::newRow("no answer") << false << true << qint64(30) << false
                                   << QStringLiteral("خطا در دریافت اطلاعات اشتراک");
    }
    void messages()
    {
        QFETCH(bool, arrived);
        QFETCH(bool, haveVip);
        QFETCH(qint64, days);
        QFETCH(bool, paymentOpened);
        QFETCH(QString, text);
        VipInfo vip;
        vip.haveVip = haveVip;
        vip.days = days;
        QCOMPARE(DeepLinkHandler::messageFor(arrived, vip, paymentOpened), text);
    }

    void execQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        // The quotes are put on even when nothing in the path needs them.
        QTest::newRow("plain") << "/opt/velmora/velmora"
                               << "\"/opt/velmora/velmora\"";
        QTest::newRow("spaces") << "/home/u/My Apps/velmora"
                                << "\"/home/u/My Apps/velmora\"";
        // Quoting escapes, then the string escape doubles every backslash.
        QTest::newRow("quote") << "/a\"b"
                               << "\"/a\\\\\"b\"";
        // Quoting puts one backslash before the dollar sign and before each backtick, and doubling
        // makes it two, so $HOME ends up behind two backslashes in the entry.
        QTest::newRow("dollar and backtick") << "/a$HOME`x`"
                                             << "\"/a\\\\$HOME\\\\`x\\\\`\"";
        // One backslash becomes two by quoting and four by the string escape.
        QTest::newRow("backslash") << "/a\\b"
                                   << "\"/a\\\\\\\\b\"";
        // A single percent sign starts a field code in an Exec line, so "%u" in a path would be
        // replaced by the link; doubled, it stands for itself.
        QTest::newRow("percent") << "/a%u"
                                 << "\"/a%%u\"";
        // The break becomes a backslash and an n, with one backslash and not two, so it must not
        // go through the doubling. Written raw it would end the Exec line in the middle of the
        // path.
        QTest::newRow("line break") << "/a\nb"
                                    << "\"/a\\nb\"";
    }
    void execQuoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(DeepLinkHandler::quotedExecArgument(path), exec);
    }

    void launchLinks_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");
        QTest::newRow("none") << QStringList{"velmora"} << "";
        QTest::newRow("the link") << QStringList{"velmora", "velmora://payment.verify"} << "velmora://payment.verify";
        // The link is looked for behind other arguments too, and is returned just as it was typed.
        QTest::newRow("after an option") << QStringList{"velmora", "--verbose", "velmora:payment.verify"}
                                         << "velmora:payment.verify";
        QTest::newRow("a path is no link") << QStringList{"velmora", "/tmp/x"} << "";
    }
    void launchLinks()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        QCOMPARE(DeepLink::launchLink(arguments), link);
    }

    void registersTheSchemeInAFreshHome()
    {
        stub(QStringLiteral("update-desktop-database"));
        stub(QStringLiteral("xdg-mime"));
        DeepLinkHandler handler({});
        QCoro::waitFor(handler.registerScheme());

        const QString folder = m_home + QStringLiteral("/.local/share/applications");
        // Comparing the whole log checks the order as well: the database is updated first, then
        // the default is set, each once.
        QCOMPARE(readAll(m_log),
                 QStringLiteral("update-desktop-database ") + folder
                     + QStringLiteral("\nxdg-mime default com.velmora.app.desktop x-scheme-handler/velmora\n"));
        const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        // The %u stands outside the quotes, because a field code inside a quoted argument isn't
        // expanded reliably.
        QCOMPARE(readAll(entryPath()), QStringLiteral("[Desktop Entry]\nName=Velmora\nExec=\"") + exe
                                           + QStringLiteral("\" %u\nType=Application\nTerminal=false\n"
                                                            "Categories=AudioVideo;Player;\n"
                                                            "MimeType=x-scheme-handler/velmora;\n"));
        QVERIFY(s_debugLines.isEmpty());

        // Every start writes it anew.
        QFile::remove(m_log);
        QFile stale(entryPath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("old");
        stale.close();
        QCoro::waitFor(handler.registerScheme());
        QVERIFY(readAll(entryPath()).startsWith(QStringLiteral("[Desktop Entry]\n")));
    }

    void anAppImageIsRegisteredByItsOwnPath()
    {
        // The space in the name shows that the path comes back unquoted here; quoting is a
        // separate step.
        const QString image = m_dir.filePath(QStringLiteral("Velmora x.AppImage"));
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("APPIMAGE", image.toUtf8());
        QCOMPARE(DeepLinkHandler::executablePath(), QFileInfo(image).canonicalFilePath());
        // The variable now names a file that doesn't exist, so the path falls back to the running
        // program.
        qputenv("APPIMAGE", m_dir.filePath(QStringLiteral("gone.AppImage")).toUtf8());
        QCOMPARE(DeepLinkHandler::executablePath(),
                 QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    }

    void noHomeWritesNothing()
    {
        // Both tools are present, so an empty log means they weren't called, not that they weren't
        // found.
        stub(QStringLiteral("update-desktop-database"));
        stub(QStringLiteral("xdg-mime"));
        qunsetenv("HOME");
        DeepLinkHandler handler({});
        QCoro::waitFor(handler.registerScheme());
        QVERIFY(!QFileInfo::exists(entryPath()));
        QVERIFY(!QFileInfo::exists(m_log));
        QVERIFY(s_debugLines.isEmpty());
    }

    void aMissingToolPrintsTheRegisterLine()
    {
        stub(QStringLiteral("update-desktop-database"));
        DeepLinkHandler handler({});
        // Set up before init(), so the signal can't be missed however early the registration ends.
        QSignalSpy finished(&handler, &DeepLinkHandler::registrationFinished);
        QCoro::waitFor(handler.init());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(s_debugLines.size(), 1);
        QVERIFY(s_debugLines.first().startsWith(QStringLiteral("DeepLink register error: xdg-mime")));
        // The entry is written before the tools run, and a tool's failure doesn't take it back.
        QVERIFY(QFileInfo::exists(entryPath()));

        // Links are still taken.
        TempDb::setIsLoggedIn(true);
        // markReady hasn't been called, so the link stays pending even though the user is signed
        // in, and can be checked here.
        handler.handleUri(QStringLiteral("velmora://payment.verify"));
        QVERIFY(handler.pendingPaymentVerify());
    }

    // A hanging tool is killed after the time-out; the start never waits for it.
    void aHangingToolDoesNotHoldUpTheStart()
    {
        // exec replaces the shell with sleep, so killing the tool's process ends the sleep too and
        // leaves no child behind. The full path is needed because PATH holds only the stubs.
        stub(QStringLiteral("update-desktop-database"), "exec /bin/sleep 60\n");
        stub(QStringLiteral("xdg-mime"));
        DeepLinkHandler handler({});
        handler.setCommandTimeout(300ms);
        QSignalSpy finished(&handler, &DeepLinkHandler::registrationFinished);
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(handler.init());
        QVERIFY(finished.isEmpty()); // init is done, the tool still runs
        // The 10 s allowed are well below the tool's 60 s, so the signal can only come in time if
        // the tool was cut off after its 300 ms.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(s_debugLines.size(), 1);
        QVERIFY(s_debugLines.first().startsWith(
            QStringLiteral("DeepLink register error: update-desktop-database did not finish in time")));
        // The stub for xdg-mime exists, so its absence from the log shows that the registration
        // stops at the first tool that fails.
        QVERIFY(!readAll(m_log).contains(QStringLiteral("xdg-mime")));
    }

    // Started by a link while the splash loads: reported once, after the main page shows.
    void aLaunchingLinkWaitsForTheMainPage()
    {
        ShownMessages shown;
        HeldRefresh refresh;
        refresh.release = true;
        TempDb::setIsLoggedIn(true);
        VipInfo vip;
        vip.haveVip = true;
        vip.days = 30;
        TempDb::setVipInfo(vip);
        DeepLinkHandler handler(refresh.call());
        handler.setLinkSource(QStringLiteral("velmora://payment.verify?order=7"), nullptr);
        QCoro::waitFor(handler.init());
        // Gives a refresh that starts too early the time to show up before the count is checked.
        QTest::qWait(50);
        QCOMPARE(refresh.calls, 0);
        QVERIFY(handler.pendingPaymentVerify());

        handler.markReady();
        QTRY_COMPARE(shown.texts.size(), 1);
        QCOMPARE(refresh.calls, 1);
        // The last argument is false because notePaymentOpened was never called; with an active
        // subscription the text is the same success message with 30 days.
        QCOMPARE(shown.texts.first(), DeepLinkHandler::messageFor(true, vip, false));
        // The first report used up the pending link, so being ready again has nothing left to act
        // on.
        handler.markReady();
        QTest::qWait(50);
        QCOMPARE(refresh.calls, 1);
        QCOMPARE(shown.texts.size(), 1);
    }

    // Signed out when it came: the sign-in reports it once, although the sign-in's change
    // and the sign-in page's markReady both try; the refresh is the service's /user/data.
    void aSignedOutLinkIsReportedOnceAfterSignIn()
    {
        ShownMessages shown;
        RepositoryFixture f;
        f.api->on("GET", QStringLiteral("/user/data"), FakeAnswer::result(fixture(QStringLiteral("user_data.json"))));
        UserRepository *user = f.user.get();
        // Holds a plain pointer into the fixture, which is declared before the handler and so is
        // destroyed after it.
        DeepLinkHandler handler([user] { return user->refreshUserData(); });
        QCoro::waitFor(handler.init());
        handler.markReady();
        handler.handleUri(QStringLiteral("velmora://payment/verify"));
        QTest::qWait(50);
        // The main page is ready, so being signed out is all that holds the link back.
        QVERIFY(f.api->requests().isEmpty());

        // The key is set before the sign-in flag, since the change of the flag can start the
        // refresh, whose request should find the key in place.
        TempDb::apiKey = QStringLiteral("key-1");
        TempDb::setIsLoggedIn(true);
        handler.markReady();
        QTRY_COMPARE(shown.texts.size(), 1);
        QTest::qWait(100);
        QCOMPARE(shown.texts.size(), 1);
        QCOMPARE(f.api->requestsTo(QStringLiteral("/user/data")).size(), 1);
        QCOMPARE(f.api->requests().size(), 1);
        // The test stores no VipInfo itself, so the 24 days come from the service's answer: the
        // message is built after the refresh has stored its data.
        QCOMPARE(shown.texts.first(),
                 QStringLiteral("اشتراک شما با موفقیت فعال شد · 24") + shownText(QStringLiteral(" روز باقیمانده")));
    }

    void aFailedRefreshIsReported()
    {
        ShownMessages shown;
        RepositoryFixture f;
        f.api->on("GET", QStringLiteral("/user/data"), FakeAnswer::text(500, "down"));
        UserRepository *user = f.user.get();
        TempDb::setIsLoggedIn(true);
        DeepLinkHandler handler([user] { return user->refreshUserData(); });
        handler.markReady();
        handler.handleUri(QStringLiteral("velmora://payment.verify"));
        // Compares the whole list, so the failure has to be reported exactly once.
        QTRY_COMPARE(shown.texts, QStringList{QStringLiteral("خطا در دریافت اطلاعات اشتراک")});
        // A failed refresh uses up the link as well; it isn't kept for another try.
        QVERIFY(!handler.pendingPaymentVerify());
    }

    // A link that comes during a refresh is acted on when that refresh ends.
    void aLinkDuringARefreshIsNotLost()
    {
        ShownMessages shown;
        HeldRefresh refresh;
        TempDb::setIsLoggedIn(true);
        DeepLinkHandler handler(refresh.call());
        // No subscription is set here, and without an opened payment messageFor gives an empty
        // text. This call makes each refresh end in a message that can be counted.
        handler.notePaymentOpened();
        handler.markReady();
        handler.handleUri(QStringLiteral("velmora://payment.verify"));
        // Waits until the first refresh is really under way, so that the next links arrive in the
        // middle of it.
        QTRY_VERIFY(handler.processing());
        handler.handleUri(QStringLiteral("velmora://payment.verify"));
        handler.handleUri(QStringLiteral("velmora://other"));
        // The second payment link is remembered and doesn't start a refresh beside the running
        // one.
        QCOMPARE(refresh.calls, 1);
        refresh.release = true;
        // One message for each payment link. The refresh for the second link ends at once, because
        // release stays true.
        QTRY_COMPARE(shown.texts.size(), 2);
        QCOMPARE(refresh.calls, 2);
        QTest::qWait(50);
        QCOMPARE(refresh.calls, 2);
        QVERIFY(!handler.processing());
    }

    void otherLinksChangeNothing()
    {
        HeldRefresh refresh;
        refresh.release = true;
        // Signed in and ready, so nothing but the links themselves can be the reason that no
        // refresh starts.
        TempDb::setIsLoggedIn(true);
        DeepLinkHandler handler(refresh.call());
        handler.markReady();
        handler.handleUri(QStringLiteral("velmora://post/12"));
        handler.handleUri(QStringLiteral("https://payment.verify"));
        QTest::qWait(30);
        QCOMPARE(refresh.calls, 0);
        QVERIFY(!handler.pendingPaymentVerify());
    }

    // A second start hands its link over the one-instance channel.
    void laterLinksComeThroughTheOneInstanceChannel()
    {
        const QString path = m_dir.filePath(QStringLiteral("links.sock"));
        SingleInstance running(path);
        // The first claim on the path succeeds and makes this instance the running one; it has no
        // link to pass on.
        QVERIFY(running.claim(QString()));
        HeldRefresh refresh;
        refresh.release = true;
        TempDb::setIsLoggedIn(true);
        DeepLinkHandler handler(refresh.call());
        handler.setLinkSource(QString(), &running);
        QCoro::waitFor(handler.init());
        handler.markReady();

        SingleInstance second(path);
        // false means that the path is already claimed; the link given here goes to the running
        // instance.
        QVERIFY(!second.claim(QStringLiteral("velmora://payment.verify")));
        // Both instances live in this one process, so the link only arrives while the event loop
        // runs, which this wait sees to.
        QTRY_COMPARE(refresh.calls, 1);
    }
};

// Uses a QCoreApplication, so the tests run without a display but still have the event loop that
// the coroutines, timers and queued calls need.
QTEST_GUILESS_MAIN(TestDeepLinkHandler)
#include "test_deep_link_handler.moc"
