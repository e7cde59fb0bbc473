// ProfileBloc over the real repositories, the fake HTTPS service and a download engine in a
// temporary folder: every event's request, the states it leaves, and its failure text.
#include "repository/downloads/download_repository.h"
#include "repository/repository_fixture.h"
#include "screen/profile/bloc/profile_bloc.h"
#include "support/persian_texts.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

// Compared as parsed JSON, so spacing in the sent body does not matter.
const QByteArray deleteBody = R"({"_method":"delete"})";

// The kind and message as they were when the state was emitted; the bloc's own state has usually
// moved on by the time a test looks.
struct Seen
{
    ProfileKinds::Kind kind;
    QString message;
};

// A signed-in account with the page's three GET answers in place; each test adds the route of the
// action it tries. The bloc is declared after the repositories it calls, so it is destroyed before
// them.
struct ProfileFixture
{
    RepositoryFixture f;
    DownloadRepository downloads{f.preferences.get()};
    std::unique_ptr<ProfileBloc> bloc;
    QList<Seen> seen;

    ProfileFixture()
    {
        // The queue file and the documents folder both go into the temporary folder, so a test
        // neither reads nor changes the user's own downloads.
        downloads.setQueueFilePath(f.dir.filePath(QStringLiteral("queue/download_queue.json")));
        downloads.setDocumentsDirectory(f.dir.filePath(QStringLiteral("Documents")));
        f.storeAccount(QStringLiteral("K"));
        // TempDb is shared by the whole process and some tests sign out, so the key and the login
        // flag are set again for each fixture.
        TempDb::apiKey = QStringLiteral("K");
        TempDb::setIsLoggedIn(true);
        f.api->on("GET", QStringLiteral("/dashboard"), FakeAnswer::result(fixture(QStringLiteral("dashboard.json"))));
        f.api->on("GET", QStringLiteral("/play_status"),
                  FakeAnswer::result(fixture(QStringLiteral("play_status.json"))));
        f.api->on("GET", QStringLiteral("/devices"), FakeAnswer::result(fixture(QStringLiteral("devices.json"))));
        bloc = std::make_unique<ProfileBloc>(ProfileCalls::over(f.user.get(), f.app.get(), &downloads));
        // Recording at each emission catches short-lived states such as Busy, which a polling
        // check could miss. The bloc is also the context object, so the connection ends with it.
        QObject::connect(bloc.get(), &BlocBase::stateChanged, bloc.get(), [this] {
            seen.append({bloc->state().kind, bloc->state().message});
        });
    }

    const ProfileState &state() const { return bloc->state(); }

    // Loaded with everything, and the record of states started afresh.
    void loaded()
    {
        bloc->load();
        // isLoaded() turns true while parts of the page are still on their way, so the devices
        // flag is awaited too. Clearing the record any earlier would let late load states and
        // requests mix with those of the action under test.
        QTRY_VERIFY(state().isLoaded() && !state().loaded.isDevicesLoading);
        seen.clear();
        f.api->clearRecord();
    }

    // Kinds in the order they were emitted, so a comparison also catches an extra, missing or
    // swapped state.
    QList<ProfileKinds::Kind> kinds() const
    {
        QList<ProfileKinds::Kind> list;
        for (const Seen &s : seen)
            list.append(s.kind);
        return list;
    }
    QString messageOf(ProfileKinds::Kind kind) const
    {
        for (const Seen &s : seen)
            if (s.kind == kind)
                return s.message;
        return QStringLiteral("<none>");
    }
    // Reads a multipart form part as text; a missing part falls back to a default FakePart, so the
    // comparison fails instead of the access.
    QString field(const FakeRequest &request, const char *name) const
    {
        return QString::fromUtf8(request.part(name).value_or(FakePart()).data);
    }
};

using K = ProfileKinds::Kind;
// The message kinds last for one emission and are followed by Loaded, which brings the page back.
const QList<K> busyThenSuccess{ProfileKinds::Busy, ProfileKinds::ActionSuccess, ProfileKinds::Loaded};
const QList<K> busyThenError{ProfileKinds::Busy, ProfileKinds::Error, ProfileKinds::Loaded};
// No Busy here: the input is turned down before any work starts.
const QList<K> refused{ProfileKinds::Error, ProfileKinds::Loaded};

} // namespace

