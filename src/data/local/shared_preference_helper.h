#pragma once
#include "platform/secret_store.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

class QSettings;
class QTemporaryDir;

// The only access to persisted settings. The ten account values live in the desktop's
// secret store (the nine profile values fall back to plain preferences when it fails;
// the API key never does) and are served from a cache that init() fills. Everything
// else is a plain preference in an owner-only INI file.
class SharedPreferenceHelper : public QObject
{
    Q_OBJECT
public:
    // The account keys, in the order they are always handled.
    static const QStringList &secureKeys();
    static constexpr std::chrono::milliseconds defaultSecretTimeout{3000};

    // store: the secret store (qtkeychain when null); settingsPath: the INI file
    // (<config folder>/preferences.ini when empty); secretTimeout: the limit of every
    // secret-store call, after which the call counts as failed.
    explicit SharedPreferenceHelper(std::shared_ptr<SecretStore> store = {}, QString settingsPath = {},
                                    std::chrono::milliseconds secretTimeout = defaultSecretTimeout,
                                    QObject *parent = nullptr);
    ~SharedPreferenceHelper() override;

    // Moves the account values into the secret store once, then fills the cache.
    // Throws std::runtime_error when the preferences file cannot be read or written.
    QCoro::Task<> init();

    // Account values: getters read the cache; setters change it at once and then the stores.
    QString getApiKey() const { return getSecure(QStringLiteral("apiKey")); }
    QString getUsername() const { return getSecure(QStringLiteral("username")); }
    QString getEmail() const { return getSecure(QStringLiteral("email")); }
    QString getAvatar() const { return getSecure(QStringLiteral("avatar")); }
    QString getFirstName() const { return getSecure(QStringLiteral("first_name")); }
    QString getLastName() const { return getSecure(QStringLiteral("last_name")); }
    QString getNickname() const { return getSecure(QStringLiteral("nickname")); }
    QString getPhone() const { return getSecure(QStringLiteral("phone")); }
    QString getCity() const { return getSecure(QStringLiteral("city")); }
    QString getDescription() const { return getSecure(QStringLiteral("description")); }

    QCoro::Task<> setApiKey(QString value) { return setSecure(QStringLiteral("apiKey"), std::move(value)); }
    QCoro::Task<> setUsername(QString value) { return setSecure(QStringLiteral("username"), std::move(value)); }
    QCoro::Task<> setEmail(QString value) { return setSecure(QStringLiteral("email"), std::move(value)); }
    QCoro::Task<> setAvatar(QString value) { return setSecure(QStringLiteral("avatar"), std::move(value)); }
    QCoro::Task<> setFirstName(QString value) { return setSecure(QStringLiteral("first_name"), std::move(value)); }
    QCoro::Task<> setLastName(QString value) { return setSecure(QStringLiteral("last_name"), std::move(value)); }
    QCoro::Task<> setNickname(QString value) { return setSecure(QStringLiteral("nickname"), std::move(value)); }
    QCoro::Task<> setPhone(QString value) { return setSecure(QStringLiteral("phone"), std::move(value)); }
    QCoro::Task<> setCity(QString value) { return setSecure(QStringLiteral("city"), std::move(value)); }
    QCoro::Task<> setDescription(QString value) { return setSecure(QStringLiteral("description"), std::move(value)); }

    // Forgets the ten account values everywhere; the cache is empty before the first wait.
    QCoro::Task<> clearAuthData();

    // Plain preferences (synchronous: the file is read once and written through).
    QString getUrlData() const;
    bool setUrlData(const QString &value); // false when the file could not be written
    int getVideoSpeed() const;
    void setVideoSpeed(int value);
    int getSubMargin() const;
    void setSubMargin(int value);
    int getSubSize() const;
    void setSubSize(int value);
    int getSubFont() const;
    void setSubFont(int value);
    int getSubBgColor() const;
    void setSubBgColor(int value);
    int getSubTextColor() const;
    void setSubTextColor(int value);
    int getDefaultPlaybackQuality() const;
    void setDefaultPlaybackQuality(int value);
    int getMaxConcurrentDownloads() const; // 1..20, 2 when unset
    void setMaxConcurrentDownloads(int value);
    QString getDownloadDirectory() const;
    void setDownloadDirectory(const QString &path); // "" removes the key

    QString settingsPath() const { return m_settingsPath; }

private:
    struct Budget; // init's one time-out budget

    QCoro::Task<> migrateAuthToSecureStorage(std::shared_ptr<Budget> budget);
    QCoro::Task<> loadSecureCache(std::shared_ptr<Budget> budget);
    QString getSecure(const QString &key) const;
    QCoro::Task<> setSecure(QString key, QString value);
    QCoro::Task<std::optional<QString>> trySecureRead(QString key, std::shared_ptr<Budget> budget);
    QCoro::Task<bool> trySecureWrite(QString key, QString value, std::shared_ptr<Budget> budget);
    QCoro::Task<bool> trySecureDelete(QString key, std::shared_ptr<Budget> budget);

    // A plain value found beside the secret store goes into it; see the .cpp.
    QCoro::Task<> moveToSecure(QString key, QString value, std::shared_ptr<Budget> budget);
    void deleteDone(const QString &key, quint64 generation, bool ok);

    // Keys whose secret-store value must not be trusted (cleared, or a later write failed).
    bool isMarked(const QString &key) const;
    void setMarked(const QString &key, bool marked);
    int intValue(const QString &key, int fallback) const;
    void setIntValue(const QString &key, int value);
    bool persist(); // writes the file whole or not at all, keeps it owner-only

    std::shared_ptr<SecretStore> m_store;
    QString m_settingsPath;
    std::unique_ptr<QTemporaryDir> m_workDir; // holds the working copy of the file
    std::unique_ptr<QSettings> m_settings; // on the working copy
    bool m_readable = true; // the file read without error at start
    std::optional<QByteArray> m_saved; // what the file holds since the last save
    std::chrono::milliseconds m_timeout;
    QHash<QString, QString> m_cache;
    QHash<QString, quint64> m_generation; // bumped by every change of a key
    std::optional<QString> m_apiKeyForThisRun; // an API key the store refused at start-up
    bool m_storeTookWrite = false; // a write succeeded in this run
};
