/*
 * Covers the preference helper with a fake secret store whose answers can be made to succeed, fail
 * or hang. Ordinary settings live in an INI file, while the account values belong in the secret
 * store and reach the file only under certain failures. A restart is played by destroying one
 * helper and making another on the same file and store, so what the second one returns must have
 * been kept outside the first. Order matters in many cases: the store's mode is switched between
 * start-up and the call under test, and hanging calls are released at a chosen moment. The last
 * case uses the real keychain store without a session bus.
 */
#include "data/local/shared_preference_helper.h"
#include "platform/secret_store.h"
#include "support/fake_secret_store.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace std::chrono_literals;
using Mode = FakeSecretStore::Mode;
using Op = FakeSecretStore::Op;

namespace {
// Short enough that a hanging store does not slow the suite; long enough for the fake.
constexpr auto kShortTimeout = 150ms;

using IntGetter = int (SharedPreferenceHelper::*)() const;
using IntSetter = void (SharedPreferenceHelper::*)(int);

// Every file under dir whose bytes contain needle.
QStringList filesContaining(const QString &dir, const QByteArray &needle)
{
    QStringList hits;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            hits.append(path);
    }
    return hits;
}
} // namespace

using TextSetter = QCoro::Task<> (SharedPreferenceHelper::*)(QString);
using TextGetter = QString (SharedPreferenceHelper::*)() const;
// The table columns carry pointers to member functions, which QTest can hold only once their types
// are declared as meta types.
Q_DECLARE_METATYPE(IntGetter)
Q_DECLARE_METATYPE(IntSetter)
Q_DECLARE_METATYPE(TextSetter)
Q_DECLARE_METATYPE(TextGetter)
Q_DECLARE_METATYPE(FakeSecretStore::Mode)

class TestPreferences : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared with each helper and kept by the test, so its entries outlive a helper just as a
    // keyring outlives the program.
    std::shared_ptr<FakeSecretStore> m_store;

    // init() does not make the config folder, so the first write to the file has to create it.
    QString path() const { return m_dir->filePath(QStringLiteral("config/preferences.ini")); }

    // A helper as the registry makes it at start-up: made, then init() awaited.
    std::unique_ptr<SharedPreferenceHelper> start(std::chrono::milliseconds timeout = 2s)
    {
        // The default of two seconds is ample for a fake that answers, and only tests with a
        // hanging store pass a shorter one.
        auto prefs = std::make_unique<SharedPreferenceHelper>(m_store, path(), timeout);
        QCoro::waitFor(prefs->init());
        return prefs;
    }

    // What another program (an earlier version, say) left in the file.
    void writePlain(const QString &key, const QVariant &value)
    {
        // The temporary QSettings is destroyed at the end of the call, which puts the value on
        // disk before a helper is started.
        QSettings settings(path(), QSettings::IniFormat);
        settings.setValue(key, value);
    }
    QVariant readPlain(const QString &key) const
    {
        // Goes to the file's settings directly and not through the helper. QSettings objects for
        // one file in the same process see each other's changes, so this also works while a helper
        // is alive.
        QSettings settings(path(), QSettings::IniFormat);
        return settings.value(key);
    }
    bool hasPlain(const QString &key) const
    {
        QSettings settings(path(), QSettings::IniFormat);
        return settings.contains(key);
    }