class TestProfileBloc : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProfileFixture> p;

private Q_SLOTS:
    // Runs before each data row as well, so rows share neither a service nor stored preferences.
    void init() { p = std::make_unique<ProfileFixture>(); }
    void cleanup() { p.reset(); }

    void displayName_data()
    {
        QTest::addColumn<QStringList>("names"); // first, last, nickname, username
        QTest::addColumn<QString>("shown");
        // Both names are trimmed and joined with one space.
        QTest::newRow("first and last") << QStringList{" Ali ", " Rezaei ", "n", "u"} << "Ali Rezaei";
        QTest::newRow("first alone") << QStringList{"  Ali ", "", "nick", "u"} << "Ali";
        QTest::newRow("nickname") << QStringList{"", "", " n ", "u"} << "n";
        // A last name of one space counts as blank, so the choice falls through to the user name,
        // which is returned as it is, leading space included.
        QTest::newRow("user name") << QStringList{"", " ", "", " u"} << " u";
    }

    void displayName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, shown);
        ProfileLoaded loaded;
        loaded.firstName = names[0];
        loaded.lastName = names[1];
        loaded.nickname = names[2];
        loaded.username = names[3];
        QCOMPARE(loaded.displayName(), shown);
    }

    void loadFillsThePageStepByStep()
    {
        // Stored before load(), because the bloc takes the name from the preferences and not from
        // the dashboard answer.
        await(p->f.preferences->setFirstName(QStringLiteral("سارا")));
        p->bloc->load();
        // Loaded is emitted four times with no separate loading kind: the page appears at once,
        // and its parts fill in as the answers arrive, each tracked by its own flag.
        QTRY_COMPARE(p->kinds().size(), 4);
        QCOMPARE(p->kinds(), QList<K>(4, ProfileKinds::Loaded));
        const ProfileState &s = p->state();
        QVERIFY(!s.loaded.isDashboardLoading && !s.loaded.isPlayStatusLoading && !s.loaded.isDevicesLoading);
        QCOMPARE(s.loaded.dashboard->registeredAt, QStringLiteral("1401/01/15"));
        QCOMPARE(s.dashboardMap().value("vipTime").toLongLong(), 24);
        QCOMPARE(s.loaded.devices.size(), 2);
        QVERIFY(!s.loaded.playStatus.isEmpty());
        QCOMPARE(s.loaded.firstName, QStringLiteral("سارا"));
        // The stored preferences and the engine's values.
        QCOMPARE(s.loaded.subtitleSize, 30);
        QCOMPARE(s.loaded.defaultPlaybackQuality, 3);
        QCOMPARE(s.loaded.maxConcurrentDownloads, 2);
        QVERIFY(!s.loaded.downloadDirectory.isEmpty());
        // The play status is asked for by page, starting from 1.
        QCOMPARE(p->f.api->requestsTo(QStringLiteral("/play_status")).value(0).queryValue("page"), QString("1"));
    }

    // A failed dashboard is shown, and the page stays usable with its other parts loaded.
    void aFailedDashboardLeavesAUsablePage()
    {
        // Registering the route again replaces the dashboard answer set up by the fixture.
        p->f.api->on("GET", QStringLiteral("/dashboard"), refusal("داشبورد در دسترس نیست"));
        p->bloc->load();
        QTRY_VERIFY(p->state().isLoaded() && !p->state().loaded.isDevicesLoading);
        QCOMPARE(p->messageOf(ProfileKinds::Error), QStringLiteral("داشبورد در دسترس نیست"));
        QVERIFY(!p->state().hasDashboard());
        // The flag stays set after the failure, so the end of this load is told by the devices
        // flag; waiting for all three flags would time out.
        QVERIFY(p->state().loaded.isDashboardLoading);
        QCOMPARE(p->state().loaded.devices.size(), 2);
        // A Loaded state is enough for actions; they do not need the dashboard.
        p->bloc->updateMaxConcurrentDownloads(5);
        QTRY_COMPARE(p->state().loaded.maxConcurrentDownloads, 5);
    }

    void actionsWaitForALoadedState()
    {
        // load() has not been called, so these three actions must leave no state, no request and
        // no change in the engine.
        p->bloc->updateMaxConcurrentDownloads(5);
        p->bloc->tvRemoteLogin(QStringLiteral("AB"));
        p->bloc->deleteDevice(0);
        // Something that must not happen cannot be polled for, so the event loop gets a short time
        // in which a stray request or state would show.
        QTest::qWait(50);
        QVERIFY(p->seen.isEmpty());
        QVERIFY(p->f.api->requests().isEmpty());
        QCOMPARE(p->downloads.maxConcurrentDownloads(), 2);
    }

    void deleteOneDevice()
    {
        p->loaded();
        // The device's index in the list is what goes into the path.
        p->f.api->on("DELETE", QStringLiteral("/devices/1"), FakeAnswer::result("null"));
        p->bloc->deleteDevice(1);
        QTRY_COMPARE(p->kinds(), busyThenSuccess);
        QCOMPARE(p->messageOf(ProfileKinds::ActionSuccess), QStringLiteral("دستگاه با موفقیت حذف شد"));
        // The service would still answer /devices with two entries, so a list of one shows that
        // the bloc removed the entry itself. The device left is the one at index 0.
        QCOMPARE(p->state().loaded.devices.size(), 1);
        QCOMPARE(p->state().loaded.devices[0].name, QStringLiteral("Debian GNU/Linux"));
        const FakeRequest request = p->f.onlyRequest();
        // The deletion is stated three times: in the HTTP verb, in the query and in the body.
        QCOMPARE(request.queryValue("method"), QString("delete"));
        QVERIFY(request.json() == nlohmann::json::parse(deleteBody.toStdString()));
        QVERIFY(p->state().hasDashboard());
    }

    void deleteEveryDeviceSignsOut()
    {
        p->loaded();
        // Index -1 asks for every device to be removed, this one included, so the run ends in
        // LogoutSuccess with no Loaded after it.
        p->f.api->on("DELETE", QStringLiteral("/devices/-1"), FakeAnswer::result("null"));
        p->bloc->deleteDevice(-1);
        QTRY_COMPARE(p->kinds(), (QList<K>{ProfileKinds::Busy, ProfileKinds::LogoutSuccess}));
        // All ten stored account values must be empty, not just the login flag.
        QCOMPARE(p->f.accountValues(), QStringList(10, QString()));
        QVERIFY(!TempDb::isLoggedIn());
    }

    void aRefusedDeviceRemovalKeepsTheList()
    {
        p->loaded();
        p->f.api->on("DELETE", QStringLiteral("/devices/0"), refusal("مجاز نیست"));
        p->bloc->deleteDevice(0);
        QTRY_COMPARE(p->kinds(), busyThenError);
        QCOMPARE(p->messageOf(ProfileKinds::Error), QStringLiteral("مجاز نیست"));
        // The entry is taken out only after the service accepts, so a refusal leaves both devices.
        QCOMPARE(p->state().loaded.devices.size(), 2);
    }

    void editProfile_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }

    void editProfile()
    {
        QFETCH(bool, accepted);
        p->loaded();
        p->f.api->on("POST", QStringLiteral("/user/update_profile"),
                     accepted ? FakeAnswer::result("null") : refusal("ایمیل نامعتبر"));
        // Characters such as + & = have a meaning in URL-encoded forms; they must arrive unchanged
        // in a multipart part.
        p->bloc->edit(QStringLiteral("Sara"), QStringLiteral("Karimi"), QStringLiteral("sk"), QStringLiteral("s@x.io"),
                      QStringLiteral("تهران"), QStringLiteral("0912"), QStringLiteral("+ & ="));
        QTRY_COMPARE(p->kinds(), accepted ? busyThenSuccess : busyThenError);
        const FakeRequest request = p->f.onlyRequest();
        QCOMPARE(p->field(request, "first_name"), QStringLiteral("Sara"));
        QCOMPARE(p->field(request, "city"), QStringLiteral("تهران"));
        QCOMPARE(p->field(request, "description"), QStringLiteral("+ & ="));
        if (accepted) {
            QCOMPARE(p->messageOf(ProfileKinds::ActionSuccess), QStringLiteral("اطلاعات پروفایل ذخیره شد"));
            // An accepted edit puts the submitted names into the state, and the display name
            // follows from them.
            QCOMPARE(p->state().loaded.firstName, QStringLiteral("Sara"));
            QCOMPARE(p->state().displayName(), QStringLiteral("Sara Karimi"));
        } else {
            QCOMPARE(p->messageOf(ProfileKinds::Error), QStringLiteral("ایمیل نامعتبر"));
            // "f" is the first name held before the edit, so the refused one did not leak into the
            // state.
            QCOMPARE(p->state().loaded.firstName, QStringLiteral("f"));
        }
    }

    // The chosen file goes up as a real multipart part; the page's avatar follows the answer.
    void avatarUpload()
    {
        p->loaded();
        // A name with a space and Persian letters checks that the upload header carries it intact.
        const QString path = p->f.dir.filePath(QStringLiteral("عکس من.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes include line-ending characters and a non-ASCII value, so any text conversion
        // on the way would change them.
        const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x07');
        file.write(bytes);
        // Closed before the upload so that buffered bytes are in the file when the bloc reads it.
        file.close();
        // The slashes are escaped in the JSON, and the avatar address must come out with plain
        // ones.
        p->f.api->on("POST", QStringLiteral("/user/update_avatar"),
                     FakeAnswer::result("{\"url\":\"https:\\/\\/x\\/new.png\"}"));
        p->bloc->updateAvatar(path);
        QTRY_COMPARE(p->kinds(), busyThenSuccess);
        QCOMPARE(p->messageOf(ProfileKinds::ActionSuccess), shownText(QStringLiteral("تصویر پروفایل بهروزرسانی شد")));
        const FakeRequest request = p->f.onlyRequest();
        QVERIFY(request.header("content-type").value_or("").startsWith("multipart/form-data; boundary="));
        const FakePart part = request.part("avatar").value_or(FakePart());
        QCOMPARE(part.data, bytes);
        QCOMPARE(QString::fromUtf8(part.fileName.value_or("")), QStringLiteral("عکس من.png"));
        QCOMPARE(p->state().dashboardMap().value("avatar").toString(), QStringLiteral("https://x/new.png"));
    }

    void aMissingAvatarFileIsRefusedHere()
    {
        p->loaded();
        p->bloc->updateAvatar(p->f.dir.filePath(QStringLiteral("gone.png")));
        // Busy is emitted before the file is checked, so this local refusal still passes through
        // it, unlike the mismatched passwords below.
        QTRY_COMPARE(p->kinds(), busyThenError);
        QCOMPARE(p->messageOf(ProfileKinds::Error), QStringLiteral("فایل تصویر معتبر نیست"));
        QVERIFY(p->f.api->requests().isEmpty());
        QCOMPARE(p->state().dashboardMap().value("avatar").toString(),
                 QStringLiteral("http://127.0.0.1/img/avatar-me.jpg"));
    }

    void password()
    {
        p->loaded();
        // The two new passwords differ, so the bloc refuses without Busy and without a request.
        p->bloc->updatePassword(QStringLiteral("a"), QStringLiteral("b1"), QStringLiteral("b2"));
        QTRY_COMPARE(p->kinds(), refused);
        QCOMPARE(p->messageOf(ProfileKinds::Error), QStringLiteral("رمز عبور جدید و تکرار آن یکسان نیست"));
        QVERIFY(p->f.api->requests().isEmpty());

        // Cleared so that the second attempt's states are compared on their own.
        p->seen.clear();
        p->f.api->on("POST", QStringLiteral("/user/update_password"), FakeAnswer::result("null"));
        // Spaces can be part of a password, so the three fields are sent untrimmed.
        p->bloc->updatePassword(QStringLiteral(" a "), QStringLiteral(" b "), QStringLiteral(" b "));
        QTRY_COMPARE(p->kinds(), busyThenSuccess);
        QCOMPARE(p->messageOf(ProfileKinds::ActionSuccess),
                 shownText(QStringLiteral("رمز عبور با موفقیت بهروزرسانی شد")));
        const FakeRequest request = p->f.onlyRequest();
        QCOMPARE(p->field(request, "current_password"), QStringLiteral(" a "));
        QCOMPARE(p->field(request, "password"), QStringLiteral(" b "));
        QCOMPARE(p->field(request, "re_password"), QStringLiteral(" b "));
    }

    void playbackPreferencesAreStored()
    {
        p->loaded();
        p->bloc->updatePlaybackSetting(ProfilePlaybackSettings::defaultPlaybackQuality, 1);
        p->bloc->updatePlaybackSetting(ProfilePlaybackSettings::subtitleMargin, 16);
        // Each setting gives one Loaded and no Busy or success message.
        QTRY_COMPARE(p->kinds(), QList<K>(2, ProfileKinds::Loaded));
        QCOMPARE(p->state().loaded.defaultPlaybackQuality, 1);
        QCOMPARE(p->state().loaded.subtitleMargin, 16);
        // Read back through the repository, which shows that the values were stored and not just
        // put into the state.
        QCOMPARE(QCoro::waitFor(p->f.app->getDefaultPlaybackQuality()), 1);
        QCOMPARE(QCoro::waitFor(p->f.app->getSubMargin()), 16);
    }

    void downloadFolder()
    {
        p->loaded();
        const QString invalid = shownText(QStringLiteral("مسیر ذخیرهسازی معتبر نیست"));
        // Spaces alone count as an empty path and are refused.
        p->bloc->updateDownloadDirectory(QStringLiteral("   "));
        QTRY_COMPARE(p->kinds(), refused);
        QCOMPARE(p->messageOf(ProfileKinds::Error), invalid);

        // A folder that cannot be made (a file stands in its way) is reported.
        p->seen.clear();
        QFile blocker(p->f.dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        p->bloc->updateDownloadDirectory(p->f.dir.filePath(QStringLiteral("blocker/films")));
        QTRY_COMPARE(p->kinds(), refused);
        QCOMPARE(p->messageOf(ProfileKinds::Error), invalid);

        p->seen.clear();
        const QString folder = p->f.dir.filePath(QStringLiteral("فیلم‌ها"));
        // The path is trimmed before use; otherwise the folder made and the one stored would
        // differ from the name expected below.
        p->bloc->updateDownloadDirectory(QStringLiteral("  ") + folder + QStringLiteral(" "));
        // Success comes without Busy, as this change needs no request.
        QTRY_COMPARE(p->kinds(), (QList<K>{ProfileKinds::ActionSuccess, ProfileKinds::Loaded}));
        QCOMPARE(p->messageOf(ProfileKinds::ActionSuccess),
                 shownText(QStringLiteral("مسیر ذخیرهسازی دانلودها بهروزرسانی شد")));
        QCOMPARE(p->state().loaded.downloadDirectory, folder);
        // The folder did not exist before, so updating the path also creates it.
        QVERIFY(QDir(folder).exists());
        QCOMPARE(p->f.preferences->getDownloadDirectory(), folder);
    }

    void concurrencyLimitIsTheEngines_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("held");
        // The engine keeps the limit between 1 and 20: 25 becomes 20, 0 becomes 1, and 7 passes
        // unchanged.
        QTest::newRow("25") << 25 << 20;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("7") << 7 << 7;
    }

    void concurrencyLimitIsTheEngines()
    {
        QFETCH(int, asked);
        QFETCH(int, held);
        p->loaded();
        p->bloc->updateMaxConcurrentDownloads(asked);
        // A value brought into range is not an error, so one Loaded is the whole sequence.
        QTRY_COMPARE(p->kinds(), QList<K>{ProfileKinds::Loaded});
        // The state, the engine and the stored preference must agree on the value held, not on the
        // one asked for.
        QCOMPARE(p->state().loaded.maxConcurrentDownloads, held);
        QCOMPARE(p->downloads.maxConcurrentDownloads(), held);
        QCOMPARE(p->f.preferences->getMaxConcurrentDownloads(), held);
    }

    void tvLogin_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("answer"); // empty: no request
        QTest::addColumn<QList<K>>("kinds");
        QTest::addColumn<QString>("message");
        // Spaces and a tab are blank after trimming, so no request is made.
        QTest::newRow("blank") << "  \t " << QByteArray() << refused << "لطفا کد ورود تلویزیون را وارد کنید";
        QTest::newRow("accepted") << " AB12 " << QByteArray(R"({"api_key":"T","device_limit":false})")
                                  << busyThenSuccess << "ورود تلویزیون با موفقیت انجام شد";
        // The service accepts this call and even returns a key, but device_limit set to true makes
        // it an error for the user.
        QTest::newRow("device limit") << "AB12" << QByteArray(R"({"api_key":"T","device_limit":true})") << busyThenError
                                      << shownText(
                                             "حداکثر تعداد دستگاههای مجاز پر شده است. یکی از دستگاهها را حذف کنید.");
    }

    void tvLogin()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, answer);
        QFETCH(QList<K>, kinds);
        QFETCH(QString, message);
        p->loaded();
        if (!answer.isEmpty())
            p->f.api->on("POST", QStringLiteral("/tv-remote-login"), FakeAnswer::result(answer));
        p->bloc->tvRemoteLogin(code);
        QTRY_COMPARE(p->kinds(), kinds);
        // The expected sequences end in Loaded, so the message is in the state before it: index 1
        // of three for the Busy runs, index 0 of two for the blank code.
        QCOMPARE(p->seen[kinds.size() - 2].message, message);
        if (answer.isEmpty()) {
            QVERIFY(p->f.api->requests().isEmpty());
        } else {
            // The code is trimmed, so " AB12 " is sent as "AB12".
            QCOMPARE(p->field(p->f.onlyRequest(), "token"), QStringLiteral("AB12"));
        }
    }

    void logoutFromAnyState()
    {
        // No load() comes first: unlike the other actions, logout also works before the page is
        // loaded.
        p->f.api->on("GET", QStringLiteral("/logout"), FakeAnswer::result("null"));
        p->bloc->logout();
        QTRY_COMPARE(p->kinds(), (QList<K>{ProfileKinds::LogoutLoading, ProfileKinds::LogoutSuccess}));
        QCOMPARE(p->f.api->requestsTo(QStringLiteral("/logout")).size(), 1);
        QVERIFY(!TempDb::isLoggedIn());
    }

    // An action that overlaps the load keeps the dashboard the load brought meanwhile.
    void anOverlappingActionKeepsTheDashboard()
    {
        // The dashboard answers after 300 ms and the password change after 600 ms, so the
        // dashboard arrives while the action is still waiting. An action that restored the state
        // it began with would lose it.
        FakeAnswer slowDashboard = FakeAnswer::result(fixture(QStringLiteral("dashboard.json")));
        slowDashboard.after(std::chrono::milliseconds(300));
        FakeAnswer slowPassword = FakeAnswer::result("null");
        slowPassword.after(std::chrono::milliseconds(600));
        p->f.api->on("GET", QStringLiteral("/dashboard"), slowDashboard);
        p->f.api->on("POST", QStringLiteral("/user/update_password"), slowPassword);
        p->bloc->load();
        // Waits for the first Loaded only, so that the password change starts before the dashboard
        // is in.
        QTRY_VERIFY(p->state().isLoaded());
        p->bloc->updatePassword(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"));
        QTRY_VERIFY(p->state().isLoaded() && !p->state().loaded.isDevicesLoading);
        QTRY_COMPARE(p->messageOf(ProfileKinds::ActionSuccess),
                     shownText(QStringLiteral("رمز عبور با موفقیت بهروزرسانی شد")));
        QTRY_VERIFY(p->state().isLoaded());
        // The dashboard and the devices must both still be there after the action's closing
        // Loaded.
        QVERIFY(p->state().hasDashboard());
        QCOMPARE(p->state().loaded.devices.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestProfileBloc)
#include "test_profile_bloc.moc"
