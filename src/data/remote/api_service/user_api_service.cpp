/*
 * Maps account actions to REST calls: each method puts its arguments into a path, query, form or
 * JSON body and picks the converter for the answer's result. The methods are not coroutines; they
 * finish building the request and pass it by value to the base class's run(), so the service
 * object is not needed once the task exists. Nothing is remembered between calls, neither a token
 * from a sign-in nor a phone number, so callers carry such values themselves. Calls that expect no
 * data still need a JSON object as the answer: a 204 with no body comes back as a failure with
 * httpStatus 204.
 */
#include "data/remote/api_service/user_api_service.h"

#include "data/remote/api_service/service_paths.h"

using ServicePaths::number;
using ServicePaths::segment;

namespace {

// A result that must be an object holding a text under key.
Converter<QString> textUnder(const char *key)
{
    // The lambda keeps only the pointer and runs after the answer has arrived, so key must outlive
    // the request; the string literals passed in this code do. An exception thrown while reading
    // the result is caught in parseResponse and turned into a failed response.
    return [key](const Json &value) {
        Converters::requireObject(value, "result");
        return JsonRules::requiredText(value, key);
    };
}

// Body for DELETE calls that name the method in JSON as well as in the query method=delete, which
// del() adds by itself. Note the underscore: the body key is "_method", the query key "method".
// The inner braces are one key and value pair, so this is an object and not an array.
Json methodDelete() { return Json{{"_method", "delete"}}; }

} // namespace

// The credentials travel in the multipart body, not in the address. The system version goes out
// under "android_version" whatever platform the caller runs on, so the key must stay as it is.
QCoro::Task<ApiResponse<AuthResponse>> UserApiService::login(const QString &username, const QString &password,
                                                             const QString &deviceModel, const QString &systemVersion)
{
    return post<AuthResponse>(QStringLiteral("/login"), Converters::object<AuthResponse>(),
                              FormData{{QStringLiteral("username"), username},
                                       {QStringLiteral("password"), password},
                                       {QStringLiteral("device_model"), deviceModel},
                                       {QStringLiteral("android_version"), systemVersion}});
}

// Sends the same three fields as loginWithGoogle; only the path tells the service which kind of
// token it is getting.
QCoro::Task<ApiResponse<AuthResponse>> UserApiService::easyLogin(const QString &token, const QString &deviceModel,
                                                                 const QString &systemVersion)
{
    return post<AuthResponse>(QStringLiteral("/easy-login"), Converters::object<AuthResponse>(),
                              FormData{{QStringLiteral("token"), token},
                                       {QStringLiteral("device_model"), deviceModel},
                                       {QStringLiteral("android_version"), systemVersion}});
}

QCoro::Task<ApiResponse<AuthResponse>> UserApiService::loginWithGoogle(const QString &token, const QString &deviceModel,
                                                                       const QString &systemVersion)
{
    return post<AuthResponse>(QStringLiteral("/login-google"), Converters::object<AuthResponse>(),
                              FormData{{QStringLiteral("token"), token},
                                       {QStringLiteral("device_model"), deviceModel},
                                       {QStringLiteral("android_version"), systemVersion}});
}

// Precedes verifyOtp, which must be given the same phone again because this object does not keep
// it.
QCoro::Task<ApiResponse<NoData>> UserApiService::sendOtp(const QString &phone)
{
    return post<NoData>(QStringLiteral("/send-otp"), Converters::ignored(), FormData{{QStringLiteral("phone"), phone}});
}

QCoro::Task<ApiResponse<AuthResponse>> UserApiService::verifyOtp(const QString &phone, const QString &code,
                                                                 const QString &deviceModel,
                                                                 const QString &systemVersion)
{
    return post<AuthResponse>(QStringLiteral("/verify-otp"), Converters::object<AuthResponse>(),
                              FormData{{QStringLiteral("phone"), phone},
                                       {QStringLiteral("code"), code},
                                       {QStringLiteral("device_model"), deviceModel},
                                       {QStringLiteral("android_version"), systemVersion}});
}

