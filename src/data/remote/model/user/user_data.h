/*
 * Plain value types for the answers about an account, each built from JSON by its own static
 * fromJson. Members carry defaults, so a default-constructed value is already well defined: empty
 * texts, zero numbers and no VIP details.
 */
#pragma once
#include "data/remote/model/app/vip_info.h"
#include "utils/json/json_rules.h"

#include <QString>
#include <optional>

// The signed-in account's profile.
struct UserData
{
    QString avatar;
    QString username;
    QString email;
    QString firstName;
    QString lastName;
    QString nickname;
    QString phone;
    QString city;
    QString description;
    // Empty until a value is assigned, so test it before dereferencing; reading an empty optional
    // with * or -> is undefined.
    std::optional<VipInfo> vipInfo;

    static UserData fromJson(const Json &json);
};

// The answer of every sign-in call.
struct AuthResponse
{
    QString apiKey;
    bool deviceLimit = false;

    static AuthResponse fromJson(const Json &json);
};

// The account's dashboard; every number is read leniently.
struct Dashboard
{
    QString specialDomain;
    QString avatar;
    qint64 vipTime = 0;
    double vipTimePercentage = 0.0;
    QString vipEndDate;
    QString registeredAt;
    qint64 requestsCount = 0;
    qint64 listsCount = 0;
    qint64 commentsCount = 0;
    qint64 favoritesCount = 0;
    qint64 watchingCount = 0;
    qint64 notWatchedCount = 0;
    qint64 watchedCount = 0;
    qint64 devicesCount = 0;

    static Dashboard fromJson(const Json &json);
};
