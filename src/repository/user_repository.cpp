/*
 * Carries an account from sign-in to sign-out: it asks the API service and, on success, mirrors
 * the answer into TempDb for the running program and into the preferences. A sign-in takes the key
 * from the answer, then loads the profile with getUserData, and raises the logged-in flag last, so
 * a failed profile load never raises it. clearLocalSession undoes this and empties the watch
 * tables. Many calls that touch no local state just return the task of RepositorySteps::remote.
 */
#include "repository/user_repository.h"

#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "repository/repository_steps.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A success that carries the service's message.
template<class T> class DataSuccessWithMessage : public DataState<T>
{
public:
    // Fills the base class directly: success, a message and no result. The class adds no fields,
    // so nothing is lost when it is returned as a plain DataState<T>.
    explicit DataSuccessWithMessage(QString message) : DataState<T>(true, std::move(message), std::nullopt) { }
};

// One value of an os-release line: double-quoted (backslash escapes), single-quoted or bare.
QString unquoteOsReleaseValue(QString value)
{
    // Blanks around the value would hide the quotes from the front and back tests below.
    value = value.trimmed();
    // The size test keeps a lone quote character from passing as both the opening and the closing
    // one.
    if (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"')) {
        const QString inner = value.mid(1, value.size() - 2);
        QString out;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            // A backslash is dropped and the character after it taken as it is, so "a\"b" gives
            // a"b and "a\\b" gives a\b. A backslash that ends the inner text has nothing to escape
            // and is kept.
            if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
                ++i;
            out.append(inner.at(i));
        }
        // Trimmed again inside the quotes, so a quoted blank such as "  " comes out empty and the
        // caller can treat it as no name.
        return out.trimmed();
    }
    // Single quotes have no escapes: a backslash between them stays in the value.
    if (value.size() >= 2 && value.front() == QLatin1Char('\'') && value.back() == QLatin1Char('\''))
        return value.mid(1, value.size() - 2).trimmed();
    return value;
}

// Runs one delete of the sign-out; a failing table does not stop the others.
template<class Dao> QCoro::Task<> clearTable(Dao *dao)
{
    // A std::exception ends here, so clearLocalSession goes on to its next step.
    try {
        co_await dao->deleteAll();
    } catch (const std::exception &) { }
}

} // namespace

UserRepository::UserRepository(UserApiService *apiService, SharedPreferenceHelper *preferences, WatchDao *watchDao,
                               WatchedEpisodeDao *watchedEpisodeDao, WatchedMovieDao *watchedMovieDao,
                               WatchingEpisodeDao *watchingEpisodeDao, QString osReleasePath)
    : m_apiService(apiService), m_preferences(preferences), m_watchDao(watchDao),
      m_watchedEpisodeDao(watchedEpisodeDao), m_watchedMovieDao(watchedMovieDao),
      m_watchingEpisodeDao(watchingEpisodeDao), m_osReleasePath(std::move(osReleasePath))
{ }

QString UserRepository::emptyLoginText() { return QStringLiteral("پاسخ ورود خالی است"); }
QString UserRepository::emptyUserDataText() { return QStringLiteral("پاسخ اطلاعات کاربر خالی است"); }
// A fixed marker rather than a sentence to show: completeLogin and tvRemoteLogin both return it as
// the error message, so a caller can tell a device limit from other failures by comparing with it.
QString UserRepository::deviceLimitText() { return QStringLiteral("device_limit"); }
QString UserRepository::invalidImageText() { return QStringLiteral("فایل تصویر معتبر نیست"); }
QString UserRepository::avatarFailureText()
{
    return QStringLiteral("مشکلی پیش آمد لطفا مجدد امتحان کنید") + QLatin1Char('\n') + QStringLiteral("Error Code: 41");
}

