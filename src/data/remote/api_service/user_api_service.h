#pragma once
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/model/user/device.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/user/request.h"
#include "data/remote/model/user/user_data.h"
#include "data/remote/model/user/user_list.h"
#include "data/remote/model/videos/post.h"

#include <QList>
#include <QString>

// The account's calls and the sign-ins. POST fields travel as a multipart form, PUT
// fields as a JSON body, in the order written here. The sign-ins and the registration
// take the device model and the system version (sent as "android_version") last, the
// registration's phone after them.
class UserApiService : public BaseApiService
{
public:
    using BaseApiService::BaseApiService;

    QCoro::Task<ApiResponse<AuthResponse>> login(const QString &username, const QString &password,
                                                 const QString &deviceModel, const QString &systemVersion);
    QCoro::Task<ApiResponse<AuthResponse>> easyLogin(const QString &token, const QString &deviceModel,
                                                     const QString &systemVersion);
    QCoro::Task<ApiResponse<AuthResponse>> loginWithGoogle(const QString &token, const QString &deviceModel,
                                                           const QString &systemVersion);
    QCoro::Task<ApiResponse<NoData>> sendOtp(const QString &phone);
    QCoro::Task<ApiResponse<AuthResponse>> verifyOtp(const QString &phone, const QString &code,
                                                     const QString &deviceModel, const QString &systemVersion);
    // The result is the text under "api_key" (it must be a string). "phone" is sent only
    // when it is not empty. ("register" is reserved in C++.)
    QCoro::Task<ApiResponse<QString>> register_(const QString &email, const QString &username, const QString &password,
                                                const QString &rePassword, const QString &deviceModel,
                                                const QString &systemVersion, const QString &phone);
    QCoro::Task<ApiResponse<NoData>> forgotPassword(const QString &email);
    QCoro::Task<ApiResponse<NoData>> logout();
    QCoro::Task<ApiResponse<UserData>> getUserData();
    QCoro::Task<ApiResponse<NoData>> updatePassword(const QString &currentPassword, const QString &password,
                                                    const QString &rePassword);
    // The file goes out as the form's "avatar" part; the result is the text under "url".
    QCoro::Task<ApiResponse<QString>> updateAvatar(const QString &filePath, const QString &fileName);
    QCoro::Task<ApiResponse<NoData>> editProfile(const QString &firstName, const QString &lastName,
                                                 const QString &nickname, const QString &email, const QString &city,
                                                 const QString &phone, const QString &description);
    QCoro::Task<ApiResponse<QList<Device>>> getDevices();
    // id -1 signs out every device.
    QCoro::Task<ApiResponse<NoData>> deleteDevice(qint64 id);
    QCoro::Task<ApiResponse<AuthResponse>> tvRemoteLogin(const QString &token);
    QCoro::Task<ApiResponse<Dashboard>> getDashboard();
    // The first page only.
    QCoro::Task<ApiResponse<QList<PlayStatus>>> getPlayStatus();
    QCoro::Task<ApiResponse<QList<UserList>>> getUserLists(int page);
    QCoro::Task<ApiResponse<NoData>> createList(const QString &title, const QString &content);
    QCoro::Task<ApiResponse<NoData>> editList(qint64 listId, const QString &title, const QString &content);
    QCoro::Task<ApiResponse<NoData>> deleteList(qint64 listId);
    QCoro::Task<ApiResponse<NoData>> addToList(qint64 listId, qint64 postId);
    QCoro::Task<ApiResponse<NoData>> removeFromList(qint64 listId, qint64 postId);
    // status: "not_watched", "watching" or "watched"; one encoded path segment.
    QCoro::Task<ApiResponse<QList<Post>>> getWatchStatusPosts(const QString &status, int page);
    QCoro::Task<ApiResponse<NoData>> deleteWatchStatusPost(const QString &status, qint64 postId);
    QCoro::Task<ApiResponse<QList<Request>>> getRequests();
    QCoro::Task<ApiResponse<NoData>> sendRequest(const QString &title, const QString &release, const QString &type);
};
