// UserRepository over the fake HTTPS service, the fake secret store and a watch database in
// a temporary folder: the contract of every call, the sign-in and sign-out orders, device
// removal, the avatar, the profile, the TV sign-in and the device name.
#include "contract_table.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

// Builds the first column of a contract row. The closure keeps its own copies of both callables,
// and its coroutine reads them through the closure, not from its own frame, so the ContractCall
// must stay alive until the returned task has finished.
template<class Call, class Describe> ContractCall userCall(Call call, Describe describe)
{
    return [call, describe](RepositoryFixture &f) -> QCoro::Task<QString> {
        // Awaiting here lets describe work on a finished state; the row then compares one line of
        // text, such as "ok: key K" or "error: device_limit", whatever data type the call returns.
        const auto state = co_await call(*f.user);
        co_return describeState(state, describe);
    };
}

// Used for calls whose result is null. Those rows expect "ok: none", so a success that did carry a
// NoData value would read "ok: data" and fail the row.
QString nothing(const NoData &) { return QStringLiteral("data"); }
// The "key " prefix shows that the text came from an AuthResponse; register_ returns the bare key,
// and its rows expect "ok: K" instead.
QString authKey(const AuthResponse &auth) { return QStringLiteral("key ") + auth.apiKey; }

// A plain sign-in answer. Its key differs from the one in authLimited, so a test can tell from
// TempDb which answer was applied.
const QByteArray authK = R"({"api_key":"K","device_limit":false})";
const QByteArray authLimited = R"({"api_key":"K2","device_limit":true})";
const QByteArray newAvatar = R"({"url":"https://x/a.png"})";
const QByteArray userLists = R"([{"ID":"4","title":"t","thumbnails":["https://x/1.jpg"]}])";

// The writes that loading the user data makes, in order. signInOrder compares the list element by
// element, so a reordering in the repository fails there. With "write:apiKey" in front they make
// ten, the same number as the account values that sign-out clears.
const QStringList storedUserData{
    QStringLiteral("write:username"),   QStringLiteral("write:avatar"),    QStringLiteral("write:email"),
    QStringLiteral("write:first_name"), QStringLiteral("write:last_name"), QStringLiteral("write:nickname"),
    QStringLiteral("write:phone"),      QStringLiteral("write:city"),      QStringLiteral("write:description")};

} // namespace

// Each test function works on its own RepositoryFixture, held in harness. Functions ending in
// _data fill the table for the function of the same name, which then runs once per row. TempDb is
// static state beside the fixture, so the tests check it separately from the stored preferences
// and the secret store.
class TestUserRepository : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> harness;

    // Puts a file in the fixture's temporary folder and returns its full path. A failed write
    // gives just a warning and the path is returned all the same, so the failure shows up later as
    // a mismatch in the calling test.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = harness->dir.filePath(name);
        QFile file(path);
        // The open is tried first and a failure skips the write. The bytes may still be buffered
        // here; the QFile destructor closes the file on return, so the caller finds it complete.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

    // A signed-in user with rows in all four watch tables.
    void signIn()
    {
        // The state is set up directly instead of through a login call, so no request has been
        // made yet and a test may count requests from zero.
        harness->storeAccount(QStringLiteral("K"));
        TempDb::apiKey = QStringLiteral("K");
        TempDb::setUsername(QStringLiteral("sara"));
        TempDb::setAvatar(QStringLiteral("a.png"));
        TempDb::setIsLoggedIn(true);
        // Differs from a default VipInfo in its values, so that verifySignedOut can see the reset.
        TempDb::setVipInfo(VipInfo{true, 10, 50});
        VelmoraDB &db = *harness->db;
        WatchData watch;
        // The four rows get the ids 1 to 4, one per table. watchRowsLeft looks up 2 and 4 and
        // verifySignedOut reuses 3, so these numbers have to change together.
        watch.id = 1;
        await(db.watchDao()->saveOrUpdate(watch));
        WatchedEpisode watched;
        watched.id = 2;
        await(db.watchedEpisodeDao()->saveOrUpdate(watched));
        await(db.watchedMovieDao()->saveOrUpdate(WatchedMovie{3, 1}));
        WatchingEpisode watching;
        watching.id = 4;
        await(db.watchingEpisodeDao()->saveOrUpdate(watching));
        // Drops what the setup did from the log, so later log checks see just the calls of the
        // test itself. signOutOrder relies on this when it expects exactly ten entries.
        harness->secrets->resetCalls();
    }

    // The watch rows left, one count per table: watch, watched episode, watching episode.
    QList<int> watchRowsLeft()
    {
        VelmoraDB &db = *harness->db;
        // Right after signIn this gives {1, 1, 1}, and after sign-out {0, 0, 0}. The two zeros
        // passed to getEpisode match the row from signIn, where nothing but the id is set. Watched
        // movies are absent because they have no reader.
        return {int(await(db.watchDao()->getUnsavedRemotelyData()).size()),
                int(await(db.watchedEpisodeDao()->getWatchedEpisodes(2)).size()),
                await(db.watchingEpisodeDao()->getEpisode(4, 0, 0)) ? 1 : 0};
    }

    // Checks the end state of a sign-out after signIn. A failing QCOMPARE returns from this helper
    // alone, not from the test that called it, so callers use it as their last step. It also
    // writes a watched movie itself, so that table is not empty afterwards.
    void verifySignedOut()
    {
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
        // would split the macro arguments at the commas inside the list.
        QCOMPARE(watchRowsLeft(), (QList<int>{0, 0, 0}));
        // WatchedMovie has no reader: a fresh row with the same id replaces nothing left behind.
        QCOMPARE(await(harness->db->watchedMovieDao()->saveOrUpdate(WatchedMovie{3, 2})), qint64(3));
        // Ten values: the API key and the nine listed in storedUserData.
        QCOMPARE(harness->accountValues(), QStringList(10, QString()));
        // Looks into the store itself as well, so values that merely read as empty while their
        // entries are still there would fail.
        QVERIFY(harness->secrets->entries.isEmpty());
        // A null and an empty QString compare equal, so this accepts either form of a cleared
        // value.
        QCOMPARE(TempDb::apiKey, QString());
        QCOMPARE(TempDb::username(), QString());
        QCOMPARE(TempDb::avatar(), QString());
        QVERIFY(!TempDb::isLoggedIn());
        QCOMPARE(TempDb::vipInfo(), VipInfo());
    }