// Takes the name from the first line starting with NAME= and falls back to "Linux" when the file
// cannot be opened, has no such line or gives an empty value. NAME="Debian GNU/Linux" gives Debian
// GNU/Linux.
QString UserRepository::deviceModelFrom(const QString &osReleasePath)
{
    QFile file(osReleasePath);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            // The match is at the start of the line, so PRETTY_NAME= and CODENAME= lines are
            // passed over.
            if (!line.startsWith(QLatin1String("NAME=")))
                continue;
            // 5 is the length of "NAME=", so what is left is the value with its quotes.
            const QString name = unquoteOsReleaseValue(line.mid(5));
            if (!name.isEmpty())
                return name;
            // Only the first NAME= line counts; if it is empty, later ones are not tried.
            break;
        }
    }
    return QStringLiteral("Linux");
}

DeviceInfo UserRepository::getDeviceInfo() const
{
    // The os-release file is read again on every call, so each sign-in sends the name found at
    // that moment. The second value is a constant.
    return DeviceInfo{deviceModelFrom(m_osReleasePath), QStringLiteral("1.0.0")};
}

// ---- signing in -------------------------------------------------------------------------

QCoro::Task<DataState<AuthResponse>> UserRepository::completeLogin(ApiResponse<AuthResponse> response)
{
    // The shared end of every sign-in that returns an AuthResponse. The checks run from the
    // outside in: a refused call keeps the service's message, and a success without a result gets
    // a text of its own, so the result can be dereferenced below.
    if (!response.status)
        co_return DataError<AuthResponse>(std::move(response.message));
    if (!response.result)
        co_return DataError<AuthResponse>(emptyLoginText());
    const AuthResponse auth = std::move(*response.result);
    // The devices dialog that follows a device limit is sent with this key.
    TempDb::apiKey = auth.apiKey;
    // Returns before anything is written to the preferences: with a device limit the key lives in
    // TempDb only, and the logged-in flag is left as it was.
    if (auth.deviceLimit)
        co_return DataError<AuthResponse>(deviceLimitText());
    // Memory and preferences both hold the key before the profile is asked for, since getUserData
    // is not given one.
    co_await m_preferences->setApiKey(auth.apiKey);
    DataState<NoData> userData = co_await getUserData();
    // The profile is part of signing in: if it cannot be loaded, the whole login reports that
    // error and the flag below is not set.
    if (userData.isError())
        co_return DataError<AuthResponse>(userData.message());
    TempDb::setIsLoggedIn(true);
    co_return DataSuccess<AuthResponse>(auth);
}

QCoro::Task<DataState<AuthResponse>> UserRepository::loginWithUsername(QString username, QString password)
{
    // The sign-in methods differ only in the service call; each sends the device's name and
    // version with it and leaves the rest to completeLogin.
    const DeviceInfo device = getDeviceInfo();
    ApiResponse<AuthResponse> response =
        co_await m_apiService->login(username, password, device.deviceModel, device.systemVersion);
    co_return co_await completeLogin(std::move(response));
}

QCoro::Task<DataState<AuthResponse>> UserRepository::loginWithToken(QString token)
{
    const DeviceInfo device = getDeviceInfo();
    ApiResponse<AuthResponse> response =
        co_await m_apiService->easyLogin(token, device.deviceModel, device.systemVersion);
    co_return co_await completeLogin(std::move(response));
}

QCoro::Task<DataState<AuthResponse>> UserRepository::loginWithGoogle(QString token)
{
    const DeviceInfo device = getDeviceInfo();
    ApiResponse<AuthResponse> response =
        co_await m_apiService->loginWithGoogle(token, device.deviceModel, device.systemVersion);
    co_return co_await completeLogin(std::move(response));
}

QCoro::Task<DataState<NoData>> UserRepository::sendOtp(QString phone)
{
    // Only asks for the code. No key or session comes of it; that happens in verifyOtp.
    return RepositorySteps::remote(m_apiService->sendOtp(phone));
}

QCoro::Task<DataState<AuthResponse>> UserRepository::verifyOtp(QString phone, QString code)
{
    const DeviceInfo device = getDeviceInfo();
    ApiResponse<AuthResponse> response =
        co_await m_apiService->verifyOtp(phone, code, device.deviceModel, device.systemVersion);
    co_return co_await completeLogin(std::move(response));
}

