#include "data/local/shared_preference_helper.h"

#include "data/local/download_limit.h"

#include "utils/checked_save.h"
#include "utils/timed_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {
const QString kApiKey = QStringLiteral("apiKey");
const QString kMigrated = QStringLiteral("auth_migrated_to_secure_v1");
// Account keys whose secret-store value is stale: cleared, or a later write failed.
// Kept in plain preferences so that a sign-out holds even when the store fails its deletes.
const QString kStale = QStringLiteral("auth_stale_secure_v1");
const QString kUrlData = QStringLiteral("urlData");
const QString kDownloadDirectory = QStringLiteral("downloadDirectory");
const QString kMaxConcurrentDownloads = QStringLiteral("maxConcurrentDownloads");

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// A value as the INI file gives it back: lists as lists, anything else as its text.
QStringList asStored(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList)
        return value.toStringList();
    return {value.toString()};
}

// Whether bytes, read as an INI file, hold exactly the values of settings. They are read from a
// fresh file: QSettings shares one parsed copy per file name, so rereading its own file would
// answer from memory.
bool holdsAll(const QByteArray &bytes, const QSettings &settings, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QTemporaryFile copy(folder + QStringLiteral("/check-XXXXXX.ini"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return false;
    copy.close();
    const QSettings read(copy.fileName(), QSettings::IniFormat);
    QStringList expected = settings.allKeys();
    QStringList found = read.allKeys();
    expected.sort();
    found.sort();
    if (read.status() != QSettings::NoError || expected != found)
        return false;
    return std::all_of(expected.cbegin(), expected.cend(),
                       [&](const QString &key) { return asStored(settings.value(key)) == asStored(read.value(key)); });
}

} // namespace

// After the first secret-store call of init() that timed out, the rest of init's calls
// fail at once: a locked store must not hold up start-up more than once.
struct SharedPreferenceHelper::Budget
{
    bool spent = false;
};

const QStringList &SharedPreferenceHelper::secureKeys()
{
    static const QStringList keys{kApiKey,
                                  QStringLiteral("username"),
                                  QStringLiteral("email"),
                                  QStringLiteral("avatar"),
                                  QStringLiteral("first_name"),
                                  QStringLiteral("last_name"),
                                  QStringLiteral("nickname"),
                                  QStringLiteral("phone"),
                                  QStringLiteral("city"),
                                  QStringLiteral("description")};
    return keys;
}

SharedPreferenceHelper::SharedPreferenceHelper(std::shared_ptr<SecretStore> store, QString settingsPath,
                                               std::chrono::milliseconds secretTimeout, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_settingsPath(std::move(settingsPath)), m_timeout(secretTimeout)
{
    if (!m_store)
        m_store = std::make_shared<KeychainSecretStore>();
    if (m_settingsPath.isEmpty())
        m_settingsPath =
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.ini");
    // Create the file owner-only before anything is written to it; every save keeps the mode.
    const QString folder = QFileInfo(m_settingsPath).absolutePath();
    QDir().mkpath(folder);
    QFile file(m_settingsPath);
    if (!file.exists())
        file.open(QIODevice::WriteOnly, kOwnerOnly);
    else
        file.setPermissions(kOwnerOnly);
    // QSettings writes its own file through a save that a full disk can leave empty while it
    // reports success. So it works on a private copy, and persist() puts that copy in place
    // only once it reads back whole.
    m_workDir = std::make_unique<QTemporaryDir>();
    if (!m_workDir->isValid())
        m_workDir = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/.preferences-XXXXXX"));
    // Without a folder of its own the copy stays in memory: "/dev/null/" is never a folder.
    const QString work = m_workDir->isValid() ? m_workDir->filePath(QStringLiteral("preferences.ini"))
                                              : QStringLiteral("/dev/null/preferences.ini");
    m_settings = std::make_unique<QSettings>(work, QSettings::IniFormat);
    const QSettings stored(m_settingsPath, QSettings::IniFormat);
    m_readable = stored.status() == QSettings::NoError;
    const QStringList keys = stored.allKeys();
    for (const QString &key : keys)
        m_settings->setValue(key, stored.value(key));
}

SharedPreferenceHelper::~SharedPreferenceHelper() { persist(); }

bool SharedPreferenceHelper::persist()
{
    m_settings->sync();
    QFile work(m_settings->fileName());
    QByteArray bytes;
    if (work.open(QIODevice::ReadOnly))
        bytes = work.readAll();
    const bool read = work.error() == QFileDevice::NoError || !work.exists();
    if (!read || !holdsAll(bytes, *m_settings, m_workDir->isValid() ? m_workDir->path() : QString())) {
        qCWarning(lcFiles).noquote() << "not saved:"
                                     << m_settingsPath + QStringLiteral(": its working copy was not written whole");
        return false;
    }
    if (m_saved && *m_saved == bytes)
        return true;
    if (!CheckedSave::write(m_settingsPath, bytes, nullptr, kOwnerOnly))
        return false;
    m_saved = bytes;
    return true;
}

QCoro::Task<> SharedPreferenceHelper::init()
{
    QPointer<SharedPreferenceHelper> self(this);
    if (!m_readable)
        throw std::runtime_error("The preferences file cannot be read: " + m_settingsPath.toStdString());
    auto budget = std::make_shared<Budget>();
    co_await migrateAuthToSecureStorage(budget);
    if (!self)
        co_return;
    co_await loadSecureCache(budget);
    if (!self)
        co_return;
    if (!persist())
        throw std::runtime_error("The preferences file cannot be written: " + m_settingsPath.toStdString());
}

// ---- secret-store calls: each one limited in time, failures become results ----

QCoro::Task<std::optional<QString>> SharedPreferenceHelper::trySecureRead(QString key, std::shared_ptr<Budget> budget)
{
    if (budget && budget->spent)
        co_return std::nullopt;
    auto result = co_await TimedTask::withTimeout(m_store->read(key), m_timeout);
    if (!result) {
        if (budget)
            budget->spent = true;
        co_return std::nullopt;
    }
    if (result->status != SecretStore::Status::Ok || result->value.isEmpty())
        co_return std::nullopt;
    co_return result->value;
}

QCoro::Task<bool> SharedPreferenceHelper::trySecureWrite(QString key, QString value, std::shared_ptr<Budget> budget)
{
    if (budget && budget->spent)
        co_return false;
    auto status = co_await TimedTask::withTimeout(m_store->write(key, value), m_timeout);
    if (!status && budget)
        budget->spent = true;
    co_return status &&*status == SecretStore::Status::Ok;
}

QCoro::Task<bool> SharedPreferenceHelper::trySecureDelete(QString key, std::shared_ptr<Budget> budget)
{
    if (budget && budget->spent)
        co_return false;
    auto status = co_await TimedTask::withTimeout(m_store->remove(key), m_timeout);
    if (!status && budget)
        budget->spent = true;
    co_return status &&*status == SecretStore::Status::Ok;
}

// ---- start-up ----

// A plain value goes into the secret store. When the store takes it, the plain copy
// goes. When it refuses, a profile value stays plain; the API key lives in memory for
// this run only and its plain copy goes all the same.
QCoro::Task<> SharedPreferenceHelper::moveToSecure(QString key, QString value, std::shared_ptr<Budget> budget)
{
    QPointer<SharedPreferenceHelper> self(this);
    const bool ok = co_await trySecureWrite(key, value, budget);
    if (!self)
        co_return;
    if (ok) {
        m_storeTookWrite = true;
        m_settings->remove(key);
        setMarked(key, false);
    } else if (key == kApiKey) {
        m_apiKeyForThisRun = value;
        m_settings->remove(key);
        setMarked(key, true); // whatever the store may still hold is older
    }
    persist();
}

QCoro::Task<> SharedPreferenceHelper::migrateAuthToSecureStorage(std::shared_ptr<Budget> budget)
{
    QPointer<SharedPreferenceHelper> self(this);
    if (m_settings->value(kMigrated).toBool())
        co_return;
    for (const QString &key : secureKeys()) {
        const QString plain = m_settings->value(key).toString();
        if (plain.isEmpty())
            continue;
        co_await moveToSecure(key, plain, budget);
        if (!self)
            co_return;
    }
    m_settings->setValue(kMigrated, true);
    persist();
}

QCoro::Task<> SharedPreferenceHelper::loadSecureCache(std::shared_ptr<Budget> budget)
{
    QPointer<SharedPreferenceHelper> self(this);
    // An API key in plain preferences (an earlier version wrote it) is moved first.
    const QString plainApiKey = m_settings->value(kApiKey).toString();
    if (!plainApiKey.isEmpty()) {
        co_await moveToSecure(kApiKey, plainApiKey, budget);
        if (!self)
            co_return;
    }

    struct Pending
    {
        QString key;
        quint64 generation;
        QCoro::Task<std::optional<QString>> read;
    };
    struct PendingDelete
    {
        QString key;
        quint64 generation;
        QCoro::Task<bool> remove;
    };
    std::vector<Pending> reads;
    std::vector<PendingDelete> deletes;
    for (const QString &key : secureKeys()) {
        if (key == kApiKey && m_apiKeyForThisRun) {
            m_cache.insert(key, *m_apiKeyForThisRun);
            continue;
        }
        // A plain value exists only when a later secret-store write failed: it is the newer one.
        const QString plain = m_settings->value(key).toString();
        if (!plain.isEmpty()) {
            m_cache.insert(key, plain);
            continue;
        }
        if (isMarked(key)) {
            // Cleared (or superseded) while the store failed: try the delete again.
            m_cache.insert(key, QString());
            deletes.push_back({key, m_generation.value(key), trySecureDelete(key, budget)});
            continue;
        }
        // Tasks start at once, so the reads run side by side.
        reads.push_back({key, m_generation.value(key), trySecureRead(key, budget)});
    }
    for (Pending &pending : reads) {
        const std::optional<QString> value = co_await std::move(pending.read);
        if (!self)
            co_return;
        if (m_generation.value(pending.key) == pending.generation)
            m_cache.insert(pending.key, value.value_or(QString()));
    }
    for (PendingDelete &pending : deletes) {
        const bool ok = co_await std::move(pending.remove);
        if (!self)
            co_return;
        deleteDone(pending.key, pending.generation, ok);
    }
}

// ---- account values ----

QString SharedPreferenceHelper::getSecure(const QString &key) const { return m_cache.value(key); }

QCoro::Task<> SharedPreferenceHelper::setSecure(QString key, QString value)
{
    QPointer<SharedPreferenceHelper> self(this);
    m_cache.insert(key, value);
    const quint64 generation = ++m_generation[key];
    if (value.isEmpty()) {
        setMarked(key, true);
        m_settings->remove(key);
        persist();
        const bool ok = co_await trySecureDelete(key, nullptr);
        if (!self)
            co_return;
        deleteDone(key, generation, ok);
        co_return;
    }

    const bool ok = co_await trySecureWrite(key, value, nullptr);
    if (!self)
        co_return;
    if (m_generation.value(key) != generation)
        co_return; // a newer change of this key decides what is stored
    if (ok) {
        m_storeTookWrite = true;
        m_settings->remove(key);
        setMarked(key, false);
    } else {
        setMarked(key, true);
        if (key == kApiKey)
            m_settings->remove(key); // never in the clear: memory only for this run
        else
            m_settings->setValue(key, value);
    }
    persist();
}

// A delete that reports success only counts once the store has taken a write in this
// run: a locked store "deletes" without doing anything.
void SharedPreferenceHelper::deleteDone(const QString &key, quint64 generation, bool ok)
{
    if (!ok || !m_storeTookWrite || m_generation.value(key) != generation)
        return;
    setMarked(key, false);
    persist();
}

QCoro::Task<> SharedPreferenceHelper::clearAuthData()
{
    QPointer<SharedPreferenceHelper> self(this);
    m_apiKeyForThisRun.reset();
    std::vector<std::pair<QString, quint64>> generations;
    for (const QString &key : secureKeys()) {
        m_cache.insert(key, QString());
        generations.emplace_back(key, ++m_generation[key]);
        setMarked(key, true);
        m_settings->remove(key);
    }
    persist();
    std::vector<QCoro::Task<bool>> deletes;
    for (const QString &key : secureKeys())
        deletes.push_back(trySecureDelete(key, nullptr));
    for (std::size_t i = 0; i < deletes.size(); ++i) {
        const bool ok = co_await std::move(deletes[i]);
        if (!self)
            co_return;
        deleteDone(generations[i].first, generations[i].second, ok);
    }
}

bool SharedPreferenceHelper::isMarked(const QString &key) const
{
    return m_settings->value(kStale).toStringList().contains(key);
}

void SharedPreferenceHelper::setMarked(const QString &key, bool marked)
{
    QStringList keys = m_settings->value(kStale).toStringList();
    if (keys.contains(key) == marked)
        return;
    if (marked)
        keys.append(key);
    else
        keys.removeAll(key);
    if (keys.isEmpty())
        m_settings->remove(kStale);
    else
        m_settings->setValue(kStale, keys);
}

// ---- plain preferences ----

int SharedPreferenceHelper::intValue(const QString &key, int fallback) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? n : fallback;
}

void SharedPreferenceHelper::setIntValue(const QString &key, int value)
{
    m_settings->setValue(key, value);
    persist();
}

QString SharedPreferenceHelper::getUrlData() const { return m_settings->value(kUrlData).toString(); }

bool SharedPreferenceHelper::setUrlData(const QString &value)
{
    m_settings->setValue(kUrlData, value);
    return persist();
}

int SharedPreferenceHelper::getVideoSpeed() const { return intValue(QStringLiteral("videoSpeed"), 1); }
void SharedPreferenceHelper::setVideoSpeed(int value) { setIntValue(QStringLiteral("videoSpeed"), value); }
int SharedPreferenceHelper::getSubMargin() const { return intValue(QStringLiteral("subtitleMargin"), 69); }
void SharedPreferenceHelper::setSubMargin(int value) { setIntValue(QStringLiteral("subtitleMargin"), value); }
int SharedPreferenceHelper::getSubSize() const { return intValue(QStringLiteral("subtitleSize"), 30); }
void SharedPreferenceHelper::setSubSize(int value) { setIntValue(QStringLiteral("subtitleSize"), value); }
int SharedPreferenceHelper::getSubFont() const { return intValue(QStringLiteral("subtitleFont"), 1); }
void SharedPreferenceHelper::setSubFont(int value) { setIntValue(QStringLiteral("subtitleFont"), value); }
int SharedPreferenceHelper::getSubBgColor() const { return intValue(QStringLiteral("subtitleBgColor"), 2); }
void SharedPreferenceHelper::setSubBgColor(int value) { setIntValue(QStringLiteral("subtitleBgColor"), value); }
int SharedPreferenceHelper::getSubTextColor() const { return intValue(QStringLiteral("subtitleTextColor"), 0); }
void SharedPreferenceHelper::setSubTextColor(int value) { setIntValue(QStringLiteral("subtitleTextColor"), value); }
int SharedPreferenceHelper::getDefaultPlaybackQuality() const
{
    return intValue(QStringLiteral("defaultPlaybackQuality"), 3);
}
void SharedPreferenceHelper::setDefaultPlaybackQuality(int value)
{
    setIntValue(QStringLiteral("defaultPlaybackQuality"), value);
}

int SharedPreferenceHelper::getMaxConcurrentDownloads() const
{
    return clampConcurrentDownloads(intValue(kMaxConcurrentDownloads, 2));
}

void SharedPreferenceHelper::setMaxConcurrentDownloads(int value)
{
    setIntValue(kMaxConcurrentDownloads, clampConcurrentDownloads(value));
}

QString SharedPreferenceHelper::getDownloadDirectory() const
{
    return m_settings->value(kDownloadDirectory).toString();
}

void SharedPreferenceHelper::setDownloadDirectory(const QString &path)
{
    if (path.isEmpty())
        m_settings->remove(kDownloadDirectory);
    else
        m_settings->setValue(kDownloadDirectory, path);
    persist();
}