private slots:
    // Runs before each row, not just once per function, so routes, logs and database rows do not
    // pass from one row to the next. Qt calls the _data functions earlier than this, while harness
    // is still null; they must not touch it, which is why contract calls receive the fixture as a
    // parameter.
    void init() { harness = std::make_unique<RepositoryFixture>(); }
    // Destroys the fixture after each row, also when a check in the test has failed.
    void cleanup() { harness.reset(); }

    // ---- the contract of every call --------------------------------------------------------

    void contract_data()
    {
        // Each row then streams eight values: the call, the service's answer, the HTTP method,
        // path, query, form fields, JSON body and the expected outcome. QTest checks the type of
        // each value against its column, so order and exact types both matter.
        contractColumns();
        // Typed empties for requests without a form or without a JSON body; a bare string literal
        // would not match the column's type.
        const QStringList noForm;
        const QByteArray noJson;
        // The body spells the field "_method", while the query of the same requests spells it
        // "method". Both spellings are part of the expected request.
        const QByteArray deleteBody = R"({"_method":"delete"})";
        // Linux is the fallback name: these rows write no os-release file into the fixture's
        // folder, which is the "no file" case of deviceModel.
        const QString model = QStringLiteral("device_model=Linux");
        // The field is named android_version but carries the systemVersion of getDeviceInfo, which
        // deviceModel also expects to be 1.0.0.
        const QString version = QStringLiteral("android_version=1.0.0");

        // The password contains & and =, which separate fields in URL-encoded text, and a letter
        // that takes two bytes in UTF-8. The row expects it to arrive whole as one field.
        QTest::newRow("login") << userCall(
            [](UserRepository &u) { return u.loginWithUsername(QStringLiteral("sara"), QStringLiteral("p&=ß")); },
            authKey) << authK << QByteArray("POST")
                               << QByteArray("/login") << QByteArray()
                               << QStringList{QStringLiteral("username=sara"), QStringLiteral("password=p&=ß"), model,
                                              version}
                               << noJson << QStringLiteral("ok: key K");
        // The QR token takes the place of name and password; the two device fields follow as in
        // the other sign-ins.
        QTest::newRow("easy login") << userCall(
            [](UserRepository &u) { return u.loginWithToken(QStringLiteral("qr-1")); }, authKey)
                                    << authK << QByteArray("POST") << QByteArray("/easy-login") << QByteArray()
                                    << QStringList{QStringLiteral("token=qr-1"), model, version} << noJson
                                    << QStringLiteral("ok: key K");
        // Sends the id token under the same field name, "token", as the QR sign-in, so the path is
        // what tells the two apart.
        QTest::newRow("google") << userCall(
            [](UserRepository &u) { return u.loginWithGoogle(QStringLiteral("id-tok")); }, authKey)
                                << authK << QByteArray("POST") << QByteArray("/login-google") << QByteArray()
                                << QStringList{QStringLiteral("token=id-tok"), model, version} << noJson
                                << QStringLiteral("ok: key K");
        // Asking for a code is not yet a sign-in: no device fields are sent, and a null result
        // counts as success without data.
        QTest::newRow("send otp") << userCall([](UserRepository &u) { return u.sendOtp(QStringLiteral("0912")); },
                                              nothing)
                                  << QByteArray("null") << QByteArray("POST") << QByteArray("/send-otp") << QByteArray()
                                  << QStringList{QStringLiteral("phone=0912")} << noJson << QStringLiteral("ok: none");
        // The second step of the phone sign-in returns a key, so it sends the device fields along
        // with phone and code.
        QTest::newRow("verify otp") << userCall(
            [](UserRepository &u) { return u.verifyOtp(QStringLiteral("0912"), QStringLiteral("1234")); }, authKey)
                                    << authK << QByteArray("POST") << QByteArray("/verify-otp") << QByteArray()
                                    << QStringList{QStringLiteral("phone=0912"), QStringLiteral("code=1234"), model,
                                                   version}
                                    << noJson << QStringLiteral("ok: key K");
        // Without a phone number the field is left out altogether instead of being sent with no
        // value, which leaves six fields. The call returns the key as a QString, hence "ok: K" and
        // not "ok: key K".
        QTest::newRow("register, no phone: six fields") << userCall(
            [](UserRepository &u) {
                return u.register_(QStringLiteral("e@x"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("p"),
                                   QString());
            },
            [](const QString &key) { return key; }) << authK
                                                        << QByteArray("POST") << QByteArray("/register") << QByteArray()
                                                        << QStringList{QStringLiteral("email=e@x"),
                                                                       QStringLiteral("username=u"),
                                                                       QStringLiteral("password=p"),
                                                                       QStringLiteral("re_password=p"),
                                                                       model,
                                                                       version}
                                                        << noJson << QStringLiteral("ok: K");
        // The phone comes after the device fields, in seventh place. The two passwords differ on
        // purpose, p and q: the request still goes out with both, so comparing them is left to the
        // service.
        QTest::newRow("register, phone seventh")
            << userCall(
                   [](UserRepository &u) {
                       return u.register_(QStringLiteral("e@x"), QStringLiteral("u"), QStringLiteral("p"),
                                          QStringLiteral("q"), QStringLiteral("0912"));
                   },
                   [](const QString &key) { return key; })
            << authK << QByteArray("POST") << QByteArray("/register") << QByteArray()
            << QStringList{QStringLiteral("email=e@x"),
                           QStringLiteral("username=u"),
                           QStringLiteral("password=p"),
                           QStringLiteral("re_password=q"),
                           model,
                           version,
                           QStringLiteral("phone=0912")}
            << noJson << QStringLiteral("ok: K");
        // The answer has a result but no api_key. The absent field is treated as null, and the
        // error text starts with the field's name, so the caller sees which one failed.
        QTest::newRow("register: api_key must be text")
            << userCall(
                   [](UserRepository &u) {
                       return u.register_(QStringLiteral("e"), QStringLiteral("u"), QStringLiteral("p"),
                                          QStringLiteral("p"), QString());
                   },
                   [](const QString &key) { return key; })
            << QByteArray(R"({"device_limit":false})") << QByteArray("POST") << QByteArray("/register") << QByteArray()
            << QStringList{QStringLiteral("email=e"),
                           QStringLiteral("username=u"),
                           QStringLiteral("password=p"),
                           QStringLiteral("re_password=p"),
                           model,
                           version}
            << noJson << QStringLiteral("error: api_key: expected string, found null");
        QTest::newRow("forgotten password")
            << userCall([](UserRepository &u) { return u.sendResetPasswordEmail(QStringLiteral("e@x")); }, nothing)
            << QByteArray("null") << QByteArray("POST") << QByteArray("/forget") << QByteArray()
            << QStringList{QStringLiteral("email=e@x")} << noJson << QStringLiteral("ok: none");
        // Written out without userCall because refreshUserData returns a bool, not a state, and
        // leaves its data in TempDb. The true result is formatted as 1, which together with the
        // user name from the fixture file gives "1 sample_user".
        QTest::newRow("user data") << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
            const bool ok = co_await f.user->refreshUserData();
            co_return QStringLiteral("%1 %2").arg(ok).arg(TempDb::username());
        }) << fixture(QStringLiteral("user_data.json"))
                                   << QByteArray("GET") << QByteArray("/user/data") << QByteArray() << noForm << noJson
                                   << QStringLiteral("1 sample_user");
        // The new password and its repetition are separate arguments, and both are sent; the old
        // one goes under current_password.
        QTest::newRow("password") << userCall(
            [](UserRepository &u) {
                return u.updatePassword(QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new"));
            },
            nothing) << QByteArray("null")
                                  << QByteArray("POST") << QByteArray("/user/update_password") << QByteArray()
                                  << QStringList{QStringLiteral("current_password=old"), QStringLiteral("password=new"),
                                                 QStringLiteral("re_password=new")}
                                  << noJson << QStringLiteral("ok: none");
        // Needs a body of its own because the image must exist in this row's temporary folder
        // before the call. The new address does not come back as data: the outcome is an empty
        // text, and the quotes make it visible as a value that is present.
        QTest::newRow("avatar") << ContractCall([](RepositoryFixture &f) -> QCoro::Task<QString> {
            const QString path = f.dir.filePath(QStringLiteral("me.png"));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("PNG-BYTES");
            // The file has to be closed before the upload, or the bytes could still sit in the
            // write buffer when the repository reads it.
            file.close();
            const auto state = co_await f.user->updateAvatar(path);
            co_return describeState(state, [](const QString &data) { return QStringLiteral("'%1'").arg(data); });
        }) << newAvatar << QByteArray("POST")
                                << QByteArray("/user/update_avatar") << QByteArray()
                                << QStringList{QStringLiteral("avatar=PNG-BYTES")} << noJson
                                << QStringLiteral("ok: ''");
        // All seven arguments are strings, so the compiler would accept a swapped pair. A
        // different letter for each one makes a swap visible in the form fields.
        QTest::newRow("profile") << userCall(
            [](UserRepository &u) {
                return u.editProfile(QStringLiteral("f"), QStringLiteral("l"), QStringLiteral("n"), QStringLiteral("e"),
                                     QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("d"));
            },
            nothing) << QByteArray("null")
                                 << QByteArray("POST") << QByteArray("/user/update_profile") << QByteArray()
                                 << QStringList{QStringLiteral("first_name=f"), QStringLiteral("last_name=l"),
                                                QStringLiteral("nickname=n"),   QStringLiteral("email=e"),
                                                QStringLiteral("city=c"),       QStringLiteral("phone=p"),
                                                QStringLiteral("description=d")}
                                 << noJson << QStringLiteral("ok: none");
        // The second device has no is_current and is still accepted, so the field may be absent.
        QTest::newRow("devices") << userCall([](UserRepository &u) { return u.getDevices(); },
                                             [](const QList<Device> &list) { return joined(list, &Device::name); })
                                 << QByteArray(R"([{"name":"a","is_current":true},{"name":"b"}])") << QByteArray("GET")
                                 << QByteArray("/devices") << QByteArray() << noForm << noJson
                                 << QStringLiteral("ok: a,b");
        // The deletion is stated three times: as the HTTP method, in the query and in the JSON
        // body.
        QTest::newRow("delete a device") << userCall([](UserRepository &u) { return u.deleteDevice(4); }, nothing)
                                         << QByteArray("null") << QByteArray("DELETE") << QByteArray("/devices/4")
                                         << QByteArray("method=delete") << noForm << deleteBody
                                         << QStringLiteral("ok: none");
        // The id -1 stands for all devices and goes into the path unchanged, in a single request.
        // What else it causes on this side is covered by removingAllDevices.
        QTest::newRow("delete every device")
            << userCall([](UserRepository &u) { return u.deleteDevice(-1); }, nothing) << QByteArray("null")
            << QByteArray("DELETE") << QByteArray("/devices/-1") << QByteArray("method=delete") << noForm << deleteBody
            << QStringLiteral("ok: none");
        // Sends nothing but the token, unlike "easy login", which adds the device fields under the
        // same token name.
        QTest::newRow("tv") << userCall([](UserRepository &u) { return u.tvRemoteLogin(QStringLiteral("TV-9")); },
                                        authKey)
                            << authK << QByteArray("POST") << QByteArray("/tv-remote-login") << QByteArray()
                            << QStringList{QStringLiteral("token=TV-9")} << noJson << QStringLiteral("ok: key K");
        // The service sends the count as text, "3", and the row expects it to come out as the
        // number 3.
        QTest::newRow("dashboard") << userCall([](UserRepository &u) { return u.getDashboard(); },
                                               [](const Dashboard &d) { return QString::number(d.listsCount); })
                                   << QByteArray(R"({"lists_count":"3"})") << QByteArray("GET")
                                   << QByteArray("/dashboard") << QByteArray() << noForm << noJson
                                   << QStringLiteral("ok: 3");
        // Called without an argument, so this fixes the default: page=1 is still sent explicitly.
        QTest::newRow("play status, first page")
            << userCall([](UserRepository &u) { return u.getPlayStatus(); },
                        [](const QList<PlayStatus> &list) { return QString::number(list.size()); })
            << QByteArray(R"([{"id":1},{"id":2}])") << QByteArray("GET") << QByteArray("/play_status")
            << QByteArray("page=1") << noForm << noJson << QStringLiteral("ok: 2");
        // The list's id arrives as text under the upper-case name "ID" and is read into
        // UserList::id.
        QTest::newRow("lists") << userCall([](UserRepository &u) { return u.getUserLists(2); },
                                           [](const QList<UserList> &list) { return joined(list, &UserList::id); })
                               << userLists << QByteArray("GET") << QByteArray("/lists") << QByteArray("page=2")
                               << noForm << noJson << QStringLiteral("ok: 4");
        QTest::newRow("create list") << userCall(
            [](UserRepository &u) { return u.createList(QStringLiteral("t"), QStringLiteral("c")); }, nothing)
                                     << QByteArray("null") << QByteArray("POST") << QByteArray("/lists/create")
                                     << QByteArray()
                                     << QStringList{QStringLiteral("title=t"), QStringLiteral("content=c")} << noJson
                                     << QStringLiteral("ok: none");
        // A PUT with the changes as JSON and the method repeated in the query. Empty content is
        // still sent as a field, unlike the empty phone in register, which is dropped.
        QTest::newRow("edit list") << userCall(
            [](UserRepository &u) { return u.editList(4, QStringLiteral("عنوان"), QString()); }, nothing)
                                   << QByteArray("null") << QByteArray("PUT") << QByteArray("/lists/4/update")
                                   << QByteArray("_method=put") << noForm
                                   << QByteArray(R"({"title":"عنوان","content":""})") << QStringLiteral("ok: none");
        // The other two deletions in this table send a JSON body with _method; here the query
        // alone repeats the method.
        QTest::newRow("delete list, no body")
            << userCall([](UserRepository &u) { return u.deleteList(4); }, nothing) << QByteArray("null")
            << QByteArray("DELETE") << QByteArray("/lists/4/delete") << QByteArray("method=delete") << noForm << noJson
            << QStringLiteral("ok: none");
        // The id is compared as a JSON number, 101 and not "101", although list ids come from the
        // service as text.
        QTest::newRow("add to list, post_id a number")
            << userCall([](UserRepository &u) { return u.addToList(4, 101); }, nothing) << QByteArray("null")
            << QByteArray("PUT") << QByteArray("/lists/4/add_post") << QByteArray("_method=put") << noForm
            << QByteArray(R"({"post_id":101})") << QStringLiteral("ok: none");
        // Same body and query as adding; the last path segment alone decides between adding and
        // removing.
        QTest::newRow("remove from list")
            << userCall([](UserRepository &u) { return u.removeFromList(4, 101); }, nothing) << QByteArray("null")
            << QByteArray("PUT") << QByteArray("/lists/4/remove_post") << QByteArray("_method=put") << noForm
            << QByteArray(R"({"post_id":101})") << QStringLiteral("ok: none");
        // The status becomes a path segment and the page goes into the query. Post ids are plain
        // numbers here, unlike the text ids of lists and requests.
        QTest::newRow("watch-status shelf")
            << userCall([](UserRepository &u) { return u.getWatchStatusPosts(QStringLiteral("not_watched"), 3); },
                        [](const QList<Post> &list) { return joined(list, &Post::id); })
            << QByteArray(R"([{"id":7}])") << QByteArray("GET") << QByteArray("/watch_status_posts/not_watched")
            << QByteArray("page=3") << noForm << noJson << QStringLiteral("ok: 7");
        // The slash inside the status must be escaped as %2F. Sent as it is,
        // "/watch_status_posts/../x" would resolve to "/x", a different address. The empty answer
        // also shows that a success with no posts reads "ok: " with nothing after it.
        QTest::newRow("watch-status shelf: status one segment")
            << userCall([](UserRepository &u) { return u.getWatchStatusPosts(QStringLiteral("../x"), 1); },
                        [](const QList<Post> &list) { return joined(list, &Post::id); })
            << QByteArray("[]") << QByteArray("GET") << QByteArray("/watch_status_posts/..%2Fx") << QByteArray("page=1")
            << noForm << noJson << QStringLiteral("ok: ");
        // Status and post id are both path segments, followed by a fixed "delete"; the JSON body
        // is sent here as for devices.
        QTest::newRow("remove from a shelf")
            << userCall([](UserRepository &u) { return u.deleteWatchStatusPost(QStringLiteral("watched"), 7); },
                        nothing)
            << QByteArray("null") << QByteArray("DELETE") << QByteArray("/watch_status_posts/watched/7/delete")
            << QByteArray("method=delete") << noForm << deleteBody << QStringLiteral("ok: none");
        // Reading and sending requests share the path /request, so the HTTP method is the only
        // thing that separates this row from the next.
        QTest::newRow("requests") << userCall([](UserRepository &u) { return u.getRequests(); },
                                              [](const QList<Request> &list) { return joined(list, &Request::id); })
                                  << QByteArray(R"([{"ID":"5","title":"t"}])") << QByteArray("GET")
                                  << QByteArray("/request") << QByteArray() << noForm << noJson
                                  << QStringLiteral("ok: 5");
        // The year is passed and sent as text, and the title is non-ASCII, so the row also covers
        // the encoding of form fields.
        QTest::newRow("send request") << userCall(
            [](UserRepository &u) {
                return u.sendRequest(QStringLiteral("فیلم"), QStringLiteral("2020"), QStringLiteral("film"));
            },
            nothing) << QByteArray("null")
                                      << QByteArray("POST") << QByteArray("/request") << QByteArray()
                                      << QStringList{QStringLiteral("title=فیلم"), QStringLiteral("release=2020"),
                                                     QStringLiteral("type=film")}
                                      << noJson << QStringLiteral("ok: none");
    }

    void contract() { checkContract(*harness); }

    void forgottenPasswordCarriesTheMessage()
    {
        // The whole envelope is written out because the message stands beside the result, not in
        // it. There is no result at all, and the call must still succeed and hand the message on.
        harness->api->on("POST", QStringLiteral("/forget"),
                         FakeAnswer::json(200, QByteArray(R"({"status":true,"message":"ایمیل ارسال شد"})")));
        const DataState<NoData> state = await(harness->user->sendResetPasswordEmail(QStringLiteral("e@x")));
        QVERIFY(state.isSuccess());
        QCOMPARE(state.message(), QStringLiteral("ایمیل ارسال شد"));
    }

    // ---- the sign-in order ---------------------------------------------------------------------

    void signInOrder_data()
    {
        // The number selects the case in the switch of signInOrder. A new sign-in needs a row here
        // and a case there; an unknown number would fall to the default and run register_.
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("call");
        QTest::newRow("username") << QStringLiteral("/login") << 0;
        QTest::newRow("qr token") << QStringLiteral("/easy-login") << 1;
        QTest::newRow("google") << QStringLiteral("/login-google") << 2;
        QTest::newRow("otp") << QStringLiteral("/verify-otp") << 3;
        QTest::newRow("register") << QStringLiteral("/register") << 4;
    }

    // The key into TempDb, then stored, then the user data loaded and stored, then signed in.
    void signInOrder()
    {
        QFETCH(QString, route);
        QFETCH(int, call);
        harness->api->on("POST", route, FakeAnswer::result(authK));
        QByteArray keyAtUserData;
        QStringList storedAtUserData;
        // Starts as true so that the check below fails if the handler never runs.
        bool signedInAtUserData = true;
        // Answers the user data request and records the state at that very moment, which the end
        // state could no longer show. The locals are captured by reference, so the request must
        // arrive before the test function returns.
        harness->api->on("GET", QStringLiteral("/user/data"), [&](const FakeRequest &request) {
            keyAtUserData = request.header("VELMORA-API-KEY").value_or("");
            storedAtUserData = harness->secrets->log();
            signedInAtUserData = TempDb::isLoggedIn();
            return FakeAnswer::result(fixture(QStringLiteral("user_data.json")));
        });
        QStringList storedAtSignedIn;
        QString usernameAtSignedIn;
        // Takes the second snapshot when the signed-in flag changes, to prove that storing was
        // complete by then.
        QObject::connect(TempDb::instance(), &TempDb::isLoggedInChanged, this, [&] {
            storedAtSignedIn = harness->secrets->log();
            usernameAtSignedIn = TempDb::username();
        });

        UserRepository &u = *harness->user;
        bool success = false;
        // The sign-ins differ in arguments and return type, so each case reduces its state to a
        // single success flag.
        switch (call) {
            case 0:
                success = await(u.loginWithUsername(QStringLiteral("u"), QStringLiteral("p"))).isSuccess();
                break;
            case 1:
                success = await(u.loginWithToken(QStringLiteral("t"))).isSuccess();
                break;
            case 2:
                success = await(u.loginWithGoogle(QStringLiteral("t"))).isSuccess();
                break;
            case 3:
                success = await(u.verifyOtp(QStringLiteral("0912"), QStringLiteral("1"))).isSuccess();
                break;
            // Row 4, register_, lands here.
            default:
                success = await(u.register_(QStringLiteral("e"), QStringLiteral("u"), QStringLiteral("p"),
                                            QStringLiteral("p"), QString()))
                              .isSuccess();
        }
        // TempDb's instance and this test object both outlive the function, so the connection
        // would stay and later write into locals that no longer exist. It is cut before the first
        // check because a failed check returns at once.
        QObject::disconnect(TempDb::instance(), &TempDb::isLoggedInChanged, this, nullptr);

        QVERIFY(success);
        // The sign-in itself and the user data request, nothing more.
        QCOMPARE(harness->api->requests().size(), 2);
        // While no key is known the header is still sent, with nothing after "Bearer ".
        QCOMPARE(harness->api->requests().first().header("VELMORA-API-KEY").value_or(""), QByteArray("Bearer "));
        QCOMPARE(keyAtUserData, QByteArray("Bearer K"));
        // At the time of the user data request the key had been stored and nothing else had, so
        // loading starts after storing the key.
        QCOMPARE(storedAtUserData, QStringList{QStringLiteral("write:apiKey")});
        QVERIFY(!signedInAtUserData);
        // When the flag changes, all ten writes are done: the key first, then the nine values of
        // the user data.
        QCOMPARE(storedAtSignedIn, QStringList{QStringLiteral("write:apiKey")} + storedUserData);
        QCOMPARE(usernameAtSignedIn, QStringLiteral("sample_user"));
        QVERIFY(TempDb::isLoggedIn());
        QCOMPARE(TempDb::apiKey, QStringLiteral("K"));
        // Comes from user_data.json; the sign-in answer carries no subscription.
        QCOMPARE(TempDb::vipInfo(), (VipInfo{true, 24, 80}));
        QCOMPARE(harness->secrets->entries.value(QStringLiteral("apiKey")), QStringLiteral("K"));
        // One stored value read back through the preferences, to show that the user data is
        // readable there and not just logged as written.
        QCOMPARE(harness->preferences->getCity(), QStringLiteral("تهران"));
    }

    void signInOutcomes_data()
    {
        // The answers are complete envelopes, since some rows need a status or message of their
        // own or no result at all.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("userData"); // "" when it is not asked
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("apiKey"); // TempDb.apiKey after
        QTest::addColumn<QString>("storedKey");
        // The new key K2 goes into TempDb but not into the store, the user data is not asked for,
        // and the caller gets an error with the text device_limit.
        QTest::newRow("device limit") << QByteArray(R"({"status":true,"result":)") + authLimited + '}' << QByteArray()
                                      << QStringLiteral("device_limit") << QStringLiteral("K2") << QString();
        // A status of true without a result is still an error, with a message set by the
        // repository, and leaves no key anywhere.
        QTest::newRow("no result") << QByteArray(R"({"status":true})") << QByteArray()
                                   << QStringLiteral("پاسخ ورود خالی است") << QString() << QString();
        // Here the service's own message is handed on unchanged.
        QTest::newRow("refused") << QByteArray(R"({"status":false,"message":"رمز اشتباه است"})") << QByteArray()
                                 << QStringLiteral("رمز اشتباه است") << QString() << QString();
        // The key was accepted and stored before the user data failed, so K stays in TempDb and in
        // the store, while the call reports an error and the user is not signed in.
        QTest::newRow("user data refused") << QByteArray(R"({"status":true,"result":)") + authK + '}'
                                           << QByteArray(R"({"status":false,"message":"بعدا"})")
                                           << QStringLiteral("بعدا") << QStringLiteral("K") << QStringLiteral("K");
        // As in the row above, but the service reports success and merely omits the result; the
        // message is then the repository's own.
        QTest::newRow("user data empty") << QByteArray(R"({"status":true,"result":)") + authK + '}'
                                         << QByteArray(R"({"status":true})")
                                         << QStringLiteral("پاسخ اطلاعات کاربر خالی است") << QStringLiteral("K")
                                         << QStringLiteral("K");
    }

    void signInOutcomes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, userData);
        QFETCH(QString, message);
        QFETCH(QString, apiKey);
        QFETCH(QString, storedKey);
        harness->api->on("POST", QStringLiteral("/login"), FakeAnswer::json(200, answer));
        // Rows without user data register no route, and the request count at the end confirms that
        // none was needed.
        if (!userData.isEmpty())
            harness->api->on("GET", QStringLiteral("/user/data"), FakeAnswer::json(200, userData));
        const DataState<AuthResponse> state =
            await(harness->user->loginWithUsername(QStringLiteral("u"), QStringLiteral("p")));
        QVERIFY(state.isError());
        QCOMPARE(state.message(), message);
        QCOMPARE(TempDb::apiKey, apiKey);
        // Read once through the preferences and once from the store itself, so the two cannot
        // disagree unnoticed.
        QCOMPARE(harness->preferences->getApiKey(), storedKey);
        QCOMPARE(harness->secrets->entries.value(QStringLiteral("apiKey")), storedKey);
        QVERIFY(!TempDb::isLoggedIn());
        // One request when the sign-in stops early, two when the user data was asked for.
        QCOMPARE(harness->api->requests().size(), userData.isEmpty() ? 1 : 2);
    }

    // The outcome matches a login without a result: the same message, no key in TempDb or the
    // store, and a single request, so the user data is not asked for.
    void registerWithEmptyKey()
    {
        harness->api->on("POST", QStringLiteral("/register"), FakeAnswer::result(R"({"api_key":""})"));
        const DataState<QString> state = await(harness->user->register_(
            QStringLiteral("e"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("p"), QString()));
        QCOMPARE(state.message(), QStringLiteral("پاسخ ورود خالی است"));
        QCOMPARE(TempDb::apiKey, QString());
        QVERIFY(harness->secrets->entries.isEmpty());
        QCOMPARE(harness->api->requests().size(), 1);
    }

    void userDataWithoutSubscription()
    {
        // An earlier subscription has to be there first, or the reset to a default VipInfo would
        // prove nothing.
        TempDb::setVipInfo(VipInfo{true, 3, 30});
        // The answer has no subscription and lacks most profile fields. It is still accepted, the
        // old VipInfo is dropped, and the new name reaches both TempDb and the preferences.
        harness->api->on("GET", QStringLiteral("/user/data"), FakeAnswer::result(R"({"username":"u2","avatar":""})"));
        QVERIFY(await(harness->user->refreshUserData()));
        QCOMPARE(TempDb::vipInfo(), VipInfo());
        QCOMPARE(TempDb::username(), QStringLiteral("u2"));
        QCOMPARE(harness->user->getUsername(), QStringLiteral("u2"));
        // Setting the same route again replaces the earlier answer; a refusal makes
        // refreshUserData return false.
        harness->api->on("GET", QStringLiteral("/user/data"), refusal("x"));
        QVERIFY(!await(harness->user->refreshUserData()));
    }

    // ---- the sign-out order --------------------------------------------------------------------

    void signOutOrder_data()
    {
        QTest::addColumn<int>("service"); // 0 answers, 1 refuses with 500, 2 unreachable
        QTest::newRow("service answers") << 0;
        QTest::newRow("service fails") << 1;
        QTest::newRow("offline") << 2;
    }

    // The four tables, then the ten values, then TempDb, whatever the service did.
    void signOutOrder()
    {
        QFETCH(int, service);
        signIn();
        // Three ways for the service to behave. An answer of 500 still counts as a request
        // received, while offline nothing reaches the service, which is why the count further down
        // is 1, 1 and 0.
        if (service == 0)
            harness->api->on("GET", QStringLiteral("/logout"), FakeAnswer::result("null"));
        else if (service == 1)
            harness->api->on("GET", QStringLiteral("/logout"), FakeAnswer::json(500, QByteArray("{}")));
        else
            harness->network.probe->offline = true;
        // Removals from the secret store are held back, which stops logout halfway so that the
        // state between its steps can be examined.
        harness->secrets->setMode(FakeSecretStore::Remove, FakeSecretStore::Mode::Hang);

        // The task starts running at once and is kept, not awaited, because it cannot finish while
        // the removals hang.
        QCoro::Task<> task = harness->user->logout();
        // Lets the event loop run until logout has reached its first removal.
        QTRY_VERIFY(harness->secrets->hanging() > 0);
        // At this point the tables are cleared and the ten values already read as empty, although
        // the store has not finished removing them.
        QCOMPARE(watchRowsLeft(), (QList<int>{0, 0, 0}));
        QCOMPARE(harness->accountValues(), QStringList(10, QString()));
        // TempDb comes last: the flag and the key are still untouched while the store is being
        // cleared.
        QVERIFY(TempDb::isLoggedIn());
        QCOMPARE(TempDb::apiKey, QStringLiteral("K"));
        harness->secrets->release();
        // Once the removals are released the rest of logout can run. The task cannot be copied,
        // hence the move.
        await(std::move(task));

        QCOMPARE(harness->api->requests().size(), service == 2 ? 0 : 1);
        // One store call for each of the ten values; signIn emptied the log beforehand.
        QCOMPARE(harness->secrets->log().size(), 10);
        verifySignedOut();
    }

    void removingAllDevices_data()
    {
        // The id and the service's answer are the input, signedOut is the expected effect. The
        // rows are the four combinations, and just one of them signs the user out: id -1 together
        // with an accepted request.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("all, accepted") << qint64(-1) << true << true;
        QTest::newRow("all, refused") << qint64(-1) << false << false;
        QTest::newRow("one, accepted") << qint64(4) << true << false;
        QTest::newRow("one, refused") << qint64(4) << false << false;
    }

    void removingAllDevices()
    {
        QFETCH(qint64, id);
        QFETCH(bool, accepted);
        QFETCH(bool, signedOut);
        signIn();
        // For id -1 the route becomes /devices/-1. No answer is set up for /logout, since signing
        // out here does not depend on it, as signOutOrder shows.
        harness->api->on("DELETE", QStringLiteral("/devices/%1").arg(id),
                         accepted ? FakeAnswer::result("null") : refusal("نشد"));
        const DataState<NoData> state = await(harness->user->deleteDevice(id));
        QCOMPARE(state.isSuccess(), accepted);
        if (signedOut) {
            verifySignedOut();
        } else {
            // A refusal, or the removal of a single device, must leave the session, the stored key
            // and the rows from signIn as they were.
            QVERIFY(TempDb::isLoggedIn());
            QCOMPARE(harness->preferences->getApiKey(), QStringLiteral("K"));
            QCOMPARE(watchRowsLeft(), (QList<int>{1, 1, 1}));
        }
    }

    // ---- avatar, profile, TV ---------------------------------------------------------------------

    // Only a file is an image: a missing path or a folder is refused before anything is sent.
    void avatarOfNoFile_data()
    {
        // The name is appended to the temporary folder; an empty one means the folder itself.
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QStringLiteral("nope.jpg");
        QTest::newRow("folder") << QString();
        // Shows that the name's ending is not enough: the path exists and looks like an image, but
        // is a folder.
        QTest::newRow("folder named like an image") << QStringLiteral("folder.jpg");
    }
    void avatarOfNoFile()
    {
        QFETCH(QString, name);
        // Starts as the folder itself. For "nope.jpg" the name is appended and nothing is created;
        // for "folder.jpg" a folder of that name is made first.
        QString path = harness->dir.path();
        if (name == QStringLiteral("folder.jpg"))
            QVERIFY(QDir(path).mkdir(name));
        if (!name.isEmpty())
            path = harness->dir.filePath(name);
        const DataState<QString> state = await(harness->user->updateAvatar(path));
        QCOMPARE(state.message(), QStringLiteral("فایل تصویر معتبر نیست"));
        // Keeps the event loop running briefly, so that a connection opened late would still be
        // counted below.
        QTest::qWait(20);
        // Counts connections, not requests, which is stricter: not even a socket may have been
        // opened.
        QCOMPARE(harness->api->connectionCount(), 0);
    }

    void avatarWithAddress()
    {
        const QString path = writeFile(QStringLiteral("me.jpg"), "JPEG");
        harness->api->on("POST", QStringLiteral("/user/update_avatar"), FakeAnswer::result(newAvatar));
        const DataState<QString> state = await(harness->user->updateAvatar(path));
        QVERIFY(state.isSuccess());
        // A value is present but empty. The new address is found in TempDb and through getAvatar,
        // not in the returned state.
        QCOMPARE(state.data(), std::optional<QString>(QString()));
        const FakePart part = harness->onlyRequest().part("avatar").value_or(FakePart());
        // The bare file name is sent, without the local folder.
        QCOMPARE(part.fileName.value_or(""), QByteArray("me.jpg"));
        QCOMPARE(part.data, QByteArray("JPEG"));
        QCOMPARE(TempDb::avatar(), QStringLiteral("https://x/a.png"));
        QCOMPARE(harness->user->getAvatar(), QStringLiteral("https://x/a.png"));
    }

    // Two answers that succeed but give no address: one has a result with an empty url, the other
    // has no result.
    void avatarWithoutAddressReloadsUserData_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty url") << QByteArray(R"({"status":true,"result":{"url":""}})");
        QTest::newRow("no result") << QByteArray(R"({"status":true})");
    }

    // Without an address the repository asks for the user data once and takes the avatar from
    // there, and the upload still counts as a success.
    void avatarWithoutAddressReloadsUserData()
    {
        QFETCH(QByteArray, answer);
        const QString path = writeFile(QStringLiteral("me.jpg"), "JPEG");
        harness->api->on("POST", QStringLiteral("/user/update_avatar"), FakeAnswer::json(200, answer));
        harness->api->on("GET", QStringLiteral("/user/data"),
                         FakeAnswer::result(fixture(QStringLiteral("user_data.json"))));
        QVERIFY(await(harness->user->updateAvatar(path)).isSuccess());
        QCOMPARE(harness->api->requestsTo(QStringLiteral("/user/data")).size(), 1);
        // This address is the one in user_data.json, which proves that it came from the reload.
        QCOMPARE(TempDb::avatar(), QStringLiteral("http://127.0.0.1/img/avatar-me.jpg"));
    }

    // A result that is there but lacks url is an error and triggers no reload, unlike the answer
    // without any result in the test above. The single request confirms it.
    void avatarRefused()
    {
        const QString path = writeFile(QStringLiteral("me.jpg"), "JPEG");
        harness->api->on("POST", QStringLiteral("/user/update_avatar"), FakeAnswer::result(R"({"link":"x"})"));
        const DataState<QString> state = await(harness->user->updateAvatar(path));
        QCOMPARE(state.message(), QStringLiteral("url: expected string, found null"));
        QCOMPARE(harness->api->requests().size(), 1);
    }

    void profileStoredOnlyOnSuccess()
    {
        signIn();
        // The ten values before the edit, for comparison after the refusal.
        const QStringList before = harness->accountValues();
        harness->api->on("POST", QStringLiteral("/user/update_profile"), refusal("نامعتبر"));
        UserRepository &u = *harness->user;
        // Starts a new call each time it is invoked, so the same edit can be sent once to be
        // refused and once to be accepted.
        auto edit = [&u] {
            return u.editProfile(QStringLiteral("F"), QStringLiteral("L"), QStringLiteral("N"), QStringLiteral("E"),
                                 QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("D"));
        };
        QCOMPARE(await(edit()).message(), QStringLiteral("نامعتبر"));
        QCOMPARE(harness->accountValues(), before);

        // Replaces the refusal, so the second edit succeeds.
        harness->api->on("POST", QStringLiteral("/user/update_profile"), FakeAnswer::result("null"));
        harness->secrets->resetCalls();
        QVERIFY(await(edit()).isSuccess());
        // Seven writes in the order of the form fields. This is not the order in storedUserData,
        // where email comes before the names and phone before city.
        QCOMPARE(
            harness->secrets->log(),
            (QStringList{QStringLiteral("write:first_name"), QStringLiteral("write:last_name"),
                         QStringLiteral("write:nickname"), QStringLiteral("write:email"), QStringLiteral("write:city"),
                         QStringLiteral("write:phone"), QStringLiteral("write:description")}));
        // One letter per field reveals swapped values; the user name is not part of the profile
        // and stays "sara".
        QCOMPARE((QStringList{u.getFirstName(), u.getLastName(), u.getNickname(), u.getEmail(), u.getCity(),
                              u.getPhone(), u.getDescription(), u.getUsername()}),
                 (QStringList{QStringLiteral("F"), QStringLiteral("L"), QStringLiteral("N"), QStringLiteral("E"),
                              QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("D"), QStringLiteral("sara")}));
        // The edit changes neither name nor avatar, so the values shown from TempDb must survive
        // it.
        QCOMPARE(TempDb::username(), QStringLiteral("sara"));
        QCOMPARE(TempDb::avatar(), QStringLiteral("a.png"));
    }

    void tvSignIn_data()
    {
        // The outcome is the text from describeState, so success and error rows share one column.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("key") << QByteArray(R"({"status":true,"result":)") + authK + '}' << QStringLiteral("ok: key K");
        // Reported as an error just like at login, but here K2 does not go into TempDb either.
        QTest::newRow("device limit") << QByteArray(R"({"status":true,"result":)") + authLimited + '}'
                                      << QStringLiteral("error: device_limit");
        QTest::newRow("no result") << QByteArray(R"({"status":true})") << QStringLiteral("error: پاسخ ورود خالی است");
        QTest::newRow("refused") << QByteArray(R"({"status":false,"message":"کد نامعتبر"})")
                                 << QStringLiteral("error: کد نامعتبر");
    }

    // The TV sign-in returns the key to its caller without adopting it: TempDb stays without a
    // key, nothing is stored, and no user data request follows, whatever the answer was.
    void tvSignIn()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);
        harness->api->on("POST", QStringLiteral("/tv-remote-login"), FakeAnswer::json(200, answer));
        QCOMPARE(describeState(await(harness->user->tvRemoteLogin(QStringLiteral("c"))), authKey), outcome);
        QCOMPARE(TempDb::apiKey, QString());
        QVERIFY(harness->secrets->entries.isEmpty());
        QCOMPARE(harness->api->requests().size(), 1);
    }

    // ---- the device name -----------------------------------------------------------------------

    void deviceModel_data()
    {
        QTest::addColumn<QByteArray>("osRelease"); // "-" for no file
        QTest::addColumn<QString>("model");
        // PRETTY_NAME comes first and also ends in "NAME=". The whole key has to match, otherwise
        // the model would be "Debian GNU/Linux 12".
        QTest::newRow("quoted") << QByteArray(
            "PRETTY_NAME=\"Debian GNU/Linux 12\"\nNAME=\"Debian GNU/Linux\"\nID=debian\n")
                                << QStringLiteral("Debian GNU/Linux");
        QTest::newRow("bare") << QByteArray("NAME=Fedora\nVERSION=39\n") << QStringLiteral("Fedora");
        QTest::newRow("single quotes") << QByteArray("NAME='Arch Linux'\n") << QStringLiteral("Arch Linux");
        // The file contains NAME="A \"B\""; the outer quotes go and the escaped ones stay, giving
        // A "B".
        QTest::newRow("escapes") << QByteArray("NAME=\"A \\\"B\\\"\"\n") << QStringLiteral("A \"B\"");
        QTest::newRow("empty name") << QByteArray("NAME=\"\"\n") << QStringLiteral("Linux");
        // PRETTY_NAME is not used as a substitute; without NAME the model falls back to Linux.
        QTest::newRow("no NAME") << QByteArray("PRETTY_NAME=\"X\"\n") << QStringLiteral("Linux");
        QTest::newRow("no file") << QByteArray("-") << QStringLiteral("Linux");
    }

    void deviceModel()
    {
        QFETCH(QByteArray, osRelease);
        QFETCH(QString, model);
        // For "-" no file is written, so the lookup in the fixture's folder finds nothing.
        if (osRelease != "-")
            writeFile(QStringLiteral("os-release"), osRelease);
        QCOMPARE(harness->user->getDeviceInfo().deviceModel, model);
        QCOMPARE(harness->user->getDeviceInfo().systemVersion, QStringLiteral("1.0.0"));
        // A refusal is enough, since just the request matters here. It also stops the sign-in
        // before the user data, so onlyRequest finds exactly one.
        harness->api->on("POST", QStringLiteral("/login"), refusal("x"));
        await(harness->user->loginWithUsername(QStringLiteral("u"), QStringLiteral("p")));
        // Ties the two ends together: the name from getDeviceInfo is the one sent at login,
        // compared as UTF-8 bytes.
        QCOMPARE(harness->onlyRequest().part("device_model").value_or(FakePart()).data, model.toUtf8());
    }
};

// Provides a main function with a QCoreApplication, so no display is needed. The .moc include
// after it is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestUserRepository)
#include "test_user_repository.moc"