// Succeeds only when the result holds a text under "api_key"; unlike the sign-ins it yields that
// bare text and no AuthResponse. The password and its repetition are sent as given, without being
// compared here.
QCoro::Task<ApiResponse<QString>> UserApiService::register_(const QString &email, const QString &username,
                                                            const QString &password, const QString &rePassword,
                                                            const QString &deviceModel, const QString &systemVersion,
                                                            const QString &phone)
{
    FormData form{{QStringLiteral("email"), email},
                  {QStringLiteral("username"), username},
                  {QStringLiteral("password"), password},
                  {QStringLiteral("re_password"), rePassword},
                  {QStringLiteral("device_model"), deviceModel},
                  {QStringLiteral("android_version"), systemVersion}};
    // An empty phone leaves the field out of the form altogether, which is why the form is built
    // as a variable first and the phone comes last.
    if (!phone.isEmpty())
        form.add(QStringLiteral("phone"), phone);
    return post<QString>(QStringLiteral("/register"), textUnder("api_key"), std::move(form));
}

QCoro::Task<ApiResponse<NoData>> UserApiService::forgotPassword(const QString &email)
{
    return post<NoData>(QStringLiteral("/forget"), Converters::ignored(), FormData{{QStringLiteral("email"), email}});
}

// A plain GET that carries no token or id of its own. It clears nothing locally, so dropping
// stored credentials is left to the caller.
QCoro::Task<ApiResponse<NoData>> UserApiService::logout()
{
    return get<NoData>(QStringLiteral("/logout"), Converters::ignored());
}

QCoro::Task<ApiResponse<UserData>> UserApiService::getUserData()
{
    return get<UserData>(QStringLiteral("/user/data"), Converters::object<UserData>());
}

// The new password goes out twice, and a mismatch is not caught here; it can only show up in the
// service's answer.
QCoro::Task<ApiResponse<NoData>> UserApiService::updatePassword(const QString &currentPassword, const QString &password,
                                                                const QString &rePassword)
{
    return post<NoData>(QStringLiteral("/user/update_password"), Converters::ignored(),
                        FormData{{QStringLiteral("current_password"), currentPassword},
                                 {QStringLiteral("password"), password},
                                 {QStringLiteral("re_password"), rePassword}});
}

QCoro::Task<ApiResponse<QString>> UserApiService::updateAvatar(const QString &filePath, const QString &fileName)
{
    // Only the path and the name are set here, no file content, so the file should stay in place
    // until the task has finished. The name is separate from the path and may differ from the name
    // on disk.
    FormFile file;
    file.fileName = fileName;
    file.filePath = filePath;
    FormData form;
    form.addFile(QStringLiteral("avatar"), std::move(file));
    return post<QString>(QStringLiteral("/user/update_avatar"), textUnder("url"), std::move(form));
}

// Sends the seven fields on each call, empty ones included, unlike register_, which drops an empty
// phone. A caller that changes one field should therefore pass the current values of the others.
QCoro::Task<ApiResponse<NoData>> UserApiService::editProfile(const QString &firstName, const QString &lastName,
                                                             const QString &nickname, const QString &email,
                                                             const QString &city, const QString &phone,
                                                             const QString &description)
{
    return post<NoData>(QStringLiteral("/user/update_profile"), Converters::ignored(),
                        FormData{{QStringLiteral("first_name"), firstName},
                                 {QStringLiteral("last_name"), lastName},
                                 {QStringLiteral("nickname"), nickname},
                                 {QStringLiteral("email"), email},
                                 {QStringLiteral("city"), city},
                                 {QStringLiteral("phone"), phone},
                                 {QStringLiteral("description"), description}});
}

QCoro::Task<ApiResponse<QList<Device>>> UserApiService::getDevices()
{
    return get<QList<Device>>(QStringLiteral("/devices"), Converters::list<Device>());
}

// The id is not checked: -1 becomes "/devices/-1", so a stray -1 signs out more than one device.
QCoro::Task<ApiResponse<NoData>> UserApiService::deleteDevice(qint64 id)
{
    return del<NoData>(QStringLiteral("/devices/") + number(id), Converters::ignored(), methodDelete());
}

// Sends the token alone, without the device model and system version that the other sign-ins add.
QCoro::Task<ApiResponse<AuthResponse>> UserApiService::tvRemoteLogin(const QString &token)
{
    return post<AuthResponse>(QStringLiteral("/tv-remote-login"), Converters::object<AuthResponse>(),
                              FormData{{QStringLiteral("token"), token}});
}

