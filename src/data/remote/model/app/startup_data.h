#pragma once
#include "data/remote/model/app/vip_info.h"
#include "data/remote/model/videos/genre.h"
#include "data/remote/model/videos/post.h"
#include "utils/json/json_rules.h"

#include <QList>
#include <QString>

// The newest and the oldest allowed build of the program.
struct AppVersion
{
    qint64 version = 0; // the newest build number
    qint64 requiresVersion = 0; // the oldest build number still allowed
    QString versionName;
    QString description;
    QString directDownloadLink;
    QString playstoreDownloadLink;
    // Set by the start-up call after conversion, from the installed build number.
    bool hasUpdate = false;
    bool forceUpdate = false;

    static AppVersion fromJson(const Json &json);
    // The stored fields, without the two update flags.
    Json toJson() const;
};

struct AboutUs
{
    QString about;
    QString instagramPage;
    QString telegramChannel;

    static AboutUs fromJson(const Json &json);
    Json toJson() const;
};

// The answer of the start-up call.
struct StartupData
{
    QList<Genre> genres;
    AppVersion version;
    AboutUs aboutUs;
    VipInfo vipInfo;
    QList<Post> promotions;
    QString supportLink;
    bool isAuth = false;
    bool haveUnreadNotif = false;

    static StartupData fromJson(const Json &json);
};
