// Against a real Secret Service: gnome-keyring in this test's own D-Bus session, with an
// unlocked "login" keyring made for the run under the test's private HOME.
#include "data/local/shared_preference_helper.h"
#include "platform/secret_store.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Runs a program to its end and returns what it printed. The exit code is not looked at, so
// callers judge by the output or by a later check.
QByteArray run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(5000))
        return {};
    process.write(input);
    // Closing the input signals its end; a program that reads a password from it would otherwise
    // go on waiting.
    process.closeWriteChannel();
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

// What secret-tool sees for one of our entries.
QString lookup(const QString &key)
{
    // Asks a separate program, so the result shows what really is in the keyring and not what our
    // own store remembers. A missing entry gives an empty text.
    return QString::fromUtf8(
        run(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"),
                                            QStringLiteral("velmora"), QStringLiteral("user"), key}));
}

bool anyFileContains(const QString &dir, const QByteArray &needle)
{
    // Hidden is needed because configuration and keyring files under HOME usually lie in dot
    // folders.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}
} // namespace

class TestKeyring : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<KeychainSecretStore> m_store;

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "needs its own session bus");
        // Checked first so that a missing daemon gives a clear message instead of failures in each
        // test.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty(),
                 "gnome-keyring is not installed (scripts/setup)");
        // An empty password would make the daemon prompt; a fixed one creates and unlocks "login".
        run(QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")}, "velmora-test-keyring");
        // Must follow the unlock call: the daemon has to have its keyring open before the secrets
        // service is used.
        run(QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--start"), QStringLiteral("--components=secrets")});
        m_store = std::make_shared<KeychainSecretStore>();
    }

    void roundTrip()
    {
        QCOMPARE(QCoro::waitFor(m_store->write(QStringLiteral("username"), QStringLiteral("کاربر"))),
                 SecretStore::Status::Ok);
        const auto read = QCoro::waitFor(m_store->read(QStringLiteral("username")));
        QCOMPARE(read.status, SecretStore::Status::Ok);
        QCOMPARE(read.value, QStringLiteral("کاربر"));
        // Compares through secret-tool as well, which also fixes the attribute names under which
        // the entry is filed.
        QCOMPARE(lookup(QStringLiteral("username")), QStringLiteral("کاربر"));

        QCOMPARE(QCoro::waitFor(m_store->remove(QStringLiteral("username"))), SecretStore::Status::Ok);
        QCOMPARE(QCoro::waitFor(m_store->read(QStringLiteral("username"))).status, SecretStore::Status::NotFound);
        // Deleting what is not there is no failure.
        QCOMPARE(QCoro::waitFor(m_store->remove(QStringLiteral("username"))), SecretStore::Status::Ok);
    }

    void preferencesUseTheKeyring()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        {
            // The block matters: QSettings writes its changes when it is destroyed, and the file
            // must be complete before the helper opens it.
            QSettings old(path, QSettings::IniFormat);
            old.setValue(QStringLiteral("apiKey"), QStringLiteral("session-3b1e77"));
            old.setValue(QStringLiteral("email"), QStringLiteral("a@b.test"));
        }
        {
            SharedPreferenceHelper prefs(m_store, path);
            // init() moves both plain values into the keyring; the getters read them from the
            // helper afterwards.
            QCoro::waitFor(prefs.init());
            QCOMPARE(prefs.getApiKey(), QStringLiteral("session-3b1e77"));
            QCOMPARE(prefs.getEmail(), QStringLiteral("a@b.test"));
        }
        QCOMPARE(lookup(QStringLiteral("apiKey")), QStringLiteral("session-3b1e77"));
        // Opened only after the helper is gone, so this sees what a later start would find.
        QSettings after(path, QSettings::IniFormat);
        QVERIFY(!after.contains(QStringLiteral("apiKey")));
        QVERIFY(!after.contains(QStringLiteral("email")));
        // The keyring file is encrypted: the key is in the clear nowhere under HOME.
        QVERIFY(!anyFileContains(QDir::homePath(), "session-3b1e77"));
        QVERIFY(!anyFileContains(dir.path(), "session-3b1e77"));

        {
            SharedPreferenceHelper prefs(m_store, path);
            // The file no longer holds the key, so this second start can get it only from the
            // keyring.
            QCoro::waitFor(prefs.init());
            QCOMPARE(prefs.getApiKey(), QStringLiteral("session-3b1e77"));
            QCoro::waitFor(prefs.clearAuthData());
        }
        // secret-tool prints nothing for a deleted entry. The fresh helper below then checks that
        // the next start is signed out too.
        QCOMPARE(lookup(QStringLiteral("apiKey")), QString());
        SharedPreferenceHelper prefs(m_store, path);
        QCoro::waitFor(prefs.init());
        QCOMPARE(prefs.getApiKey(), QString());
        QCOMPARE(prefs.getEmail(), QString());
    }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "test_keyring.moc"