private slots:
    void init()
    {
        // Qt Test calls init() before each test and each data row, so a row begins with an empty
        // folder and an empty store.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_store = std::make_shared<FakeSecretStore>();
    }
    void cleanup()
    {
        // cleanup() runs even if init() stopped early, when there may be no store yet. The release
        // has to come before the store is let go.
        if (m_store)
            m_store->release(); // let hanging calls of a test end
        m_store.reset();
        m_dir.reset();
    }

    void defaults_data()
    {
        QTest::addColumn<IntGetter>("getter");
        QTest::addColumn<int>("expected");
        // The explicit IntGetter(...) gives the cell exactly the column's type; the test then
        // calls it through the pointer on a live helper.
        QTest::newRow("videoSpeed") << IntGetter(&SharedPreferenceHelper::getVideoSpeed) << 1;
        QTest::newRow("subtitleMargin") << IntGetter(&SharedPreferenceHelper::getSubMargin) << 69;
        QTest::newRow("subtitleSize") << IntGetter(&SharedPreferenceHelper::getSubSize) << 30;
        QTest::newRow("subtitleFont") << IntGetter(&SharedPreferenceHelper::getSubFont) << 1;
        QTest::newRow("subtitleBgColor") << IntGetter(&SharedPreferenceHelper::getSubBgColor) << 2;
        QTest::newRow("subtitleTextColor") << IntGetter(&SharedPreferenceHelper::getSubTextColor) << 0;
        QTest::newRow("defaultPlaybackQuality") << IntGetter(&SharedPreferenceHelper::getDefaultPlaybackQuality) << 3;
        QTest::newRow("maxConcurrentDownloads") << IntGetter(&SharedPreferenceHelper::getMaxConcurrentDownloads) << 2;
    }
    void defaults()
    {
        QFETCH(IntGetter, getter);
        QFETCH(int, expected);
        auto prefs = start();
        QCOMPARE(((*prefs).*getter)(), expected);
        // The text settings have no special default: with nothing stored they are empty.
        QCOMPARE(prefs->getUrlData(), QString());
        QCOMPARE(prefs->getDownloadDirectory(), QString());
        QCOMPARE(prefs->getApiKey(), QString());
    }

    // The integer settings keep any value (no range check), under their own keys, across a restart.
    void integersStoredUnchanged_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<IntGetter>("getter");
        QTest::addColumn<IntSetter>("setter");
        QTest::addColumn<int>("value");
        // The chosen values differ from the defaults, so a setter that did nothing would show.
        // Several, such as a margin of -40, also lie outside what looks sensible, to prove that
        // they are not limited.
        QTest::newRow("videoSpeed") << "videoSpeed" << IntGetter(&SharedPreferenceHelper::getVideoSpeed)
                                    << IntSetter(&SharedPreferenceHelper::setVideoSpeed) << 9;
        QTest::newRow("subtitleMargin") << "subtitleMargin" << IntGetter(&SharedPreferenceHelper::getSubMargin)
                                        << IntSetter(&SharedPreferenceHelper::setSubMargin) << -40;
        QTest::newRow("subtitleSize") << "subtitleSize" << IntGetter(&SharedPreferenceHelper::getSubSize)
                                      << IntSetter(&SharedPreferenceHelper::setSubSize) << 300;
        QTest::newRow("subtitleFont") << "subtitleFont" << IntGetter(&SharedPreferenceHelper::getSubFont)
                                      << IntSetter(&SharedPreferenceHelper::setSubFont) << 7;
        // 0 is stored where the default is 2: a stored zero must not be mistaken for a missing
        // value.
        QTest::newRow("subtitleBgColor") << "subtitleBgColor" << IntGetter(&SharedPreferenceHelper::getSubBgColor)
                                         << IntSetter(&SharedPreferenceHelper::setSubBgColor) << 0;
        QTest::newRow("subtitleTextColor") << "subtitleTextColor" << IntGetter(&SharedPreferenceHelper::getSubTextColor)
                                           << IntSetter(&SharedPreferenceHelper::setSubTextColor) << 2;
        QTest::newRow("defaultPlaybackQuality")
            << "defaultPlaybackQuality" << IntGetter(&SharedPreferenceHelper::getDefaultPlaybackQuality)
            << IntSetter(&SharedPreferenceHelper::setDefaultPlaybackQuality) << -1;
    }
    void integersStoredUnchanged()
    {
        QFETCH(QString, key);
        QFETCH(IntGetter, getter);
        QFETCH(IntSetter, setter);
        QFETCH(int, value);
        {
            // The helper lives only in this block, so the check at the end cannot be answered from
            // its memory.
            auto prefs = start();
            ((*prefs).*setter)(value);
            QCOMPARE(((*prefs).*getter)(), value);
        }
        // Reading the key straight from the file catches a getter and setter that agree with each
        // other but use a wrong key.
        QCOMPARE(readPlain(key).toInt(), value);
        auto again = start();
        QCOMPARE(((*again).*getter)(), value);
    }

    // Reading limits the value to 1 to 20, whatever was put in the file by hand.
    void maxConcurrentDownloadsRead_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        // An invalid QVariant stands for "write nothing", which gives the default of 2. A stored 0
        // in the next row is a value and is raised to 1 instead.
        QTest::newRow("nothing") << QVariant() << 2;
        QTest::newRow("0") << QVariant(0) << 1;
        QTest::newRow("-7") << QVariant(-7) << 1;
        QTest::newRow("1") << QVariant(1) << 1;
        QTest::newRow("5") << QVariant(5) << 5;
        QTest::newRow("20") << QVariant(20) << 20;
        QTest::newRow("50") << QVariant(50) << 20;
    }
    void maxConcurrentDownloadsRead()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        if (stored.isValid())
            writePlain(QStringLiteral("maxConcurrentDownloads"), stored);
        // Started after the file is written, so the limit is applied to a value that the helper's
        // own setter never saw.
        auto prefs = start();
        QCOMPARE(prefs->getMaxConcurrentDownloads(), expected);
    }

    void maxConcurrentDownloadsWrite_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        // The setter limits before storing, so the file never receives -3 or 21 through the
        // helper.
        QTest::newRow("-3") << -3 << 1;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("4") << 4 << 4;
        QTest::newRow("21") << 21 << 20;
    }
    void maxConcurrentDownloadsWrite()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        auto prefs = start();
        prefs->setMaxConcurrentDownloads(value);
        // Checks the file itself. The getter alone could not tell, because it would also turn a
        // stored 21 into 20.
        QCOMPARE(readPlain(QStringLiteral("maxConcurrentDownloads")).toInt(), stored);
        QCOMPARE(prefs->getMaxConcurrentDownloads(), stored);
    }

    void downloadDirectoryEmptyRemovesKey()
    {
        auto prefs = start();
        prefs->setDownloadDirectory(QStringLiteral("/home/u/Videos"));
        QCOMPARE(prefs->getDownloadDirectory(), QStringLiteral("/home/u/Videos"));
        QVERIFY(hasPlain(QStringLiteral("downloadDirectory")));
        // Setting an empty text removes the key instead of storing an empty entry, so the file
        // looks as if no folder had ever been chosen.
        prefs->setDownloadDirectory(QString());
        QVERIFY(!hasPlain(QStringLiteral("downloadDirectory")));
        QCOMPARE(prefs->getDownloadDirectory(), QString());
    }

    void urlDataRoundTrip()
    {
        {
            auto prefs = start();
            // The signs + / = occur in Base64 text and have to pass through the INI format
            // unchanged.
            QVERIFY(prefs->setUrlData(QStringLiteral("abc+/=")));
        }
        auto prefs = start();
        QCOMPARE(prefs->getUrlData(), QStringLiteral("abc+/="));
    }

    void preferencesFileIsOwnerOnly()
    {
        {
            auto prefs = start();
            prefs->setSubSize(31);
            // An ordinary setting and an account value are both written first, so the file mode is
            // checked after each kind of write.
            QCoro::waitFor(prefs->setUsername(QStringLiteral("u")));
        }
        // The word struct is required, because the function stat hides the type of the same name.
        // The empty braces set the fields to zero.
        struct stat info
        { };
        QCOMPARE(::stat(QFile::encodeName(path()).constData(), &info), 0);
        // st_mode also holds the file type; the mask leaves the permission bits, which must be
        // read and write for the owner only.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    void defaultFileUnderConfigFolder()
    {
        // Without a path the helper picks its own. It is only asked for the path here, and init()
        // is not called.
        SharedPreferenceHelper prefs(m_store);
        QCOMPARE(prefs.settingsPath(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                                           + QStringLiteral("/preferences.ini"));
    }

    // ---- the account values ----

    void migrationMovesPlainValuesOnce()
    {
        // Plain account values with no migration mark yet: the state in which init() has to move
        // them.
        writePlain(QStringLiteral("apiKey"), QStringLiteral("K"));
        writePlain(QStringLiteral("username"), QStringLiteral("u"));
        {
            auto prefs = start();
            QCOMPARE(prefs->getApiKey(), QStringLiteral("K"));
            QCOMPARE(prefs->getUsername(), QStringLiteral("u"));
        }
        // The getters above could be served from memory; these lines prove that the values reached
        // the store and left the file.
        QCOMPARE(m_store->entries.value(QStringLiteral("apiKey")), QStringLiteral("K"));
        QCOMPARE(m_store->entries.value(QStringLiteral("username")), QStringLiteral("u"));
        QVERIFY(!hasPlain(QStringLiteral("apiKey")));
        QVERIFY(!hasPlain(QStringLiteral("username")));
        // The mark in the file is what keeps later starts from migrating again.
        QCOMPARE(readPlain(QStringLiteral("auth_migrated_to_secure_v1")).toBool(), true);
        // One write for each value present; account keys with nothing in the file cause no call.
        QCOMPARE(m_store->calls(Op::Write), 2);

        // Without this the two writes of the first start would be counted again below.
        m_store->resetCalls();
        auto again = start();
        // The second start writes nothing and still returns both values, so they now come from the
        // store.
        QCOMPARE(m_store->calls(Op::Write), 0);
        QCOMPARE(again->getApiKey(), QStringLiteral("K"));
        QCOMPARE(again->getUsername(), QStringLiteral("u"));
    }

    void migrationWithRefusingStore()
    {
        // Only writes fail; reads still answer, as with a store that can be opened but not
        // changed.
        m_store->setMode(Op::Write, Mode::Fail);
        writePlain(QStringLiteral("apiKey"), QStringLiteral("K"));
        writePlain(QStringLiteral("username"), QStringLiteral("u"));
        writePlain(QStringLiteral("city"), QStringLiteral("Tabriz"));
        auto prefs = start();
        // The mark is set although no write succeeded, so migration is not tried again at each
        // start.
        QCOMPARE(readPlain(QStringLiteral("auth_migrated_to_secure_v1")).toBool(), true);
        // The profile values stay plain; the API key is kept for this run but not on disk.
        QCOMPARE(readPlain(QStringLiteral("username")).toString(), QStringLiteral("u"));
        QCOMPARE(readPlain(QStringLiteral("city")).toString(), QStringLiteral("Tabriz"));
        QVERIFY(!hasPlain(QStringLiteral("apiKey")));
        QCOMPARE(prefs->getApiKey(), QStringLiteral("K"));
        QCOMPARE(prefs->getUsername(), QStringLiteral("u"));
        QCOMPARE(prefs->getCity(), QStringLiteral("Tabriz"));

        // A profile value set later takes the same way: the store refuses it, so it goes to the
        // file.
        QCoro::waitFor(prefs->setNickname(QStringLiteral("nick")));
        QCOMPARE(readPlain(QStringLiteral("nickname")).toString(), QStringLiteral("nick"));
        QCOMPARE(prefs->getNickname(), QStringLiteral("nick"));
        // Proves that the values checked above came from the file or from memory, not from the
        // store.
        QVERIFY(m_store->entries.isEmpty());
        // Ends the first run. The next helper has no memory of the API key, which shows that it
        // was not kept on disk.
        prefs.reset();

        auto again = start();
        QCOMPARE(again->getApiKey(), QString()); // sign in again
        QCOMPARE(again->getNickname(), QStringLiteral("nick"));
    }

    // Ties each account setter to its getter and its key, so a pair that writes to a neighbour's
    // key is found.
    void everySetterUsesItsKey_data()
    {
        using Setter = TextSetter;
        using Getter = TextGetter;
        QTest::addColumn<QString>("key");
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<Getter>("getter");
        QTest::newRow("apiKey") << "apiKey" << Setter(&SharedPreferenceHelper::setApiKey)
                                << Getter(&SharedPreferenceHelper::getApiKey);
        QTest::newRow("username") << "username" << Setter(&SharedPreferenceHelper::setUsername)
                                  << Getter(&SharedPreferenceHelper::getUsername);
        QTest::newRow("email") << "email" << Setter(&SharedPreferenceHelper::setEmail)
                               << Getter(&SharedPreferenceHelper::getEmail);
        QTest::newRow("avatar") << "avatar" << Setter(&SharedPreferenceHelper::setAvatar)
                                << Getter(&SharedPreferenceHelper::getAvatar);
        QTest::newRow("first_name") << "first_name" << Setter(&SharedPreferenceHelper::setFirstName)
                                    << Getter(&SharedPreferenceHelper::getFirstName);
        QTest::newRow("last_name") << "last_name" << Setter(&SharedPreferenceHelper::setLastName)
                                   << Getter(&SharedPreferenceHelper::getLastName);
        QTest::newRow("nickname") << "nickname" << Setter(&SharedPreferenceHelper::setNickname)
                                  << Getter(&SharedPreferenceHelper::getNickname);
        QTest::newRow("phone") << "phone" << Setter(&SharedPreferenceHelper::setPhone)
                               << Getter(&SharedPreferenceHelper::getPhone);
        QTest::newRow("city") << "city" << Setter(&SharedPreferenceHelper::setCity)
                              << Getter(&SharedPreferenceHelper::getCity);
        QTest::newRow("description") << "description" << Setter(&SharedPreferenceHelper::setDescription)
                                     << Getter(&SharedPreferenceHelper::getDescription);
    }
    void everySetterUsesItsKey()
    {
        using Setter = TextSetter;
        using Getter = TextGetter;
        QFETCH(QString, key);
        QFETCH(Setter, setter);
        QFETCH(Getter, getter);
        {
            auto prefs = start();
            m_store->setMode(Op::Write, Mode::Hang);
            // QCoro tasks start running when called, so the setter has already gone as far as the
            // hanging write by the time it returns here.
            auto pending = ((*prefs).*setter)(QStringLiteral("v1"));
            QCOMPARE(((*prefs).*getter)(), QStringLiteral("v1")); // before the store has answered
            // Lets the held write answer well before the two-second time-out, so that it counts as
            // a success and not as a fallback to the file.
            m_store->release();
            QCoro::waitFor(std::move(pending));
        }
        QCOMPARE(m_store->entries.value(key), QStringLiteral("v1"));
        // After a successful write no plain copy may remain in the file, for any of the keys.
        QVERIFY(!hasPlain(key));
        auto again = start();
        QCOMPARE(((*again).*getter)(), QStringLiteral("v1"));
    }

    void emptyValueDeletesFromBothStores()
    {
        // Put straight into the store, so that the empty value has something real to delete.
        m_store->entries.insert(QStringLiteral("username"), QStringLiteral("u"));
        auto prefs = start();
        QCOMPARE(prefs->getUsername(), QStringLiteral("u"));
        QCoro::waitFor(prefs->setUsername(QString()));
        QCOMPARE(prefs->getUsername(), QString());
        QVERIFY(!m_store->entries.contains(QStringLiteral("username")));
        QVERIFY(!hasPlain(QStringLiteral("username")));
        prefs.reset();
        // A fresh helper confirms that the deletion was lasting and not only a change in memory.
        QCOMPARE(start()->getUsername(), QString());
    }

    // The newer plain value wins over an older one in the secret store.
    void failedProfileWriteFallsBackToPlainAndWins()
    {
        m_store->entries.insert(QStringLiteral("username"), QStringLiteral("old"));
        {
            auto prefs = start();
            QCOMPARE(prefs->getUsername(), QStringLiteral("old"));
            // Switched after start-up, so the old value has been loaded and only the new write
            // fails.
            m_store->setMode(Op::Write, Mode::Fail);
            QCoro::waitFor(prefs->setUsername(QStringLiteral("new")));
            QCOMPARE(prefs->getUsername(), QStringLiteral("new"));
        }
        QCOMPARE(readPlain(QStringLiteral("username")).toString(), QStringLiteral("new"));
        // The store still holds the old value, so from here on the two places disagree.
        QCOMPARE(m_store->entries.value(QStringLiteral("username")), QStringLiteral("old"));
        m_store->setMode(Op::Write, Mode::Ok);
        auto again = start();
        // The store works again and could supply "old", yet the plain value is taken, because it
        // exists only when a later write failed.
        QCOMPARE(again->getUsername(), QStringLiteral("new"));

        // The next successful write replaces both.
        QCoro::waitFor(again->setUsername(QStringLiteral("newer")));
        // The plain copy must go once the store has the newer value, or it would win over the
        // store at later starts.
        QVERIFY(!hasPlain(QStringLiteral("username")));
        again.reset();
        QCOMPARE(start()->getUsername(), QStringLiteral("newer"));
    }

    void failedApiKeyWriteStaysInMemory_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("refused") << Mode::Fail;
        QTest::newRow("hanging") << Mode::Hang;
    }
    void failedApiKeyWriteStaysInMemory()
    {
        QFETCH(Mode, mode);
        // A distinctive text, so that a hit in the file search can only come from this test.
        const QByteArray secret = "velmora-session-7f3a9c";
        m_store->entries.insert(QStringLiteral("apiKey"), QStringLiteral("older-session"));
        {
            // The short limit matters for the hanging row, where the setter returns only after the
            // time-out.
            auto prefs = start(kShortTimeout);
            m_store->setMode(Op::Write, mode);
            QCoro::waitFor(prefs->setApiKey(QString::fromLatin1(secret)));
            // The session stays usable in this run even though the key could not be stored.
            QCOMPARE(prefs->getApiKey(), QString::fromLatin1(secret));
        }
        // The list is compared, not its size, so a failure names the files. HOME is searched as
        // well, in case the key was written outside the test folder.
        QCOMPARE(filesContaining(m_dir->path(), secret), QStringList());
        QCOMPARE(filesContaining(QDir::homePath(), secret), QStringList());
        // Next start: neither the lost key nor the older session signs in.
        m_store->setAllModes(Mode::Ok);
        // In the hanging row the held write is let go before the next start; the expected result
        // is the same in both rows.
        m_store->release();
        auto again = start();
        // The older session is in the store from the beginning, but it must not come back after a
        // newer sign-in has replaced it. The user is signed out instead.
        QCOMPARE(again->getApiKey(), QString());
    }

    // A locked keyring waiting on a prompt: start-up goes on after one time-out.
    void hangingStoreDoesNotFreezeStartUp_data()
    {
        // The flag chooses which call meets the hang first: with plain values it is a migration
        // write, without them it is the reads.
        QTest::addColumn<bool>("withPlainValues");
        QTest::newRow("migration writes hang") << true;
        QTest::newRow("reads hang") << false;
    }
    void hangingStoreDoesNotFreezeStartUp()
    {
        QFETCH(bool, withPlainValues);
        // Set before the helper exists, so no call of init() gets an answer.
        m_store->setAllModes(Mode::Hang);
        if (withPlainValues) {
            writePlain(QStringLiteral("apiKey"), QStringLiteral("K"));
            writePlain(QStringLiteral("username"), QStringLiteral("u"));
            writePlain(QStringLiteral("email"), QStringLiteral("e@x"));
        }
        auto prefs = std::make_unique<SharedPreferenceHelper>(m_store, path(), kShortTimeout);
        QCoro::waitFor(prefs->init());
        if (withPlainValues) {
            // One write waited; every later call of init failed at once.
            QCOMPARE(m_store->totalCalls(), 1);
            QCOMPARE(prefs->getApiKey(), QStringLiteral("K"));
            QCOMPARE(prefs->getUsername(), QStringLiteral("u"));
            QCOMPARE(prefs->getEmail(), QStringLiteral("e@x"));
        } else {
            // The reads went out side by side and timed out together.
            QCOMPARE(m_store->calls(Op::Read), 10);
            QCOMPARE(m_store->hanging(), 10);
        }
        // Set in both rows, even though the store never answered.
        QCOMPARE(readPlain(QStringLiteral("auth_migrated_to_secure_v1")).toBool(), true);

        // Late answers change nothing.
        const QString apiKey = prefs->getApiKey();
        // Placed in the store before the release, so a read that is answered late has a wrong
        // value to bring in.
        m_store->entries.insert(QStringLiteral("username"), QStringLiteral("late"));
        m_store->release();
        // Gives resumed calls a chance to run in the event loop; without it the checks below could
        // pass only because nothing had happened yet.
        QCoreApplication::processEvents();
        QCOMPARE(prefs->getApiKey(), apiKey);
        QCOMPARE(prefs->getUsername(), withPlainValues ? QStringLiteral("u") : QString());
    }

    void hangingSetterTimesOutToPlain()
    {
        auto prefs = start(kShortTimeout);
        m_store->setMode(Op::Write, Mode::Hang);
        // Returns after the short time-out. A hang is treated like a refusal, so this profile
        // value goes to the plain file.
        QCoro::waitFor(prefs->setCity(QStringLiteral("Shiraz")));
        QCOMPARE(readPlain(QStringLiteral("city")).toString(), QStringLiteral("Shiraz"));
        QCOMPARE(prefs->getCity(), QStringLiteral("Shiraz"));
    }

    void clearAuthDataEmptiesAtOnce()
    {
        // Fills all account keys, each with a value made from its own name, so a mix-up would be
        // visible.
        for (const QString &key : SharedPreferenceHelper::secureKeys())
            m_store->entries.insert(key, key + QStringLiteral("-value"));
        auto prefs = start();
        QCOMPARE(prefs->getPhone(), QStringLiteral("phone-value"));
        // With the deletes held back, empty getters can only mean that memory was cleared before
        // the store answered.
        m_store->setMode(Op::Remove, Mode::Hang);
        auto pending = prefs->clearAuthData();
        // The joined text is empty only if each of the ten values is.
        QCOMPARE(prefs->getApiKey() + prefs->getUsername() + prefs->getEmail() + prefs->getAvatar()
                     + prefs->getFirstName() + prefs->getLastName() + prefs->getNickname() + prefs->getPhone()
                     + prefs->getCity() + prefs->getDescription(),
                 QString());
        // All ten deletes are under way at once.
        QCOMPARE(m_store->hanging(), 10);
        // The deletes finish only now, and the check that follows expects the store to be empty.
        m_store->release();
        QCoro::waitFor(std::move(pending));
        QVERIFY(m_store->entries.isEmpty());
    }

    // A locked keyring refuses the deletes: the next start must still be signed out.
    void signOutHoldsWhenDeletesFail()
    {
        m_store->entries.insert(QStringLiteral("apiKey"), QStringLiteral("K"));
        m_store->entries.insert(QStringLiteral("username"), QStringLiteral("u"));
        {
            auto prefs = start();
            QCOMPARE(prefs->getApiKey(), QStringLiteral("K"));
            m_store->setMode(Op::Remove, Mode::Fail);
            QCoro::waitFor(prefs->clearAuthData());
        }
        // The failed delete left the session in the store, so the next start has something it must
        // refuse to use.
        QCOMPARE(m_store->entries.value(QStringLiteral("apiKey")), QStringLiteral("K"));
        // Counts from here on belong to the next start alone.
        m_store->resetCalls();
        {
            auto prefs = start();
            QCOMPARE(prefs->getApiKey(), QString());
            QCOMPARE(prefs->getUsername(), QString());
            QCOMPARE(m_store->calls(Op::Read), 0); // the stale entries are not even read
        }
        // Once the store works again the deletes go through.
        m_store->setMode(Op::Remove, Mode::Ok);
        {
            // Starting is enough to try the deletes again; the test does not call clearAuthData()
            // a second time.
            auto prefs = start();
            QCOMPARE(prefs->getApiKey(), QString());
        }
        // Checks the store directly, since the getter was already empty while the stale entry was
        // still there.
        QVERIFY(!m_store->entries.contains(QStringLiteral("apiKey")));

        // Signing in again trusts the store once more.
        {
            auto prefs = start();
            QCoro::waitFor(prefs->setApiKey(QStringLiteral("K2")));
        }
        // K2 must come from the store, which is possible only if the new sign-in lifted the block
        // on reading it.
        QCOMPARE(start()->getApiKey(), QStringLiteral("K2"));
    }

    // A sign-out while the sign-in's write is still pending: the late write must not bring
    // the session back at the next start.
    void signOutDuringPendingWrite()
    {
        auto prefs = start();
        m_store->setMode(Op::Write, Mode::Hang);
        // The write is held in the store while the sign-out starts. Both tasks are kept so that
        // their order of completion can be chosen.
        auto write = prefs->setApiKey(QStringLiteral("K"));
        auto clear = prefs->clearAuthData();
        // The sign-out has to be finished before the write is released, or this would not be the
        // late write the test is about.
        QCoro::waitFor(std::move(clear));
        m_store->release(); // the write lands after the delete
        QCoro::waitFor(std::move(write));
        // Confirms that the late write did land. Otherwise the empty key at the next start would
        // prove nothing.
        QCOMPARE(m_store->entries.value(QStringLiteral("apiKey")), QStringLiteral("K"));
        QCOMPARE(prefs->getApiKey(), QString());
        prefs.reset();
        m_store->setAllModes(Mode::Ok);
        // The store works and holds K, so only something remembered from the sign-out can keep the
        // key empty.
        QCOMPARE(start()->getApiKey(), QString());
    }

    // Without a session bus the store reports failures at once: no hang, and no attempt to
    // autolaunch a bus (a fork and a dbus-launch search per call) even where X11 is set.
    void keychainWithoutBusFails()
    {
        QTemporaryDir bin;
        const QString marker = bin.filePath(QStringLiteral("launched"));
        QFile launcher(bin.filePath(QStringLiteral("dbus-launch")));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        launcher.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\nexit 1\n");
        // The script has to be written out and closed before it could be run.
        launcher.close();
        launcher.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray searchPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ':' + searchPath);
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", bin.path().toUtf8()); // no "bus" socket in it
        qputenv("DISPLAY", ":97");
        // Made after the environment is changed, so the store can pick up no bus address from
        // before.
        auto keychain = std::make_shared<KeychainSecretStore>();
        QCOMPARE(keychain->service(), QStringLiteral("velmora"));
        QCOMPARE(QCoro::waitFor(keychain->write(QStringLiteral("username"), QStringLiteral("u"))),
                 SecretStore::Status::Failed);
        // Less strict than the write: a read without a bus may report either kind of failure, but
        // not success.
        QVERIFY(QCoro::waitFor(keychain->read(QStringLiteral("username"))).status != SecretStore::Status::Ok);

        // The same helper rules must hold with the real store: the key leaves the file and stays
        // in memory, and the profile value remains readable.
        writePlain(QStringLiteral("apiKey"), QStringLiteral("K"));
        writePlain(QStringLiteral("username"), QStringLiteral("u"));
        SharedPreferenceHelper prefs(keychain, path());
        QCoro::waitFor(prefs.init());
        QCOMPARE(prefs.getApiKey(), QStringLiteral("K"));
        QCOMPARE(prefs.getUsername(), QStringLiteral("u"));
        QVERIFY(!hasPlain(QStringLiteral("apiKey")));
        // The marker would exist if any call above had started dbus-launch, even if that call then
        // failed as expected.
        QVERIFY2(!QFile::exists(marker), "a bus was autolaunched");
        // Only PATH is put back. The bus address, XDG_RUNTIME_DIR and DISPLAY stay changed for
        // whatever runs later in this process.
        qputenv("PATH", searchPath);
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "test_preferences.moc"
