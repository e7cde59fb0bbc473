/*
 * Builds the start-up answer out of nested parts and plain fields. StartupData::fromJson hands
 * each list element and nested object to the fromJson of its own type, so a stricter rule in
 * Genre, Post or VipInfo also makes start-up stricter. AppVersion and AboutUs can be written back
 * to JSON as well, with the keys they are read from.
 */
#include "data/remote/model/app/startup_data.h"

using namespace JsonRules;

AppVersion AppVersion::fromJson(const Json &json)
{
    AppVersion version;
    version.version = integer(json, "version");
    version.requiresVersion = integer(json, "requires_version");
    version.versionName = text(json, "version_name");
    version.description = text(json, "description");
    version.directDownloadLink = text(json, "direct_download_link");
    version.playstoreDownloadLink = text(json, "playstore_download_link");
    return version;
}

Json AppVersion::toJson() const
{
    return Json{{"version", version},
                {"requires_version", requiresVersion},
                {"version_name", versionName.toStdString()},
                {"description", description.toStdString()},
                {"direct_download_link", directDownloadLink.toStdString()},
                {"playstore_download_link", playstoreDownloadLink.toStdString()}};
}

AboutUs AboutUs::fromJson(const Json &json)
{
    // Designated initializers must follow the order in which the fields are declared, so
    // reordering the struct means reordering these lines.
    return AboutUs{
        .about = text(json, "about"),
        .instagramPage = text(json, "instagram_page"),
        .telegramChannel = text(json, "telegram_channel"),
    };
}

Json AboutUs::toJson() const
{
    return Json{{"about", about.toStdString()},
                {"instagram_page", instagramPage.toStdString()},
                {"telegram_channel", telegramChannel.toStdString()}};
}

StartupData StartupData::fromJson(const Json &json)
{
    StartupData data;
    data.genres = listOf(json, "genres", &Genre::fromJson);
    // When the key is absent the converter still runs, on an empty object, so the outcome depends
    // on how each field's reader treats a missing key.
    data.version = objectOrEmpty(json, "version", &AppVersion::fromJson);
    data.aboutUs = objectOrEmpty(json, "about_us", &AboutUs::fromJson);
    data.vipInfo = objectOrEmpty(json, "vip_info", &VipInfo::fromJson);
    data.promotions = listOf(json, "promotions", &Post::fromJson);
    data.supportLink = text(json, "support_link");
    data.isAuth = boolean(json, "is_auth");
    data.haveUnreadNotif = boolean(json, "have_unread_notif");
    // Checked only.
    text(json, "url_hash");
    // The result is dropped here as in the calls around it. A throw from one of them still fails
    // the whole start-up answer, so removing them would change which answers are accepted.
    optionalText(json, "new_token");
    text(json, "app_type");
    return data;
}
