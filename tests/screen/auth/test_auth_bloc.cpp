// The sign-in controller over the real UserRepository and the fake HTTPS service: what
// each way in sends, the refusals that send nothing, the device-limit recovery, the
// service's texts, and silence after the page has gone.
#include "repository/repository_fixture.h"
#include "screen/auth/bloc/auth_bloc.h"
#include "screen/auth/bloc/otp_resend_cooldown.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Both bodies carry the key "K" and differ only in device_limit. With false a sign-in ends in
// Success; with true the controller fetches the devices and ends in DeviceLimit, the key held
// without the user counting as logged in.
const QByteArray authK = R"({"api_key":"K","device_limit":false})";
const QByteArray authLimited = R"({"api_key":"K","device_limit":true})";

// Turns recorded states into readable names, so that a failed comparison prints kinds and not
// numbers. Some tests fetch a column also called kinds, which hides this function there; hence the
// calls written ::kinds.
QStringList kinds(const QList<AuthState> &states)
{
    // A name's position is the numeric value of its kind, so index 5 reads "DeviceLimit". The
    // order must follow the enum: inserting a kind in one place alone shifts the names after it.
    // QStringList::value gives an empty string for an index past the end, which shows as a
    // mismatch and not as a crash.
    static const QStringList names{"Initial", "Loading",     "Success",       "Error",
                                   "OtpSent", "DeviceLimit", "DeviceDeleted", "ForgotPasswordSent"};
    QStringList out;
    for (const AuthState &state : states)
        out.append(names.value(state.kind));
    return out;
}

// "name=value" of every part, in order.
QStringList fieldsOf(const FakeRequest &request) { return formFields(request); }

} // namespace

// Each data row starts from a fresh fixture and controller. A test registers the service's
// answers, calls the controller, waits in settle() while the event loop runs, then compares three
// records: the states gathered, the requests the fake service received and the key in TempDb.
// TempDb is reached through static members, so it is shared by whatever runs in the process and is
// not owned by this class.
class TestAuthBloc : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    // Declared after the fixture, so it is destroyed before it; its calls are built over the
    // fixture's repository.
    std::unique_ptr<AuthBloc> bloc;
    // The states signalled since makeBloc(), oldest first. The starting state is not among them,
    // because the connection is made after construction. An attempt that reaches the service adds
    // two, Loading and its outcome, and so the tests count 2 after one attempt and 4 after two.
    QList<AuthState> states;

    // Replaces the controller and starts the record again. The assignment destroys the former
    // controller before the list is cleared, so nothing of it stays in the new record.
    void makeBloc(AuthCalls calls)
    {
        bloc = std::make_unique<AuthBloc>(std::move(calls));
        states.clear();
        // The signal's arguments are not used; the slot reads the state from the controller. This
        // relies on the slot running directly within the emission, on the same thread: if it ran
        // later, two quick changes could be recorded as the same state twice.
        connect(bloc.get(), &BlocBase::stateChanged, this, [this] { states.append(bloc->state()); });
    }

    // Sends through QML's entry and waits until the controller settles (or the time is up).
    bool settle(int count)
    {
        // The count is cumulative, not per call: a second attempt waits for 4. Asking for the size
        // first keeps last() away from an empty list, so count must be at least 1. Checking the
        // last state too means that a list ending in Loading is not taken as settled. The action
        // has to be started by the caller before this.
        return QTest::qWaitFor([&] { return states.size() >= count && !states.last().isLoading(); }, 10000);
    }

    // The expected model is computed from the fixture's osRelease by the repository's own
    // function. The tests therefore check that the value is sent, not how it is formed.
    QString device() const { return UserRepository::deviceModelFrom(f->osRelease); }

