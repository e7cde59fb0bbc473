// The sign-in page over a controller whose calls the test answers: the loading dialog per
// busy period, leaving after a sign-in, the devices dialog and the repeated way in, the
// one-time code form, registration, the forgot-password dialog and the column widths.
#include "screen/main/shell_scene.h"

#include "config/google_auth_config.h"
#include "core/widgets/snackbar_service.h"
#include "platform/google_sign_in.h"
#include "screen/auth/auth_forms.h"
#include "screen/auth/bloc/auth_bloc.h"
#include "screen/auth/google_login.h"
#include "support/fake_browser.h"
#include "support/screenshots.h"
#include "utils/deep_link_handler.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QOAuth2AuthorizationCodeFlow>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QtQml/qqmlextensionplugin.h>

// Names the plugin so that the linker keeps its registration code; in a static build the engine
// would otherwise not find the QML module.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// Sends one key click per character to whatever item has the focus, so the caller sets the focus
// first. toLatin1() gives 0 for a character outside Latin-1, so Persian text cannot be typed this
// way.
void typeKeys(QWindow *window, const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Holds scripted answers back so that a test can look at the page while a call is in flight. A
// test shuts it by setting the flag; opening it goes through release(), because a waiting answer
// wakes on the signal and not on the flag.
class Gate : public QObject
{
    Q_OBJECT
public:
    bool open = true;
    void release()
    {
        // Set before the signal: code resumed by it may start another call at once, and that call
        // must find the gate open or it would wait for a second release.
        open = true;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

// Records every call as "name arg arg"; answers with the next scripted result of its name
// (success by default), after the gate opens.
struct Script
{
    QStringList calls;
    QStringList trail; // the calls and "drop" for each time a pending key is forgotten
    // A missing or empty queue means success. With two messages under "login" the first two
    // sign-ins fail and a third succeeds.
    QHash<QString, QStringList> failures; // name -> messages, used in turn
    QList<Device> devices;
    // Shared by all calls, so one release answers every call waiting at that moment.
    Gate gate;

    // Records the call now; the answer waits for the gate. The coroutine takes only a named
    // pointer (GCC 12 mishandles temporaries bound to coroutine parameters here).
    template<class T> QCoro::Task<DataState<T>> answer(const char *name, const QStringList &args, const T &value)
    {
        // Empty arguments still add their separator, so a call whose last three arguments are
        // empty ends in three spaces.
        calls.append((QStringList{QLatin1String(name)} + args).join(QLatin1Char(' ')));
        trail.append(calls.last());
        // operator[] creates an empty queue for a name no test has scripted, which then reads as
        // success.
        QStringList &queue = failures[QLatin1String(name)];
        // The outcome is fixed here, at the time of the call, so messages are used in call order
        // whenever the gate opens. The shared pointer keeps it alive while the coroutine is
        // suspended.
        auto result = std::make_shared<std::optional<DataState<T>>>();
        if (queue.isEmpty())
            result->emplace(DataSuccess<T>(value));
        else
            result->emplace(DataError<T>(queue.takeFirst()));
        return deliver(result);
    }
    template<class T> QCoro::Task<DataState<T>> deliver(std::shared_ptr<std::optional<DataState<T>>> result)
    {
        // With the gate open nothing suspends, and the task is already finished when the caller
        // receives it. With it shut, the coroutine sleeps until the signal and does not look at
        // the flag again.
        if (!gate.open)
            co_await qCoro(&gate, &Gate::opened);
        co_return **result;
    }

    // Builds the set of functions the bloc calls in place of a real service. Each one captures
    // this, so the Script has to outlive any bloc made from it.
    AuthCalls calls_()
    {
        AuthCalls c;
        c.loginWithUsername = [this](QString u, QString p) { return answer<AuthResponse>("login", {u, p}, {}); };
        c.loginWithToken = [this](QString t) { return answer<AuthResponse>("token", {t}, {}); };
        c.loginWithGoogle = [this](QString t) { return answer<AuthResponse>("google", {t}, {}); };
        c.sendOtp = [this](QString p) { return answer<NoData>("sendOtp", {p}, {}); };
        c.verifyOtp = [this](QString p, QString code) { return answer<AuthResponse>("verifyOtp", {p, code}, {}); };
        c.register_ = [this](QString e, QString u, QString p, QString r, QString ph) {
            return answer<QString>("register", {e, u, p, r, ph}, QString());
        };
        c.sendResetPasswordEmail = [this](QString e) { return answer<NoData>("forgot", {e}, {}); };
        c.getDevices = [this] { return answer<QList<Device>>("devices", {}, devices); };
        c.deleteDevice = [this](qint64 i) { return answer<NoData>("deleteDevice", {QString::number(i)}, {}); };
        // Goes to the trail alone, so tests that compare calls need not know how often a key is
        // dropped.
        c.abandonPendingLogin = [this] { trail.append(QStringLiteral("drop")); };
        return c;
    }
};

} // namespace

// The tests that need the page start with open(), which gives them a fresh script and scene; the
// table tests call AuthForms directly and build no window.
class TestAuthScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<Script> script;
    // Declared after the script and therefore destroyed before it, the same order that cleanup()
    // follows.
    std::unique_ptr<ShellScene> scene;

    // Starts a window of the given size on the sign-in page. The script is made before the scene
    // because the bloc factory reads it. Changes a test makes to the script afterwards still
    // count, since the calls look at it when they run.
    void open(QSize size = QSize(1280, 720))
    {
        script = std::make_unique<Script>();
        scene = std::make_unique<ShellScene>(
            [this](Locator &registry) {
                registry.makeAuthBloc = [this] { return std::make_unique<AuthBloc>(script->calls_()); };
            },
            size);
        // A page of its own, outside the shell.
        scene->router().go(QStringLiteral("/auth"));
        // The page is looked up again until it exists, as navigation need not have built it when
        // go() returns.
        QTRY_VERIFY(page());
        // The navigator has to be idle before a test sends input or measures positions.
        QTRY_VERIFY(!scene->item("rootNavigator")->property("busy").toBool());
    }
    QQuickItem *page() { return scene->item("authScreen"); }
    // Searches inside the page alone; the tests look for the parts of dialogs from the window's
    // content item instead.
    QQuickItem *item(const char *name) { return find(page(), QString::fromLatin1(name)); }
    // Fails on a missing or hidden item but lets a disabled one through, which the one-time code
    // test uses to show that a tap on an inert button does nothing.
    void click(const char *name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target && target->isVisible(), name);
        QuickItems::click(&scene->view, target);
    }
    // Gives the field the focus directly, without a click, and does not clear what it already
    // holds.
    void type(const char *field, const QString &text)
    {
        QQuickItem *target = item(field);
        QVERIFY2(target, field);
        target->forceActiveFocus();
        typeKeys(&scene->view, text);
    }
    QString snackbar() { return SnackbarService::instance()->currentText(); }

private slots:
    // Runs before each test function and each data row, so no session carries over from the one
    // before.
    void init() { resetSession(); }
    void cleanup()
    {
        // The scene goes first: its bloc holds functions that point into the script.
        scene.reset();
        script.reset();
    }

    void loadingDialogOncePerBusyPeriod()
    {
        open();
        // Shut after open(), so that only the sign-ins below are held.
        script->gate.open = false;
        // One message per submit. With a single one the second sign-in would succeed and leave the
        // page.
        script->failures["login"] = QStringList{"رمز عبور اشتباه است", "رمز عبور اشتباه است"};
        type("loginUsernameField", QStringLiteral("sara"));
        type("loginPasswordField", QStringLiteral("pw"));
        QVERIFY(!item("loginPasswordField")->property("text").toString().isEmpty());
        // Called directly and twice in a row, so the second submit arrives while the first is
        // still waiting. Both must reach the service, yet one dialog stands for the whole busy
        // period.
        page()->metaObject()->invokeMethod(page(), "_submitLogin");
        page()->metaObject()->invokeMethod(page(), "_submitLogin");
        QTRY_COMPARE(livePopups(&scene->view, QStringLiteral("loadingDialog")), 1);
        QCOMPARE(script->calls, (QStringList{"login sara pw", "login sara pw"}));
        script->gate.release();
        QTRY_COMPARE(livePopups(&scene->view, QStringLiteral("loadingDialog")), 0);
        QTRY_COMPARE(snackbar(), QStringLiteral("رمز عبور اشتباه است"));
    }

    void signedInGoesHome()
    {
        open();
        type("loginUsernameField", QStringLiteral("sara"));
        type("loginPasswordField", QStringLiteral("pw"));
        // The password field still has the focus from typing, so this checks that Return submits
        // the form without the button.
        QTest::keyClick(&scene->view, Qt::Key_Return);
        QTRY_COMPARE(scene->router().location(), QStringLiteral("/main"));
        QVERIFY(DeepLinkHandler::instance().uiReady());
        QCOMPARE(script->calls, QStringList{"login sara pw"});
        QTRY_COMPARE(livePopups(&scene->view, QStringLiteral("loadingDialog")), 0);
    }

    // At the device limit the dialog offers the devices; signing all out repeats the way
    // the user came, with what the form still holds.
    void deviceLimitRepeatsTheWayIn()
    {
        open();
        // A single refusal: the sign-in repeated after the removal finds an empty queue and
        // succeeds.
        script->failures["login"] = QStringList{AuthBloc::deviceLimitMessage()};
        script->devices = {Device{QStringLiteral("Galaxy"), QStringLiteral("android"), false}};
        type("loginUsernameField", QStringLiteral("sara"));
        type("loginPasswordField", QStringLiteral("pw"));
        click("loginButton");
        QTRY_COMPARE(livePopups(&scene->view, QStringLiteral("devicesAlert")), 1);
        QCOMPARE(livePopups(&scene->view, QStringLiteral("loadingDialog")), 0);
        QQuickItem *all = nullptr;
        // The assignment sits inside the retried condition, so the search is repeated until the
        // dialog's content exists.
        QTRY_VERIFY((all = find(scene->view.contentItem(), QStringLiteral("devicesAlertAll"))));
        QuickItems::click(&scene->view, all);
        QTRY_COMPARE(scene->router().location(), QStringLiteral("/main"));
        // Signing all devices out is one removal with the id -1, followed by the same user name
        // and password as the first time.
        QCOMPARE(script->calls, (QStringList{"login sara pw", "devices", "deleteDevice -1", "login sara pw"}));
    }

    // Leaving the devices dialog without a choice ends the recovery at once; a choice keeps
    // the key for the removal and drops it only once the removal has answered.
    void leavingTheDevicesDialog_data()
    {
        QTest::addColumn<QString>("how");
        // Compared exactly, so the order and the number of drops both count. In the device row the
        // removal must come before the first drop, and the repeated sign-in comes last.
        QTest::addColumn<QStringList>("after"); // the trail after the device list
        QTest::newRow("a tap outside") << "outside" << QStringList{"drop"};
        QTest::newRow("a device chosen") << "device" << QStringList{"deleteDevice 0", "drop", "drop", "login sara pw"};
    }
    void leavingTheDevicesDialog()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, after);
        open();
        // The repeated sign-in is refused, so the page stays.
        script->failures["login"] = QStringList{AuthBloc::deviceLimitMessage(), QStringLiteral("no")};
        script->devices = {Device{QStringLiteral("Galaxy"), QStringLiteral("android"), false}};
        type("loginUsernameField", QStringLiteral("sara"));
        type("loginPasswordField", QStringLiteral("pw"));
        click("loginButton");
        QTRY_COMPARE(livePopups(&scene->view, QStringLiteral("devicesAlert")), 1);
        QObject *dialog = nullptr;
        // A popup is a QObject but not a QQuickItem, so it is found among the object children by
        // class and name.
        for (QObject *object : scene->view.contentItem()->findChildren<QObject *>())
            if (object->inherits("QQuickPopup") && object->objectName() == QLatin1String("devicesAlert"))
                dialog = object;
        QVERIFY(dialog);
        // The property turns true once the enter transition has ended; the tap must meet a dialog
        // that is fully open.
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Removes the sign-in and the device list from the trail, so that the expected list starts
        // at the user's choice.
        script->trail.clear();
        if (how == "outside") {
            // The pointer goes from the middle of the 1280x720 window to a corner point outside
            // the dialog, and the click follows there.
            QTest::mouseMove(&scene->view, QPoint(640, 360));
            QTest::mouseMove(&scene->view, QPoint(30, 30));
            QTest::mouseClick(&scene->view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
        } else {
            QQuickItem *row = nullptr;
            // value(0) is null for an empty list, so the check repeats until a row is shown.
            QTRY_VERIFY((row = findShown(scene->view.contentItem(), QStringLiteral("deviceListTile")).value(0)));
            QuickItems::click(&scene->view, row);
        }
        QTRY_COMPARE(livePopups(&scene->view, QStringLiteral("devicesAlert")), 0);
        QTRY_COMPARE(script->trail, after);
        // The comparison above passes the moment the trail matches; a surplus drop or call that
        // arrives a little later is caught by comparing again.
        QTest::qWait(100);
        QCOMPARE(script->trail, after);
    }

    // The token endpoint refuses the code (an expired or reused one): the failure shows at
    // once instead of at the sign-in's time-out, the button takes a new tap, the browser's
    // page says it failed, and nothing goes to the service.
    void aRefusedGoogleCodeEndsAtOnce()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Added to a copy of the default configuration, so the usual authorities stay. It has to
        // be in place before the first request, or the TLS handshake with the test server would
        // fail.
        tls.addCaCertificate(FakeService::testCertificate(QStringLiteral("ca")));
        QSslConfiguration::setDefaultConfiguration(tls);
        FakeService google(FakeService::Mode::Https);
        google.setIdentity(FakeService::testCertificate(QStringLiteral("signed")),
                           FakeService::testKey(QStringLiteral("signed")));
        QVERIFY(google.start());
        // Answers every code exchange with invalid_grant, the OAuth error for a code that is
        // expired or already used.
        google.on("POST", "/token",
                  FakeAnswer::json(400, QByteArray(R"({"error":"invalid_grant","error_description":"Bad Request"})")));
        QOAuth2AuthorizationCodeFlow flow;
        flow.setAuthorizationUrl(QUrl(google.origin() + QStringLiteral("/auth")));
        flow.setAccessTokenUrl(QUrl(google.origin() + QStringLiteral("/token")));
        flow.setClientIdentifier(QStringLiteral("client-1.apps.example"));
        flow.setScope(GoogleAuthConfig::scopes().join(QLatin1Char(' ')));
        FakeBrowser browser;
        // Sends http addresses opened through QDesktopServices to the fake browser's open slot
        // instead of to the system's browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        // Removes the handler on every way out, a failed check included, and before the browser it
        // points to is destroyed.
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
        quint16 port = 0;
        {
            // Listening on port 0 lets the system pick a free port. The probe closes at the end of
            // the block, which frees the number for the sign-in client.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        GoogleSignIn client(&flow, port, GoogleAuthConfig::timeout);

        open();
        auto *login = page()->findChild<GoogleLogin *>(QStringLiteral("googleLogin"));
        QVERIFY(login);
        // The page's own button now drives the client built above, so the test covers the path
        // from the tap to the failure text.
        login->setSignIn([&client] { return client.signIn(); }, [&client] { client.signOut(); });
        QQuickItem *button = findShown(page(), QStringLiteral("googleButton")).value(0);
        QVERIFY(button);
        QElapsedTimer clock;
        clock.start();
        QuickItems::click(&scene->view, button);
        // Checked without waiting: the tap itself has to mark the sign-in as busy.
        QVERIFY(login->busy());
        // Waits far longer than the limit checked next, so a slow failure is reported with its
        // measured time and not just as a time-out.
        QTRY_COMPARE_WITH_TIMEOUT(snackbar(), GoogleLogin::failureText(), 20000);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QStringLiteral("shown after %1 ms").arg(clock.elapsed())));
        QVERIFY(!login->busy());
        QCOMPARE(google.requestsTo(QStringLiteral("/token")).size(), 1);
        // The browser receives its page separately from the snackbar, so this has to be waited
        // for.
        QTRY_VERIFY2(QString::fromUtf8(browser.callbackBody).contains(GoogleSignIn::failedPageText()),
                     browser.callbackBody.constData());
        QVERIFY(!QString::fromUtf8(browser.callbackBody).contains(GoogleSignIn::signedInPageText()));
        QCOMPARE(livePopups(&scene->view, QStringLiteral("loadingDialog")), 0);

        // Free again: the next tap opens the browser for a new sign-in, which ends the same way.
        QuickItems::click(&scene->view, button);
        QTRY_COMPARE(browser.opened.size(), 2);
        QTRY_COMPARE(google.requestsTo(QStringLiteral("/token")).size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!login->busy(), 5000);
        // A code that got through would have left a "google" entry here, so an empty list shows
        // that neither attempt went that far.
        QVERIFY(script->calls.isEmpty());
    }

    void oneTimeCode()
    {
        open();
        click("otpMethodChip");
        type("loginPhoneField", QStringLiteral("09123456789"));
        click("sendOtpButton");
        QTRY_VERIFY(item("otpBoxes")->isVisible());
        QCOMPARE(script->calls, QStringList{"sendOtp 09123456789"});
        // The countdown starts at 120 seconds and is read before its first tick, hence the full
        // two minutes.
        QCOMPARE(item("resendButton")->property("text").toString(), QStringLiteral("ارسال دوباره کد (02:00)"));
        QVERIFY(!item("resendButton")->isEnabled());
        // Counting down: the send button is inert.
        click("sendOtpButton");
        // Still the one call from before: the click landed but sent no second code.
        QCOMPARE(script->calls.size(), 1);

        // The number edited after sending: the code still goes with the number it went to.
        item("loginPhoneField")->setProperty("text", QStringLiteral("09999999999"));
        // Keeps the verification unanswered, so that the boxes can be edited while it is loading.
        script->gate.open = false;
        item("otpBox0")->forceActiveFocus();
        // Each digit moves the focus on: five digits fill boxes 0 to 4 and leave the focus in box
        // 5, with nothing sent yet.
        typeKeys(&scene->view, QStringLiteral("12345"));
        QVERIFY(item("otpBox5")->hasActiveFocus());
        QCOMPARE(script->calls.size(), 1);
        typeKeys(&scene->view, QStringLiteral("6"));
        QTRY_COMPARE(script->calls.size(), 2);
        // The code goes with 09123456789, not with the 09999999999 now standing in the field.
        QCOMPARE(script->calls.last(), QStringLiteral("verifyOtp 09123456789 123456"));
        // While loading, a change that completes the boxes verifies nothing.
        QTest::keyClick(&scene->view, Qt::Key_Backspace);
        // The boxes are full again with 123457. The short wait that follows gives a wrong second
        // verification time to show up.
        typeKeys(&scene->view, QStringLiteral("7"));
        QTest::qWait(50);
        QCOMPARE(script->calls.size(), 2);
        script->gate.release();
        QTRY_COMPARE(scene->router().location(), QStringLiteral("/main"));
    }

    void codeBoxesFocusAndFilter()
    {
        open();
        click("otpMethodChip");
        type("loginPhoneField", QStringLiteral("09123456789"));
        click("sendOtpButton");
        QTRY_VERIFY(item("otpBoxes")->isVisible());
        item("otpBox0")->forceActiveFocus();
        // The 1 fills the first box and moves the focus on, the x is dropped without moving it,
        // and so the 2 lands in the second box.
        typeKeys(&scene->view, QStringLiteral("1x2"));
        QCOMPARE(item("otpBox0")->property("text").toString(), QStringLiteral("1"));
        QCOMPARE(item("otpBox1")->property("text").toString(), QStringLiteral("2"));
        typeKeys(&scene->view, QStringLiteral("3"));
        QVERIFY(item("otpBox3")->hasActiveFocus());
        // Deleting the third box's digit moves back to the second box.
        item("otpBox2")->forceActiveFocus();
        // Puts the cursor behind the digit; with the cursor in front, Backspace would have nothing
        // to delete.
        QTest::keyClick(&scene->view, Qt::Key_End);
        QTest::keyClick(&scene->view, Qt::Key_Backspace);
        QCOMPARE(item("otpBox2")->property("text").toString(), QString());
        QVERIFY(item("otpBox1")->hasActiveFocus());
        // A backspace in an empty first box moves nothing.
        item("otpBox0")->setProperty("text", QString());
        item("otpBox0")->forceActiveFocus();
        QTest::keyClick(&scene->view, Qt::Key_Backspace);
        QVERIFY(item("otpBox0")->hasActiveFocus());
    }

    // Each row gives the box's text before the edit, the text after it, and what the box must
    // keep.
    void otpBoxFilter_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digit") << ""
                               << "7"
                               << "7";
        QTest::newRow("letter") << ""
                                << "a"
                                << "";
        // The first digit wins: "a1b2" loses its letters and the 2, leaving "1".
        QTest::newRow("paste into empty") << ""
                                          << "a1b2"
                                          << "1";
        // When the new text still begins with the old digit, the addition is dropped: "39" after
        // "3" stays "3".
        QTest::newRow("paste behind a digit") << "3"
                                              << "39"
                                              << "3";
        // A replaced digit is not an addition, so "5" after "3" is accepted.
        QTest::newRow("overtyped") << "3"
                                   << "5"
                                   << "5";
        QTest::newRow("deleted") << "3"
                                 << ""
                                 << "";
        // Only ASCII digits count here; a Persian five is dropped like a letter.
        QTest::newRow("Persian digit") << ""
                                       << "۵"
                                       << "";
    }
    void otpBoxFilter()
    {
        QFETCH(QString, previous);
        QFETCH(QString, edited);
        QFETCH(QString, kept);
        QCOMPARE(AuthForms::otpBoxText(previous, edited), kept);
    }

    // Minutes and seconds have two digits each: 119 is one minute and 59 seconds, so 01:59. At 0
    // the time disappears from the label altogether.
    void resendLabels_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("120") << 120 << "ارسال دوباره کد (02:00)";
        QTest::newRow("119") << 119 << "ارسال دوباره کد (01:59)";
        QTest::newRow("1") << 1 << "ارسال دوباره کد (00:01)";
        QTest::newRow("0") << 0 << "ارسال دوباره کد";
    }
    void resendLabels()
    {
        QFETCH(int, seconds);
        QFETCH(QString, label);
        QCOMPARE(AuthForms::resendLabel(seconds), label);
    }

    // The rows fit the window less 120, capped at 720 for login and 420 for signup and never below
    // 0: 700 gives 580, 900 would give 780 and is cut to 720, and 100 would give -20 and becomes
    // 0.
    void columnWidths_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("login");
        QTest::addColumn<int>("width");
        QTest::newRow("login 900") << 900 << true << 720;
        QTest::newRow("login 700") << 700 << true << 580;
        QTest::newRow("signup 900") << 900 << false << 420;
        QTest::newRow("signup 500") << 500 << false << 380;
        QTest::newRow("tiny") << 100 << true << 0;
    }
    void columnWidths()
    {
        QFETCH(int, window);
        QFETCH(bool, login);
        QFETCH(int, width);
        QCOMPARE(AuthForms::columnWidth(window, login), width);
    }

    // The brand header and the tab pills share the column's centre on both tabs; the QR
    // panel stands beside the login panel where both fit and under it where they do not.
    void layoutByWidth_data()
    {
        // The QR panel and the gap take 280 + 22 = 302. A 700 window has a 580 column, which
        // leaves 278 for the login panel; a 500 window has a 380 column, which would leave 78, so
        // the panels stack.
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("beside");
        QTest::newRow("1920") << 1920 << true;
        QTest::newRow("1280") << 1280 << true;
        QTest::newRow("700") << 700 << true;
        QTest::newRow("500") << 500 << false;
    }
    void layoutByWidth()
    {
        QFETCH(int, window);
        QFETCH(bool, beside);
        open(QSize(window, 720));
        // These items have different parents, so positions are compared in scene coordinates.
        const auto centre = [](QQuickItem *it) { return it->mapToScene(QPointF(it->width() / 2, 0)).x(); };
        const auto left = [](QQuickItem *it) { return it->mapToScene(QPointF()).x(); };
        const auto top = [](QQuickItem *it) { return it->mapToScene(QPointF()).y(); };
        QQuickItem *column = item("authColumn");
        // Login comes last because the panels measured after the loop belong to that tab.
        for (const char *tab : {"signupTabPill", "loginTabPill"}) {
            click(tab);
            // The name is wrapped in a QByteArray to compare its text; two char pointers would
            // compare addresses.
            QTRY_COMPARE(column->width(), qreal(AuthForms::columnWidth(window, QByteArray(tab) == "loginTabPill")));
            QTest::qWait(50);
            for (const char *name : {"brandLogo", "brandTitle", "brandSlogan"}) {
                QQuickItem *part = item(name);
                QVERIFY2(qAbs(centre(part) - centre(column)) < 2, name);
            }
            // The parent holds both pills, so its centre is that of the pair.
            QVERIFY(qAbs(centre(item("loginTabPill")->parentItem()) - centre(column)) < 2);
        }
        // 400 at most: a 720 column gives 400, while the 380 column of the narrowest window gives
        // 380.
        QCOMPARE(item("brandLogo")->width(), qMin(400.0, column->width()));

        QQuickItem *login = item("loginPanel");
        QQuickItem *qr = item("qrPanel");
        QTRY_COMPARE(qr->width(), 280.0);
        if (beside) {
            QCOMPARE(top(qr), top(login));
            // The QR panel stands on the left, its right edge 22 before the login panel.
            QTRY_VERIFY(qAbs(left(qr) + qr->width() + 22 - left(login)) < 1);
        } else {
            QVERIFY(top(qr) >= top(login) + login->height() + 22 - 1);
            QVERIFY(qAbs(centre(qr) - centre(column)) < 2);
            QCOMPARE(login->width(), column->width());
        }
        // Neither reaches past the column, and the two method chips do not overlap.
        QVERIFY(left(qr) >= left(column) - 1 && left(qr) + qr->width() <= left(column) + column->width() + 1);
        QQuickItem *password = item("passwordMethodChip");
        QQuickItem *otp = item("otpMethodChip");
        // The chips run from right to left: the one-time code chip ends where the password chip
        // begins, or before it.
        QVERIFY(left(otp) + otp->width() <= left(password) + 1);
        for (QQuickItem *chip : {password, otp}) {
            // The implicit width is what the label would need in full; more than the chip's width
            // would mean cut text.
            QQuickItem *label = chip->property("contentItem").value<QQuickItem *>();
            QVERIFY(label->property("implicitWidth").toReal() <= chip->width());
        }
        Screenshots::save(scene->view.grabWindow(), QStringLiteral("auth_%1").arg(window));
    }

    void registration()
    {
        open(QSize(900, 720));
        QCOMPARE(item("authColumn")->width(), 720.0);
        click("signupTabPill");
        QTRY_COMPARE(item("authColumn")->width(), 420.0);
        QVERIFY(!item("qrPanel")->isVisible());
        type("signupUsernameField", QStringLiteral("sara"));
        type("signupEmailField", QStringLiteral("a@b.co"));
        // The user name and email alone do not enable the button; the terms have to be ticked, and
        // the second click below takes the tick away again.
        QVERIFY(!item("registerButton")->isEnabled());
        click("termsRow");
        QVERIFY(item("registerButton")->isEnabled());
        click("termsRow");
        QVERIFY(!item("registerButton")->isEnabled());
        // What was typed survives a visit to the login tab.
        click("loginTabPill");
        click("signupTabPill");
        QCOMPARE(item("signupUsernameField")->property("text").toString(), QStringLiteral("sara"));
        // The terms were left unticked above, so this click ticks them.
        click("termsRow");
        click("registerButton");
        QTRY_COMPARE(scene->router().location(), QStringLiteral("/main"));
        // The email comes before the user name, and the three trailing spaces stand for the
        // password, its repeat and the phone number, all left empty.
        QCOMPARE(script->calls, QStringList{"register a@b.co sara   "});
    }

    // The registration form's last line reads as one: "ورود" stands on the line of the text it
    // continues; the QR panel's copy icon sits inside its tile like the page's other icons.
    void inlineLinkAndCopyIcon_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void inlineLinkAndCopyIcon()
    {
        QFETCH(QSize, size);
        open(size);
        QQuickItem *qr = item("qrPanel");
        // Filled in directly, so that the panel has a code to copy without any service behind it.
        qr->setProperty("qrData", QStringLiteral("https://velmora.example/tv/AB12"));
        qr->setProperty("loginCode", QStringLiteral("AB12"));
        if (!item("qrExpanded")->isVisible())
            click("qrCollapsed");
        // The button may not exist yet, so its presence is tested before its visibility on every
        // try.
        QTRY_VERIFY(item("qrCopyButton") && item("qrCopyButton")->isVisible());
        QQuickItem *copy = item("qrCopyButton");
        // Two moves, one beside the button and one onto it, so that the pointer really enters it
        // and the hover look is what gets measured.
        QTest::mouseMove(&scene->view, centreOf(copy) + QPoint(40, 30));
        QTest::mouseMove(&scene->view, centreOf(copy));
        // Layouts place their children in the polish step; measuring before it could read old
        // positions.
        QQuickTest::qWaitForPolish(&scene->view);
        QQuickItem *icon = copy->property("contentItem").value<QQuickItem *>();
        const QRectF tile = copy->mapRectToScene(QRectF(0, 0, copy->width(), copy->height()));
        const QRectF drawn = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height()));
        QCOMPARE(tile.size(), QSizeF(34, 34));
        QVERIFY2(drawn.width() <= 20 && drawn.height() <= 20,
                 qPrintable(QStringLiteral("%1x%2").arg(drawn.width()).arg(drawn.height())));
        QVERIFY(qAbs(drawn.center().x() - tile.center().x()) < 0.5
                && qAbs(drawn.center().y() - tile.center().y()) < 0.5);
        Screenshots::save(scene->view.grabWindow(), QStringLiteral("auth_qr_copy_%1").arg(size.width()));

        click("signupTabPill");
        QQuickItem *link = item("toLoginButton");
        QTRY_VERIFY(link->isVisible());
        // The first child beside the link is the text it continues. The check below makes sure the
        // link is not compared with itself.
        QQuickItem *line = link->parentItem()->childItems().value(0);
        QVERIFY(line && line != link);
        QQuickTest::qWaitForPolish(&scene->view);
        QQuickItem *linkText = link->property("contentItem").value<QQuickItem *>();
        // Baselines are compared, not tops, because the link's text and the line may differ in
        // height. The offset counts from the item's own top, so it is mapped to the scene first.
        const qreal lineBase = line->mapToScene(QPointF(0, line->baselineOffset())).y();
        const qreal linkBase = linkText->mapToScene(QPointF(0, linkText->baselineOffset())).y();
        QVERIFY2(qAbs(lineBase - linkBase) < 0.5, qPrintable(QStringLiteral("%1 vs %2").arg(lineBase).arg(linkBase)));
        // Wheeled down, the pointer at the page's edge, until the line is in the window.
        const QPoint edge(20, size.height() / 2);
        QTest::mouseMove(&scene->view, edge);
        // Stops once the link's bottom is at least 8 above the window's lower edge, which is 712
        // in a 720 window. The 40 steps bound the loop if the page does not scroll.
        for (int step = 0; step < 40 && link->mapToScene(QPointF(0, link->height())).y() > size.height() - 8; ++step) {
            wheel(&scene->view, edge, -1);
            QTest::qWait(40);
        }
        // Lets the scrolling come to rest, so that the picture and the click below find the link
        // where it stays.
        QTest::qWait(200);
        Screenshots::save(scene->view.grabWindow(), QStringLiteral("auth_signup_line_%1").arg(size.width()));
        QTest::mouseMove(&scene->view, centreOf(link));
        click("toLoginButton");
        QTRY_VERIFY(item("loginPanel")->isVisible());
    }

    // Opens the dialog three times: cancelled, sent empty, and sent with an address. Each round
    // searches for its controls anew, and the first two wait for the popup to close before the
    // next click on the page.
    void forgotPasswordDialog()
    {
        open();
        click("forgotPasswordButton");
        QQuickItem *cancel = nullptr;
        QTRY_VERIFY((cancel = find(scene->view.contentItem(), QStringLiteral("forgotCancelButton"))));
        QTRY_VERIFY(cancel->isVisible());
        QuickItems::click(&scene->view, cancel);
        QTRY_COMPARE(openPopups(&scene->view), 0);

        click("forgotPasswordButton");
        QQuickItem *send = nullptr;
        QTRY_VERIFY((send = find(scene->view.contentItem(), QStringLiteral("forgotSendButton"))) && send->isVisible());
        QuickItems::click(&scene->view, send); // empty: nothing sent
        QTRY_COMPARE(openPopups(&scene->view), 0);
        QVERIFY(script->calls.isEmpty());

        click("forgotPasswordButton");
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = find(scene->view.contentItem(), QStringLiteral("forgotEmailField")))
                    && field->isVisible());
        field->forceActiveFocus();
        typeKeys(&scene->view, QStringLiteral(" a@b.co "));
        QTest::keyClick(&scene->view, Qt::Key_Return);
        QTRY_COMPARE(script->calls, QStringList{"forgot a@b.co"});
        QTRY_COMPARE(snackbar(), QStringLiteral("لینک بازیابی رمز عبور به ایمیل شما ارسال شد"));
    }

    void closeAsOnlyPageGoesHome()
    {
        open();
        // There is no page below to return to, so closing has to navigate to the main page.
        QCOMPARE(scene->router().canPop(), false);
        click("closeButton");
        QTRY_COMPARE(scene->router().location(), QStringLiteral("/main"));
    }
};

// Supplies main() with the application object. The moc output is included below because classes
// with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestAuthScreen)
#include "test_auth_screen.moc"
