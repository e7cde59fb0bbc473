#pragma once
#include "data/remote/api_service/user_api_service.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class SharedPreferenceHelper;
class WatchDao;
class WatchedEpisodeDao;
class WatchedMovieDao;
class WatchingEpisodeDao;

// The device information every sign-in and the registration send.
struct DeviceInfo
{
    QString deviceModel; // "device_model": the system's name
    QString systemVersion; // sent as "android_version"
};

// The account: sign-in, registration, profile, devices, lists, watch-status shelves and
// requests. Keeps the account values of the secret store and the session in TempDb
// current and clears them all, with the four watch tables, on sign-out. Nothing throws.
class UserRepository
{
public:
    // osReleasePath: where the system's name is read (NAME=); "Linux" when it has none.
    UserRepository(UserApiService *apiService, SharedPreferenceHelper *preferences, WatchDao *watchDao,
                   WatchedEpisodeDao *watchedEpisodeDao, WatchedMovieDao *watchedMovieDao,
                   WatchingEpisodeDao *watchingEpisodeDao, QString osReleasePath = QStringLiteral("/etc/os-release"));

    // A completed sign-in, in this order: the key into TempDb.apiKey; "device_limit" (the
    // key then stays in TempDb only); the key stored; the user data loaded and stored;
    // TempDb.isLoggedIn true.
    QCoro::Task<DataState<AuthResponse>> loginWithUsername(QString username, QString password);
    QCoro::Task<DataState<AuthResponse>> loginWithToken(QString token);
    QCoro::Task<DataState<AuthResponse>> loginWithGoogle(QString token);
    QCoro::Task<DataState<NoData>> sendOtp(QString phone);
    QCoro::Task<DataState<AuthResponse>> verifyOtp(QString phone, QString code);
    // As a sign-in without the device-limit test; DataSuccess carries the key. ("register"
    // is reserved in C++, hence the underscore.)
    QCoro::Task<DataState<QString>> register_(QString email, QString username, QString password, QString rePassword,
                                              QString phone);
    // DataSuccess carries the service's message.
    QCoro::Task<DataState<NoData>> sendResetPasswordEmail(QString email);
    // Whatever the service answers: the four watch tables, the ten account values and the
    // session are cleared.
    QCoro::Task<> logout();
    // Loads and stores the user data; true when that worked.
    QCoro::Task<bool> refreshUserData();
    QCoro::Task<DataState<NoData>> updatePassword(QString currentPassword, QString password, QString rePassword);
    // DataSuccess carries "".
    QCoro::Task<DataState<QString>> updateAvatar(QString filePath);
    // On success the seven values sent are stored.
    QCoro::Task<DataState<NoData>> editProfile(QString firstName, QString lastName, QString nickname, QString email,
                                               QString city, QString phone, QString description);
    QCoro::Task<DataState<QList<Device>>> getDevices();
    // -1 signs out every device and then, after the service accepted it, clears the local
    // session as logout does.
    QCoro::Task<DataState<NoData>> deleteDevice(qint64 id);
    // The key for the TV; nothing here is stored.
    QCoro::Task<DataState<AuthResponse>> tvRemoteLogin(QString code);
    QCoro::Task<DataState<Dashboard>> getDashboard();
    QCoro::Task<DataState<QList<PlayStatus>>> getPlayStatus();
    QCoro::Task<DataState<QList<UserList>>> getUserLists(int page);
    QCoro::Task<DataState<NoData>> createList(QString title, QString content);
    QCoro::Task<DataState<NoData>> editList(qint64 listId, QString title, QString content);
    QCoro::Task<DataState<NoData>> deleteList(qint64 listId);
    QCoro::Task<DataState<NoData>> addToList(qint64 listId, qint64 postId);
    QCoro::Task<DataState<NoData>> removeFromList(qint64 listId, qint64 postId);
    QCoro::Task<DataState<QList<Post>>> getWatchStatusPosts(QString status, int page);
    QCoro::Task<DataState<NoData>> deleteWatchStatusPost(QString status, qint64 postId);
    QCoro::Task<DataState<QList<Request>>> getRequests();
    QCoro::Task<DataState<NoData>> sendRequest(QString title, QString release, QString type);

    // The stored account values, "" when not set.
    QString getUsername() const;
    QString getEmail() const;
    QString getPhone() const;
    QString getNickname() const;
    QString getFirstName() const;
    QString getLastName() const;
    QString getCity() const;
    QString getDescription() const;
    QString getAvatar() const;

    DeviceInfo getDeviceInfo() const;
    // The NAME of an os-release file (quotes and escapes removed); "Linux" when there is none.
    static QString deviceModelFrom(const QString &osReleasePath);

    static QString emptyLoginText();
    static QString emptyUserDataText();
    static QString deviceLimitText();
    static QString invalidImageText();
    static QString avatarFailureText();

private:
    QCoro::Task<DataState<AuthResponse>> completeLogin(ApiResponse<AuthResponse> response);
    QCoro::Task<DataState<NoData>> getUserData();
    QCoro::Task<> clearLocalSession();

    UserApiService *m_apiService;
    SharedPreferenceHelper *m_preferences;
    WatchDao *m_watchDao;
    WatchedEpisodeDao *m_watchedEpisodeDao;
    WatchedMovieDao *m_watchedMovieDao;
    WatchingEpisodeDao *m_watchingEpisodeDao;
    QString m_osReleasePath;
};