// Signs the new user in at once. The result here is the bare key instead of an AuthResponse, so
// completeLogin cannot be used, and its steps are repeated in the same order without the device
// limit.
QCoro::Task<DataState<QString>> UserRepository::register_(QString email, QString username, QString password,
                                                          QString rePassword, QString phone)
{
    const DeviceInfo device = getDeviceInfo();
    ApiResponse<QString> response = co_await m_apiService->register_(email, username, password, rePassword,
                                                                     device.deviceModel, device.systemVersion, phone);
    if (!response.status)
        co_return DataError<QString>(std::move(response.message));
    // An empty key is refused like a missing one, before it could replace the key held in TempDb.
    if (!response.result || response.result->isEmpty())
        co_return DataError<QString>(emptyLoginText());
    const QString key = *response.result;
    TempDb::apiKey = key;
    co_await m_preferences->setApiKey(key);
    DataState<NoData> userData = co_await getUserData();
    if (userData.isError())
        co_return DataError<QString>(userData.message());
    TempDb::setIsLoggedIn(true);
    co_return DataSuccess<QString>(key);
}

QCoro::Task<DataState<NoData>> UserRepository::sendResetPasswordEmail(QString email)
{
    ApiResponse<NoData> response = co_await m_apiService->forgotPassword(email);
    if (!response.status)
        co_return DataError<NoData>(std::move(response.message));
    // RepositorySteps::remote would pass on the result, which is NoData; here the service's
    // message is what the caller needs to receive, so it travels with the success.
    co_return DataSuccessWithMessage<NoData>(std::move(response.message));
}

// Loads the profile and spreads it over both stores. Both failure checks come before the first
// write, so a failed load leaves the earlier values in place.
QCoro::Task<DataState<NoData>> UserRepository::getUserData()
{
    ApiResponse<UserData> response = co_await m_apiService->getUserData();
    if (!response.status)
        co_return DataError<NoData>(std::move(response.message));
    if (!response.result)
        co_return DataError<NoData>(emptyUserDataText());
    const UserData user = std::move(*response.result);
    // An answer without VIP information resets it to a default VipInfo, so that of an earlier load
    // does not linger.
    TempDb::setVipInfo(user.vipInfo.value_or(VipInfo()));
    TempDb::setUsername(user.username);
    TempDb::setAvatar(user.avatar);
    // The preferences take the whole profile, TempDb just the username, the avatar and the VIP
    // information. The writes are awaited one by one, so all have finished when the caller
    // resumes.
    co_await m_preferences->setUsername(user.username);
    co_await m_preferences->setAvatar(user.avatar);
    co_await m_preferences->setEmail(user.email);
    co_await m_preferences->setFirstName(user.firstName);
    co_await m_preferences->setLastName(user.lastName);
    co_await m_preferences->setNickname(user.nickname);
    co_await m_preferences->setPhone(user.phone);
    co_await m_preferences->setCity(user.city);
    co_await m_preferences->setDescription(user.description);
    co_return DataSuccess<NoData>();
}

QCoro::Task<bool> UserRepository::refreshUserData()
{
    // Reduces the outcome to yes or no for callers with no use for the error text; the stores are
    // updated just as by getUserData.
    const DataState<NoData> state = co_await getUserData();
    co_return state.isSuccess();
}

// ---- signing out ------------------------------------------------------------------------

QCoro::Task<> UserRepository::clearLocalSession()
{
    // The tables go one after another, each through clearTable, so a delete that fails with a
    // std::exception still lets the rest of the sign-out run.
    co_await clearTable(m_watchedEpisodeDao);
    co_await clearTable(m_watchDao);
    co_await clearTable(m_watchingEpisodeDao);
    co_await clearTable(m_watchedMovieDao);
    co_await m_preferences->clearAuthData();
    // No co_await follows, so these resets run in one go and no other coroutine on this thread
    // sees a session half cleared in memory.
    TempDb::apiKey.clear();
    TempDb::setUsername(QString());
    TempDb::setAvatar(QString());
    TempDb::setIsLoggedIn(false);
    TempDb::setVipInfo(VipInfo());
}