private slots:
    // Qt Test calls this before every data row, not once per test function. The controller comes
    // last because its calls need the fixture's repository. A test that needs other calls runs
    // makeBloc() again.
    void init()
    {
        f = std::make_unique<RepositoryFixture>();
        f->api->on("GET", "/user/data", envelope(fixture("user_data.json")));
        makeBloc(AuthCalls::over(f->user.get()));
    }
    // Runs after a failed row as well. The controller goes first, since its calls refer to the
    // repository inside the fixture.
    void cleanup()
    {
        bloc.reset();
        f.reset();
    }

    // Each way in: the request the service sees and the states the page gets.
    void waysIn_data()
    {
        // "way" picks the controller method in waysIn(), "path" is the route that must be hit, and
        // "fields" is compared in order, so moving an entry in a row changes what is demanded of
        // the request.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QStringList>("fields"); // "{device}" stands for the device fields
        QTest::addColumn<QStringList>("kinds");
        const QStringList signedIn{"Loading", "Success"};
        QTest::newRow("password, trimmed")
            << "login" << QByteArray("/login") << QStringList{"username=sara", "password=pw1", "{device}"} << signedIn;
        QTest::newRow("easy-login token")
            << "token" << QByteArray("/easy-login") << QStringList{"token=elt", "{device}"} << signedIn;
        QTest::newRow("google id token") << "google" << QByteArray("/login-google")
                                         << QStringList{"token=h.p.s", "{device}"} << signedIn;
        QTest::newRow("code request") << "sendOtp" << QByteArray("/send-otp") << QStringList{"phone=09123456789"}
                                      << QStringList{"Loading", "OtpSent"};
        QTest::newRow("code check") << "verifyOtp" << QByteArray("/verify-otp")
                                    << QStringList{"phone=09123456789", "code=123456", "{device}"} << signedIn;
        // The phone follows the device fields, so the marker stands in the middle here. The
        // controller takes one password and the service gets it twice, as password and
        // re_password.
        QTest::newRow("register with phone") << "register" << QByteArray("/register")
                                             << QStringList{"email=a@b.co",   "username=sara", "password=pw",
                                                            "re_password=pw", "{device}",      "phone=09123456789"}
                                             << signedIn;
        // Empty values are treated differently: an empty phone leaves its field out, while an
        // empty password is still sent, as two empty fields. Registration does not refuse it,
        // whereas a sign-in with a blank password is refused.
        QTest::newRow("register, no phone, empty password")
            << "registerBare" << QByteArray("/register")
            << QStringList{"email=a@b.co", "username=sara", "password=", "re_password=", "{device}"} << signedIn;
        QTest::newRow("reset mail") << "forgot" << QByteArray("/forget") << QStringList{"email=a@b.co"}
                                    << QStringList{"Loading", "ForgotPasswordSent"};
    }
    // Runs one way in from call to request. The same body answers each sign-in route, so it is the
    // request count on the expected path that tells whether the right one was used.
    void waysIn()
    {
        QFETCH(QString, way);
        QFETCH(QByteArray, path);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, kinds);
        for (const char *route : {"/login", "/easy-login", "/login-google", "/verify-otp", "/register"})
            f->api->on("POST", QLatin1String(route), envelope(authK));
        // A code request and a reset mail succeed with a null result; for a sign-in the same null
        // is an error, as serviceTexts() shows.
        f->api->on("POST", "/send-otp", envelope("null"));
        f->api->on("POST", "/forget", envelope("null"));

        // Most inputs are padded with blanks or a line break while the expected fields are bare.
        // Passwords are trimmed too: " pw1 " must arrive as "pw1".
        if (way == "login")
            bloc->loginWithUsername(QStringLiteral("  sara "), QStringLiteral(" pw1 "));
        else if (way == "token")
            bloc->loginWithToken(QStringLiteral(" elt "));
        else if (way == "google")
            bloc->loginWithGoogle(QStringLiteral("h.p.s\n"));
        else if (way == "sendOtp")
            bloc->sendOtp(QStringLiteral(" 09123456789 "));
        else if (way == "verifyOtp")
            bloc->verifyOtp(QStringLiteral("09123456789"), QStringLiteral(" 123456 "));
        else if (way == "register")
            bloc->registerUser(QStringLiteral(" a@b.co"), QStringLiteral("sara "), QStringLiteral(" pw "),
                               QStringLiteral("09123456789 "));
        else if (way == "registerBare")
            bloc->registerUser(QStringLiteral("a@b.co"), QStringLiteral("sara"), QString(), QString());
        else if (way == "forgot")
            bloc->forgotPassword(QStringLiteral(" a@b.co "));
        QVERIFY(settle(2));
        QCOMPARE(::kinds(states), kinds);

        const QList<FakeRequest> calls = f->api->requestsTo(QString::fromLatin1(path));
        QCOMPARE(calls.size(), 1);
        QStringList expected;
        // The marker grows into two fields at its own place. The three entries of the password row
        // become four: username, password, device_model, android_version.
        for (const QString &field : fields) {
            if (field == "{device}")
                expected << QStringLiteral("device_model=") + device() << QStringLiteral("android_version=1.0.0");
            else
                expected << field;
        }
        QCOMPARE(fieldsOf(calls.first()), expected);
        // Only a completed sign-in may leave a key behind, so the rows ending in OtpSent or
        // ForgotPasswordSent skip this.
        if (kinds.last() == "Success") {
            QVERIFY(TempDb::isLoggedIn());
            QCOMPARE(TempDb::apiKey, QStringLiteral("K"));
        }
        // The state carries the trimmed number, the same text that went to the service, and not
        // what was typed.
        if (way == "sendOtp")
            QCOMPARE(states.last().phone, QStringLiteral("09123456789"));
    }

    // Input the controller refuses: one error, no loading state, no request.
    void refusals_data()
    {
        // "args" holds the method's arguments in their order; for register that is email, user
        // name, password, phone. A row needs as many as its method reads, because refusals()
        // indexes the list unchecked. Each row spoils one argument and keeps the others
        // acceptable, or empty where that is allowed, so that the message can be traced to one
        // rule.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString both = QStringLiteral("نام کاربری و رمز عبور را وارد کنید");
        const QString phone = QStringLiteral("شماره موبایل باید با ۰۹ شروع شود و ۱۱ رقم باشد");
        const QString code = QStringLiteral("کد تأیید باید ۶ رقم باشد");
        const QString noEmail = QStringLiteral("ایمیل را وارد کنید");
        const QString badEmail = QStringLiteral("ایمیل معتبر نیست");
        QTest::newRow("blank user name") << "login" << QStringList{"  ", "pw"} << both;
        QTest::newRow("blank password") << "login" << QStringList{"u", "   "} << both;
        QTest::newRow("blank token") << "token" << QStringList{" \t"} << QStringLiteral("کد ورود نامعتبر است");
        QTest::newRow("blank google token")
            << "google" << QStringList{""} << QStringLiteral("دریافت توکن گوگل ناموفق بود");
        QTest::newRow("phone without 0") << "sendOtp" << QStringList{"9123456789"} << phone;
        QTest::newRow("phone +98") << "sendOtp" << QStringList{"+989123456789"} << phone;
        QTest::newRow("phone with spaces inside") << "sendOtp" << QStringList{"0912 345 6789"} << phone;
        // Eleven digits beginning with a zero, yet refused: only the digits 0 to 9 count, and the
        // controller does not convert others.
        QTest::newRow("phone in Persian digits") << "sendOtp" << QStringList{"۰۹۱۲۳۴۵۶۷۸۹"} << phone;
        // The break stands before the last digit, so trimming the ends does not remove it. What is
        // left has eleven digits but twelve characters.
        QTest::newRow("phone, final line break") << "sendOtp" << QStringList{"0912345678\n9"} << phone;
        QTest::newRow("code of 5") << "verifyOtp" << QStringList{"09123456789", "12345"} << code;
        QTest::newRow("code of 7") << "verifyOtp" << QStringList{"09123456789", "1234567"} << code;
        QTest::newRow("code with a letter") << "verifyOtp" << QStringList{"09123456789", "12345a"} << code;
        QTest::newRow("code in Persian digits") << "verifyOtp" << QStringList{"09123456789", "۱۲۳۴۵۶"} << code;
        QTest::newRow("register: no user name")
            << "register" << QStringList{"a@b.co", " ", "pw", ""} << QStringLiteral("نام کاربری را وارد کنید");
        QTest::newRow("register: no email") << "register" << QStringList{"", "sara", "pw", ""} << noEmail;
        QTest::newRow("register: email without dot") << "register" << QStringList{"a@b", "sara", "pw", ""} << badEmail;
        QTest::newRow("register: email with blank")
            << "register" << QStringList{"a b@c.d", "sara", "pw", ""} << badEmail;
        // An empty phone is allowed at registration, but one that is given must pass the same rule
        // as for a code request.
        QTest::newRow("register: bad phone") << "register" << QStringList{"a@b.co", "sara", "pw", "0912"} << phone;
        QTest::newRow("forgot: empty") << "forgot" << QStringList{"  "} << noEmail;
        QTest::newRow("forgot: two at signs") << "forgot" << QStringList{"a@@b.co"} << badEmail;
        // U+00A0 in the middle survives trimming and must count as a blank inside the address. The
        // escape takes exactly four hex digits, so the x after it is a character of its own.
        QTest::newRow("forgot: no-break space") << "forgot" << QStringList{"a\u00a0x@b.co"} << badEmail;
    }
    // No answer is registered for the routes, since none may be asked. The outcome is a single
    // Error without a Loading before it, which is why settle(2) would not fit here.
    void refusals()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        if (way == "login")
            bloc->loginWithUsername(args[0], args[1]);
        else if (way == "token")
            bloc->loginWithToken(args[0]);
        else if (way == "google")
            bloc->loginWithGoogle(args[0]);
        else if (way == "sendOtp")
            bloc->sendOtp(args[0]);
        else if (way == "verifyOtp")
            bloc->verifyOtp(args[0], args[1]);
        else if (way == "register")
            bloc->registerUser(args[0], args[1], args[2], args[3]);
        else if (way == "forgot")
            bloc->forgotPassword(args[0]);
        // Absence can only be checked after giving it time: a request or second state that came
        // late through the event loop would appear within this wait.
        QTest::qWait(50);
        QCOMPARE(::kinds(states), QStringList{"Error"});
        QCOMPARE(states.last().message, message);
        QVERIFY(f->api->requests().isEmpty());
    }

    // Calls the static checks directly on raw text, without the trimming the controller's entries
    // do. Each text passes at most one of the three checks, so a value for one field cannot slip
    // through as another.
    void validPatterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("email");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("otp");
        QTest::newRow("phone") << "09123456789" << false << true << false;
        QTest::newRow("code") << "123456" << false << false << true;
        QTest::newRow("email") << "sara@mail.example.co" << true << false << false;
        // In a regular expression a plain $ also matches just before a final line break, so a
        // pattern ending that way would accept this text. The check has to cover the whole string.
        QTest::newRow("email, final line break") << "a@b.co\n" << false << false << false;
        QTest::newRow("code, final line break") << "123456\n" << false << false << false;
        // QChar::isDigit is true for these characters, so a check built on it would let them
        // through; a code must be made of 0 to 9.
        QTest::newRow("Arabic-Indic code") << "١٢٣٤٥٦" << false << false << false;
    }
    void validPatterns()
    {
        QFETCH(QString, text);
        QFETCH(bool, email);
        QCOMPARE(AuthBloc::isValidEmail(text), email);
        QFETCH(bool, phone);
        QCOMPARE(AuthBloc::isValidPhone(text), phone);
        QFETCH(bool, otp);
        QCOMPARE(AuthBloc::isValidOtp(text), otp);
    }

    // Service refusals reach the page as their text, blanks become the general text, and
    // two equal refusals give two errors.
    void serviceTexts_data()
    {
        // Pairs a service answer with the text the page must show. Error texts are trimmed, and
        // one that is blank after trimming is replaced by the general text, so the page does not
        // get an empty error.
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << refusal("رمز عبور اشتباه است") << QStringLiteral("رمز عبور اشتباه است");
        QTest::newRow("422 with message")
            << refusal("نام کاربری تکراری است", 422) << QStringLiteral("نام کاربری تکراری است");
        QTest::newRow("blank message") << refusal("   ") << QStringLiteral("خطایی رخ داده است");
        QTest::newRow("padded message") << refusal("  bad  ") << QStringLiteral("bad");
        // The service reports success here but brings no result. Without a key there is nobody to
        // sign in, so it must end as an error with the repository's own text.
        QTest::newRow("empty sign-in result") << envelope("null") << UserRepository::emptyLoginText();
    }
    void serviceTexts()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, message);
        f->api->on("POST", "/login", answer);
        bloc->loginWithUsername(QStringLiteral("u"), QStringLiteral("p"));
        QVERIFY(settle(2));
        // The same attempt again, with the same answer. If equal states were merged, the page
        // would miss the second refusal; the list must show Loading and Error twice, the errors at
        // indexes 1 and 3.
        bloc->loginWithUsername(QStringLiteral("u"), QStringLiteral("p"));
        QVERIFY(settle(4));
        QCOMPARE(::kinds(states), (QStringList{"Loading", "Error", "Loading", "Error"}));
        QCOMPARE(states[1].message, message);
        QCOMPARE(states[3].message, message);
        QVERIFY(!TempDb::isLoggedIn());
    }

    // A blank message gives way to the standard text. Any other is shown exactly as it came: "
    // Sent " keeps its blanks, unlike the error texts, where "  bad  " becomes "bad".
    void resetMailTexts_data()
    {
        QTest::addColumn<QByteArray>("serverMessage");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QByteArray("") << QStringLiteral("لینک بازیابی رمز عبور به ایمیل شما ارسال شد");
        QTest::newRow("blank") << QByteArray("  ") << QStringLiteral("لینک بازیابی رمز عبور به ایمیل شما ارسال شد");
        QTest::newRow("own text, untrimmed") << QByteArray(" Sent ") << QStringLiteral(" Sent ");
    }
    void resetMailTexts()
    {
        QFETCH(QByteArray, serverMessage);
        // The whole body is spelled out because the rows vary its message. The text is pasted in
        // without escaping, so a row with a quote or a backslash would break the JSON.
        f->api->on("POST", "/forget",
                   FakeAnswer::json(200, "{\"status\":true,\"message\":\"" + serverMessage + "\",\"result\":null}"));
        bloc->forgotPassword(QStringLiteral("a@b.co"));
        QVERIFY(settle(2));
        QCOMPARE(states.last().kind, AuthKinds::ForgotPasswordSent);
        QFETCH(QString, shown);
        QCOMPARE(states.last().message, shown);
    }

    // At the device limit the devices are fetched with the new key, no loading state in
    // between; signing all out then repeats nothing by itself.
    void deviceLimit_data()
    {
        QTest::addColumn<QByteArray>("devices");
        QTest::addColumn<int>("count");
        // An empty list is no failure: the state is still DeviceLimit, with no rows to show.
        QTest::newRow("none") << QByteArray("[]") << 0;
        QTest::newRow("two") << fixture("devices.json") << 2;
    }
    void deviceLimit()
    {
        QFETCH(QByteArray, devices);
        // The sign-in succeeds but reports the limit. The controller stays in Loading until the
        // device list is there, so the page sees two states for two requests.
        f->api->on("POST", "/login", envelope(authLimited));
        f->api->on("GET", "/devices", envelope(devices));
        f->api->on("DELETE", "/devices/-1", envelope("null"));
        f->api->on("GET", "/logout", envelope("null"));
        bloc->loginWithUsername(QStringLiteral("u"), QStringLiteral("p"));
        QVERIFY(settle(2));
        QCOMPARE(::kinds(states), (QStringList{"Loading", "DeviceLimit"}));
        QFETCH(int, count);
        QCOMPARE(states.last().devices.size(), count);
        QCOMPARE(states.last().deviceRows().size(), states.last().devices.size());
        // The key is already in use for the recovery, but the user must not count as logged in
        // before a sign-in completes without the limit.
        QVERIFY(!TempDb::isLoggedIn());
        const QList<FakeRequest> list = f->api->requestsTo(QStringLiteral("/devices"));
        QCOMPARE(list.size(), 1);
        // A missing header turns into an empty text and fails the comparison, which is clearer
        // than reading an absent optional.
        QCOMPARE(list.first().header("VELMORA-API-KEY").value_or(""), QByteArray("Bearer K"));

        bloc->deleteDevice(-1);
        QVERIFY(settle(4));
        // Skips the two states of the sign-in, leaving those of the removal. The id -1 stands for
        // all devices at once.
        QCOMPARE(::kinds(states).mid(2), (QStringList{"Loading", "DeviceDeleted"}));
        const QList<FakeRequest> deletes = f->api->requestsTo(QStringLiteral("/devices/-1"));
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.first().method, QByteArray("DELETE"));
        // The request repeats its method as a query parameter, besides using the DELETE verb.
        QCOMPARE(deletes.first().queryValue(QStringLiteral("method")), QStringLiteral("delete"));
        QCOMPARE(deletes.first().header("VELMORA-API-KEY").value_or(""), QByteArray("Bearer K"));
    }

    // The key a device-limit answer brings serves its recovery alone: the next, unrelated
    // attempt goes out without it, and so does anything after the devices dialog was left
    // or a device was removed.
    void recoveryKeyStaysWithTheRecovery_data()
    {
        // "next" names the attempt whose header is examined and "path" its route, so the two must
        // agree. An empty "between" goes straight from the device list to that attempt.
        QTest::addColumn<QString>("between"); // what the user does after the devices dialog
        QTest::addColumn<QString>("next");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("password again") << ""
                                        << "login" << QByteArray("/login");
        QTest::newRow("a code") << ""
                                << "sendOtp" << QByteArray("/send-otp");
        QTest::newRow("code check") << ""
                                    << "verifyOtp" << QByteArray("/verify-otp");
        QTest::newRow("registration") << ""
                                      << "register" << QByteArray("/register");
        QTest::newRow("reset mail") << ""
                                    << "forgot" << QByteArray("/forget");
        QTest::newRow("dialog left, then a code") << "leave"
                                                  << "sendOtp" << QByteArray("/send-otp");
        QTest::newRow("removal refused, then a code") << "refusedRemoval"
                                                      << "sendOtp" << QByteArray("/send-otp");
    }
    // Brings the controller to the device limit, checks that the key "K" goes with the device
    // requests, then makes an unrelated attempt and reads its header. The code, reset, check and
    // registration routes are refused: what counts is the request sent, not its outcome.
    void recoveryKeyStaysWithTheRecovery()
    {
        QFETCH(QString, between);
        QFETCH(QString, next);
        QFETCH(QByteArray, path);
        f->api->on("POST", "/login", envelope(authLimited));
        f->api->on("GET", "/devices", envelope(fixture("devices.json")));
        f->api->on("DELETE", "/devices/1", refusal("no"));
        for (const char *route : {"/send-otp", "/forget"})
            f->api->on("POST", QLatin1String(route), refusal("later"));
        for (const char *route : {"/verify-otp", "/register"})
            f->api->on("POST", QLatin1String(route), refusal("wrong"));
        bloc->loginWithUsername(QStringLiteral("u"), QStringLiteral("p"));
        QVERIFY(settle(2));
        QCOMPARE(states.last().kind, AuthKinds::DeviceLimit);
        QCOMPARE(f->api->requestsTo(QStringLiteral("/devices")).value(0).header("VELMORA-API-KEY").value_or(""),
                 QByteArray("Bearer K"));
        if (between == "leave") {
            bloc->leaveDevices();
            // Waits for the key to vanish, so that the next attempt starts after it has been
            // forgotten and does not race with it.
            QTRY_VERIFY(TempDb::apiKey.isEmpty());
        } else if (between == "refusedRemoval") {
            bloc->deleteDevice(1);
            // The refused removal adds Loading and Error, making four states. The removal itself
            // still needs the key; it is the request after it that must go without.
            QVERIFY(settle(4));
            QCOMPARE(states.last().message, QStringLiteral("no"));
            QCOMPARE(f->api->requestsTo(QStringLiteral("/devices/1")).value(0).header("VELMORA-API-KEY").value_or(""),
                     QByteArray("Bearer K"));
        }
        // The password row uses /login for both attempts, so one request is already there and the
        // wait is for two. For the other routes the count starts at zero.
        const qsizetype before = f->api->requestsTo(QString::fromLatin1(path)).size();
        if (next == "login")
            bloc->loginWithUsername(QStringLiteral("other"), QStringLiteral("pw"));
        else if (next == "sendOtp")
            bloc->sendOtp(QStringLiteral("09123456789"));
        else if (next == "verifyOtp")
            bloc->verifyOtp(QStringLiteral("09123456789"), QStringLiteral("123456"));
        else if (next == "register")
            bloc->registerUser(QStringLiteral("a@b.co"), QStringLiteral("sara"), QStringLiteral("pw"), QString());
        else if (next == "forgot")
            bloc->forgotPassword(QStringLiteral("a@b.co"));
        QTRY_COMPARE(f->api->requestsTo(QString::fromLatin1(path)).size(), before + 1);
        // The header is still sent, with nothing after "Bearer ". The fallback "-" keeps a missing
        // header apart from one with an empty key.
        QCOMPARE(f->api->requestsTo(QString::fromLatin1(path)).last().header("VELMORA-API-KEY").value_or("-"),
                 QByteArray("Bearer "));
    }

    // The wait before another code: 120 s from the last code sent, down by one each second;
    // a new code starts it again from the full length.
    void resendCooldown_data()
    {
        // The seconds are simulated by calling tick(), so 120 of them take no time. The rows stand
        // at both edges: 119 ticks leave 1 and still block, 120 leave 0 and allow.
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("no code yet") << false << 0 << 0 << true;
        // Ticking at zero must stay at zero. A count going below it would show a negative wait;
        // the row with 200 ticks checks the same after a started wait.
        QTest::newRow("no code yet, ticking") << false << 3 << 0 << true;
        QTest::newRow("just sent") << true << 0 << 120 << false;
        QTest::newRow("a second later") << true << 1 << 119 << false;
        QTest::newRow("one second before the end") << true << 119 << 1 << false;
        QTest::newRow("over") << true << 120 << 0 << true;
        QTest::newRow("long over") << true << 200 << 0 << true;
    }
    void resendCooldown()
    {
        QFETCH(bool, started);
        QFETCH(int, ticks);
        QFETCH(int, left);
        QFETCH(bool, allowed);
        OtpResendCooldown cooldown;
        if (started)
            cooldown.start();
        for (int i = 0; i < ticks; ++i)
            cooldown.tick();
        QCOMPARE(cooldown.secondsLeft(), left);
        QCOMPARE(cooldown.allowsResend(), allowed);
        // Starts again from wherever the row ended, be it 0, 1 or 119 left. The wait is set to the
        // full length and not added to what remains.
        cooldown.start();
        QCOMPARE(cooldown.secondsLeft(), OtpResendCooldown::seconds);
    }

    // A sent code starts the wait; while it runs another request sends nothing and changes
    // no state. A refused request starts no wait.
    void codeRequestWaitsForTheCooldown_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::newRow("code sent") << true;
        QTest::newRow("request refused") << false;
    }
    // Sends the same code request twice. After a success the second is swallowed without any
    // state; after a refusal it goes out like the first.
    void codeRequestWaitsForTheCooldown()
    {
        QFETCH(bool, sent);
        f->api->on("POST", "/send-otp", sent ? envelope("null") : refusal("later"));
        QSignalSpy changed(bloc.get(), &AuthBloc::resendSecondsChanged);
        bloc->sendOtp(QStringLiteral("09123456789"));
        QVERIFY(settle(2));
        QCOMPARE(bloc->resendSeconds(), sent ? 120 : 0);
        QCOMPARE(bloc->otpResendAllowed(), !sent);
        // Going from 0 to 120 signals once. A refusal leaves the value at 0 and must not signal at
        // all.
        QCOMPARE(changed.size(), sent ? 1 : 0);
        bloc->sendOtp(QStringLiteral("09123456789"));
        // One fixed wait serves both rows: it gives a request that must not happen the time to
        // show up, and the permitted one the time to finish, which brings the states from 2 to 4.
        QTest::qWait(100);
        QCOMPARE(f->api->requestsTo(QStringLiteral("/send-otp")).size(), sent ? 1 : 2);
        QCOMPARE(states.size(), sent ? 2 : 4);
    }

    // After a device was signed out, the last way in goes again as it was sent; Google's
    // way is left to the page, which needs a fresh token from the browser.
    void repeatAfterDeviceDeleted_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QByteArray>("path"); // where the repeat goes; empty: nowhere
        QTest::addColumn<QStringList>("fields"); // the repeat's fields before the device's
        QTest::addColumn<bool>("repeatsGoogle");
        QTest::newRow("password") << "login" << QByteArray("/login") << QStringList{"username=sara", "password=pw1"}
                                  << false;
        QTest::newRow("easy-login token") << "token" << QByteArray("/easy-login") << QStringList{"token=elt"} << false;
        QTest::newRow("code check") << "verifyOtp" << QByteArray("/verify-otp")
                                    << QStringList{"phone=09123456789", "code=123456"} << false;
        QTest::newRow("google") << "google" << QByteArray() << QStringList{} << true;
    }
    // Reaches DeviceDeleted through the limit and a removal, then calls repeatSignIn() and
    // compares the request with the first one's input. The sign-in routes keep answering with the
    // limit, so the test looks at the request alone and not at how the repeat ends.
    void repeatAfterDeviceDeleted()
    {
        QFETCH(QString, way);
        QFETCH(QByteArray, path);
        QFETCH(QStringList, fields);
        QFETCH(bool, repeatsGoogle);
        for (const char *route : {"/login", "/easy-login", "/login-google", "/verify-otp", "/register"})
            f->api->on("POST", QLatin1String(route), envelope(authLimited));
        f->api->on("GET", "/devices", envelope(fixture("devices.json")));
        f->api->on("DELETE", "/devices/0", envelope("null"));
        if (way == "login")
            bloc->loginWithUsername(QStringLiteral(" sara "), QStringLiteral("pw1"));
        else if (way == "token")
            bloc->loginWithToken(QStringLiteral("elt"));
        else if (way == "verifyOtp")
            bloc->verifyOtp(QStringLiteral("09123456789"), QStringLiteral("123456"));
        else if (way == "register")
            bloc->registerUser(QStringLiteral("a@b.co"), QStringLiteral("sara"), QStringLiteral("pw"), QString());
        else if (way == "google")
            bloc->loginWithGoogle(QStringLiteral("h.p.s"));
        QVERIFY(settle(2));
        QCOMPARE(states.last().kind, AuthKinds::DeviceLimit);
        bloc->deleteDevice(0);
        QVERIFY(settle(4));
        QCOMPARE(states.last().kind, AuthKinds::DeviceDeleted);
        QCOMPARE(states.last().repeatsGoogle, repeatsGoogle);

        // The first attempt has already used this route, so the repeat is recognised by the count
        // growing by one.
        const qsizetype before = path.isEmpty() ? 0 : f->api->requestsTo(QString::fromLatin1(path)).size();
        const qsizetype requests = f->api->requests().size();
        bloc->repeatSignIn();
        // For Google the controller only flags repeatsGoogle. The call must add neither a request
        // nor a state: the four stay Loading, DeviceLimit, Loading, DeviceDeleted.
        if (path.isEmpty()) {
            QTest::qWait(100);
            QCOMPARE(f->api->requests().size(), requests);
            QCOMPARE(states.size(), 4);
            return;
        }
        QTRY_COMPARE(f->api->requestsTo(QString::fromLatin1(path)).size(), before + 1);
        const QStringList sentFields = fieldsOf(f->api->requestsTo(QString::fromLatin1(path)).last());
        // Compares only the leading fields; the device fields behind them are cut off. The user
        // name typed as " sara " is repeated in its trimmed form.
        QCOMPARE(sentFields.mid(0, fields.size()), fields);
    }

    // The sign-in itself is accepted, but without the list there is nothing to choose from. The
    // page gets an Error in place of DeviceLimit, and the blank refusal becomes the general text.
    void deviceListFails()
    {
        f->api->on("POST", "/verify-otp", envelope(authLimited));
        f->api->on("GET", "/devices", refusal(" "));
        bloc->verifyOtp(QStringLiteral("09123456789"), QStringLiteral("123456"));
        QVERIFY(settle(2));
        QCOMPARE(::kinds(states), (QStringList{"Loading", "Error"}));
        QCOMPARE(states.last().message, QStringLiteral("خطایی رخ داده است"));
    }

    // A code request refused with "device_limit" is an error like any other.
    void codeRequestHasNoDeviceRecovery()
    {
        // The words stand in the refusal's message here, not as the result field that starts the
        // recovery after a sign-in. They must be shown as plain text, with no request for the
        // devices.
        f->api->on("POST", "/send-otp", refusal("device_limit"));
        bloc->sendOtp(QStringLiteral("09123456789"));
        QVERIFY(settle(2));
        QCOMPARE(states.last().kind, AuthKinds::Error);
        QCOMPARE(states.last().message, QStringLiteral("device_limit"));
        QVERIFY(f->api->requestsTo(QStringLiteral("/devices")).isEmpty());
    }

    // Swaps a single call for one that throws and leaves the others over the repository. An
    // exception must end the loading state like a refusal does, with its what() text as the
    // message; otherwise the page would stay in Loading.
    void thrownFailureIsAnError()
    {
        AuthCalls calls = AuthCalls::over(f->user.get());
        // The co_return is never reached, but it makes the lambda a coroutine. The exception is
        // then kept in the task and comes out where the task is awaited; without it the lambda
        // would throw at the call itself. It captures nothing, so the running coroutine does not
        // depend on the lambda object.
        calls.loginWithToken = [](QString) -> QCoro::Task<DataState<AuthResponse>> {
            throw std::runtime_error("socket gone");
            co_return DataError<AuthResponse>(QString());
        };
        makeBloc(std::move(calls));
        bloc->loginWithToken(QStringLiteral("t"));
        QVERIFY(settle(2));
        QCOMPARE(::kinds(states), (QStringList{"Loading", "Error"}));
        QCOMPARE(states.last().message, QStringLiteral("socket gone"));
    }

    // The page went while the sign-in was on its way: nothing more reaches it, and the key
    // a device-limit refusal left in memory is forgotten.
    void silentAfterClose_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<bool>("keyKept");
        QTest::newRow("device limit") << authLimited << false;
        QTest::newRow("signed in") << authK << true;
    }
    void silentAfterClose()
    {
        QFETCH(QByteArray, result);
        // The answer is held back 300 ms so that close() falls between request and answer. The
        // later wait of 700 ms leaves room for it to arrive and be handled.
        f->api->on("POST", "/login", envelope(result).after(std::chrono::milliseconds(300)));
        f->api->on("GET", "/devices", envelope("[]"));
        bloc->loginWithUsername(QStringLiteral("u"), QStringLiteral("p"));
        // No waiting here: Loading must be set by the time the call returns.
        QCOMPARE(::kinds(states), QStringList{"Loading"});
        bloc->close();
        QTest::qWait(700);
        // The controller is closed but still alive and connected to the record, so a state sent
        // after close() would be seen.
        QCOMPARE(::kinds(states), QStringList{"Loading"});
        QVERIFY(f->api->requestsTo(QStringLiteral("/devices")).isEmpty());
        QFETCH(bool, keyKept);
        // A completed sign-in stays valid without the page. A key that came with the device limit
        // is of use only to the recovery, which ended with the page, so it is cleared.
        QCOMPARE(TempDb::apiKey.isEmpty(), !keyKept);
    }

    // Here the answer arrived before the page closed, so the key is already in memory. It must be
    // gone as soon as close() returns; the check does not run the event loop first.
    void closeForgetsHalfSignedInKey()
    {
        f->api->on("POST", "/login", envelope(authLimited));
        f->api->on("GET", "/devices", envelope("[]"));
        bloc->loginWithUsername(QStringLiteral("u"), QStringLiteral("p"));
        QVERIFY(settle(2));
        QCOMPARE(TempDb::apiKey, QStringLiteral("K"));
        bloc->close();
        QVERIFY(TempDb::apiKey.isEmpty());
    }
};

// Runs on a QCoreApplication, which gives the waits an event loop without needing a display. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestAuthBloc)
#include "test_auth_bloc.moc"
