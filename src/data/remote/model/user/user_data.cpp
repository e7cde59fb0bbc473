/*
 * Reads three account answers from JSON: the profile, the API key with its device limit flag, and
 * the dashboard. Each method fills its struct field by field, and only the profile has a nested
 * object, which goes to VipInfo::fromJson.
 */
#include "data/remote/model/user/user_data.h"

using namespace JsonRules;

UserData UserData::fromJson(const Json &json)
{
    UserData user;
    user.avatar = text(json, "avatar");
    user.username = text(json, "username");
    user.email = text(json, "email");
    user.firstName = text(json, "first_name");
    user.lastName = text(json, "last_name");
    user.nickname = text(json, "nickname");
    user.phone = text(json, "phone");
    user.city = text(json, "city");
    user.description = text(json, "description");
    // The same key is read with objectOrEmpty in the start-up answer; here it goes through the
    // optional reader instead.
    user.vipInfo = optionalObject(json, "vip_info", &VipInfo::fromJson);
    return user;
}

AuthResponse AuthResponse::fromJson(const Json &json)
{
    // The initializers have to keep the order in which the fields are declared.
    return AuthResponse{.apiKey = text(json, "api_key"), .deviceLimit = boolean(json, "device_limit")};
}

Dashboard Dashboard::fromJson(const Json &json)
{
    Dashboard dashboard;
    dashboard.specialDomain = text(json, "special_domain");
    dashboard.avatar = text(json, "avatar");
    // The dashboard's numbers use the lenient readers, unlike the days of VipInfo, which use
    // integer; swapping one for the other changes which answers are accepted.
    dashboard.vipTime = lenientInt(json, "vip_time");
    // Kept as a real number, whereas VipInfo holds its percentage as a whole one, so copying this
    // value there would lose the fraction.
    dashboard.vipTimePercentage = lenientReal(json, "vip_time_percentage");
    dashboard.vipEndDate = text(json, "vip_end_date");
    dashboard.registeredAt = text(json, "registered_at");
    dashboard.requestsCount = lenientInt(json, "requests_count");
    dashboard.listsCount = lenientInt(json, "lists_count");
    dashboard.commentsCount = lenientInt(json, "comments_count");
    dashboard.favoritesCount = lenientInt(json, "favorites_count");
    dashboard.watchingCount = lenientInt(json, "watching_count");
    dashboard.notWatchedCount = lenientInt(json, "not_watched_count");
    dashboard.watchedCount = lenientInt(json, "watched_count");
    dashboard.devicesCount = lenientInt(json, "devices_count");
    return dashboard;
}