QCoro::Task<> UserRepository::logout()
{
    // The answer does not matter: the local sign-out happens in every case.
    co_await m_apiService->logout();
    // Comes after the service call because it empties TempDb::apiKey, the key of the session being
    // ended.
    co_await clearLocalSession();
}

QCoro::Task<DataState<NoData>> UserRepository::deleteDevice(qint64 id)
{
    ApiResponse<NoData> response = co_await m_apiService->deleteDevice(id);
    if (!response.status)
        co_return DataError<NoData>(std::move(response.message));
    // The id -1 ends the local session as well, and only after the service has accepted the call;
    // with any other id the user stays signed in here.
    if (id == -1)
        co_await clearLocalSession();
    co_return DataSuccess<NoData>();
}

// ---- profile ----------------------------------------------------------------------------

QCoro::Task<DataState<NoData>> UserRepository::updatePassword(QString currentPassword, QString password,
                                                              QString rePassword)
{
    return RepositorySteps::remote(m_apiService->updatePassword(currentPassword, password, rePassword));
}

// Checks the file, sends it, then brings the stored avatar up to date. The success carries an
// empty string, not the new address; callers read that through getAvatar.
QCoro::Task<DataState<QString>> UserRepository::updateAvatar(QString filePath)
{
    const QFileInfo info(filePath);
    // False for a missing path and for a directory, so both are refused before a request is made.
    if (!info.isFile())
        co_return DataError<QString>(invalidImageText());
    QString fileName = info.fileName();
    if (fileName.isEmpty())
        fileName = QStringLiteral("avatar.jpg");
    {
        // The part is read when the request leaves; a file that cannot be read fails here.
        QFile file(filePath);
        // Opened only as a test: the block closes the file again before the service is given its
        // path.
        if (!file.open(QIODevice::ReadOnly))
            co_return DataError<QString>(avatarFailureText());
    }
    ApiResponse<QString> response = co_await m_apiService->updateAvatar(filePath, fileName);
    if (!response.status)
        co_return DataError<QString>(std::move(response.message));
    const QString url = response.result.value_or(QString());
    // When the answer names the new address, it is stored directly. Otherwise the whole profile is
    // loaded again to find it, and a failure of that load does not turn the finished upload into
    // an error.
    if (!url.isEmpty()) {
        TempDb::setAvatar(url);
        co_await m_preferences->setAvatar(url);
    } else {
        co_await getUserData();
    }
    co_return DataSuccess<QString>(QString());
}

// The texts are taken by value because they are needed again after the co_await, when the caller's
// own strings may be gone.
QCoro::Task<DataState<NoData>> UserRepository::editProfile(QString firstName, QString lastName, QString nickname,
                                                           QString email, QString city, QString phone,
                                                           QString description)
{
    ApiResponse<NoData> response =
        co_await m_apiService->editProfile(firstName, lastName, nickname, email, city, phone, description);
    if (!response.status)
        co_return DataError<NoData>(std::move(response.message));
    // The answer is NoData, so the values that were sent are the ones stored. This happens only
    // after the service accepts them, so a refused edit leaves the stored profile unchanged.
    co_await m_preferences->setFirstName(firstName);
    co_await m_preferences->setLastName(lastName);
    co_await m_preferences->setNickname(nickname);
    co_await m_preferences->setEmail(email);
    co_await m_preferences->setCity(city);
    co_await m_preferences->setPhone(phone);
    co_await m_preferences->setDescription(description);
    co_return DataSuccess<NoData>();
}

QCoro::Task<DataState<QList<Device>>> UserRepository::getDevices()
{
    return RepositorySteps::remote(m_apiService->getDevices());
}