QCoro::Task<ApiResponse<Dashboard>> UserApiService::getDashboard()
{
    return get<Dashboard>(QStringLiteral("/dashboard"), Converters::object<Dashboard>());
}

// Asks for page 1 explicitly and offers no way to get further pages;
// VideoApiService::getRecentlyViewed returns the same element type with a page argument.
QCoro::Task<ApiResponse<QList<PlayStatus>>> UserApiService::getPlayStatus()
{
    return get<QList<PlayStatus>>(QStringLiteral("/play_status"), Converters::list<PlayStatus>(),
                                  {{QStringLiteral("page"), number(1)}});
}

QCoro::Task<ApiResponse<QList<UserList>>> UserApiService::getUserLists(int page)
{
    return get<QList<UserList>>(QStringLiteral("/lists"), Converters::list<UserList>(),
                                {{QStringLiteral("page"), number(page)}});
}

QCoro::Task<ApiResponse<NoData>> UserApiService::createList(const QString &title, const QString &content)
{
    return post<NoData>(QStringLiteral("/lists/create"), Converters::ignored(),
                        FormData{{QStringLiteral("title"), title}, {QStringLiteral("content"), content}});
}

// For list 7 this sends PUT /lists/7/update with the query _method=put, which put() adds.
// toStdString() yields UTF-8, the encoding the JSON library expects of its strings.
QCoro::Task<ApiResponse<NoData>> UserApiService::editList(qint64 listId, const QString &title, const QString &content)
{
    return put<NoData>(QStringLiteral("/lists/") + number(listId) + QStringLiteral("/update"), Converters::ignored(),
                       Json{{"title", title.toStdString()}, {"content", content.toStdString()}});
}

// Sends no JSON body, unlike deleteDevice and deleteWatchStatusPost; the only marker besides the
// verb is the query method=delete.
QCoro::Task<ApiResponse<NoData>> UserApiService::deleteList(qint64 listId)
{
    return del<NoData>(QStringLiteral("/lists/") + number(listId) + QStringLiteral("/delete"), Converters::ignored());
}

// The list is named in the path and the post in the JSON body, where postId stays a number. Both
// are qint64, so swapped arguments would compile unnoticed.
QCoro::Task<ApiResponse<NoData>> UserApiService::addToList(qint64 listId, qint64 postId)
{
    return put<NoData>(QStringLiteral("/lists/") + number(listId) + QStringLiteral("/add_post"), Converters::ignored(),
                       Json{{"post_id", postId}});
}

QCoro::Task<ApiResponse<NoData>> UserApiService::removeFromList(qint64 listId, qint64 postId)
{
    return put<NoData>(QStringLiteral("/lists/") + number(listId) + QStringLiteral("/remove_post"),
                       Converters::ignored(), Json{{"post_id", postId}});
}

// The status is encoded as one segment, so "watching" with page 2 gives
// /watch_status_posts/watching?page=2.
QCoro::Task<ApiResponse<QList<Post>>> UserApiService::getWatchStatusPosts(const QString &status, int page)
{
    return get<QList<Post>>(QStringLiteral("/watch_status_posts/") + segment(status), Converters::list<Post>(),
                            {{QStringLiteral("page"), number(page)}});
}

// Takes the post out of one status only; the status in the path must be the one whose list holds
// the post.
QCoro::Task<ApiResponse<NoData>> UserApiService::deleteWatchStatusPost(const QString &status, qint64 postId)
{
    return del<NoData>(QStringLiteral("/watch_status_posts/") + segment(status) + QLatin1Char('/') + number(postId)
                           + QStringLiteral("/delete"),
                       Converters::ignored(), methodDelete());
}

QCoro::Task<ApiResponse<QList<Request>>> UserApiService::getRequests()
{
    return get<QList<Request>>(QStringLiteral("/request"), Converters::list<Request>());
}

// Shares the path "/request" with getRequests; the verb alone separates sending a request from
// listing them.
QCoro::Task<ApiResponse<NoData>> UserApiService::sendRequest(const QString &title, const QString &release,
                                                             const QString &type)
{
    return post<NoData>(QStringLiteral("/request"), Converters::ignored(),
                        FormData{{QStringLiteral("title"), title},
                                 {QStringLiteral("release"), release},
                                 {QStringLiteral("type"), type}});
}