// Sends a code and reports the outcome without touching TempDb, the preferences or the logged-in
// flag: unlike completeLogin, it does not change the session held here.
QCoro::Task<DataState<AuthResponse>> UserRepository::tvRemoteLogin(QString code)
{
    ApiResponse<AuthResponse> response = co_await m_apiService->tvRemoteLogin(code);
    if (!response.status)
        co_return DataError<AuthResponse>(std::move(response.message));
    if (!response.result)
        co_return DataError<AuthResponse>(emptyLoginText());
    if (response.result->deviceLimit)
        co_return DataError<AuthResponse>(deviceLimitText());
    // The optional is handed over whole; the check above has made sure that it holds a value.
    co_return DataSuccess<AuthResponse>(std::move(response.result));
}

QCoro::Task<DataState<Dashboard>> UserRepository::getDashboard()
{
    return RepositorySteps::remote(m_apiService->getDashboard());
}

QCoro::Task<DataState<QList<PlayStatus>>> UserRepository::getPlayStatus()
{
    return RepositorySteps::remote(m_apiService->getPlayStatus());
}

// ---- lists, shelves, requests -----------------------------------------------------------

QCoro::Task<DataState<QList<UserList>>> UserRepository::getUserLists(int page)
{
    // No list is kept in this class, so after one is created, edited, deleted or filled, the
    // caller has to fetch again to see the change. The page number is passed on as given.
    return RepositorySteps::remote(m_apiService->getUserLists(page));
}

QCoro::Task<DataState<NoData>> UserRepository::createList(QString title, QString content)
{
    return RepositorySteps::remote(m_apiService->createList(title, content));
}

QCoro::Task<DataState<NoData>> UserRepository::editList(qint64 listId, QString title, QString content)
{
    return RepositorySteps::remote(m_apiService->editList(listId, title, content));
}

QCoro::Task<DataState<NoData>> UserRepository::deleteList(qint64 listId)
{
    return RepositorySteps::remote(m_apiService->deleteList(listId));
}

QCoro::Task<DataState<NoData>> UserRepository::addToList(qint64 listId, qint64 postId)
{
    return RepositorySteps::remote(m_apiService->addToList(listId, postId));
}

QCoro::Task<DataState<NoData>> UserRepository::removeFromList(qint64 listId, qint64 postId)
{
    return RepositorySteps::remote(m_apiService->removeFromList(listId, postId));
}

QCoro::Task<DataState<QList<Post>>> UserRepository::getWatchStatusPosts(QString status, int page)
{
    return RepositorySteps::remote(m_apiService->getWatchStatusPosts(status, page));
}

QCoro::Task<DataState<NoData>> UserRepository::deleteWatchStatusPost(QString status, qint64 postId)
{
    return RepositorySteps::remote(m_apiService->deleteWatchStatusPost(status, postId));
}

QCoro::Task<DataState<QList<Request>>> UserRepository::getRequests()
{
    return RepositorySteps::remote(m_apiService->getRequests());
}

QCoro::Task<DataState<NoData>> UserRepository::sendRequest(QString title, QString release, QString type)
{
    return RepositorySteps::remote(m_apiService->sendRequest(title, release, type));
}

// ---- stored values ----------------------------------------------------------------------

QString UserRepository::getUsername() const { return m_preferences->getUsername(); }
// These getters ask the preferences, not the service: they return what the last getUserData or
// accepted editProfile stored, without waiting for a request.
QString UserRepository::getEmail() const { return m_preferences->getEmail(); }
QString UserRepository::getPhone() const { return m_preferences->getPhone(); }
QString UserRepository::getNickname() const { return m_preferences->getNickname(); }
QString UserRepository::getFirstName() const { return m_preferences->getFirstName(); }
QString UserRepository::getLastName() const { return m_preferences->getLastName(); }
QString UserRepository::getCity() const { return m_preferences->getCity(); }
QString UserRepository::getDescription() const { return m_preferences->getDescription(); }
// Also changes after updateAvatar, which stores a new address on its own.
QString UserRepository::getAvatar() const { return m_preferences->getAvatar(); }
