#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ProfilePlaybackSettings {
Q_NAMESPACE
QML_ELEMENT
// The playback preference a chip changes, in index order.
enum ProfilePlaybackSetting {
    videoSpeed,
    defaultPlaybackQuality,
    subtitleSize,
    subtitleFont,
    subtitleBgColor,
    subtitleTextColor,
    subtitleMargin,
};
Q_ENUM_NS(ProfilePlaybackSetting)
} // namespace ProfilePlaybackSettings

using ProfilePlaybackSetting = ProfilePlaybackSettings::ProfilePlaybackSetting;

struct ProfileLoadEvent
{ };
struct ProfileLogoutEvent
{ };
// A position in the loaded devices, or -1 for every device.
struct ProfileDeleteDeviceEvent
{
    int index = 0;
};
struct ProfileEditEvent
{
    QString firstName, lastName, nickname, email, city, phone, description;
};
struct ProfileUpdateAvatarEvent
{
    QString path;
};
// Held in memory only, never logged.
struct ProfileUpdatePasswordEvent
{
    QString currentPassword, newPassword, confirmPassword;
};
struct ProfileUpdatePlaybackSettingEvent
{
    ProfilePlaybackSetting setting = ProfilePlaybackSettings::videoSpeed;
    int value = 0;
};
struct ProfileUpdateDownloadDirectoryEvent
{
    QString path;
};
struct ProfileUpdateMaxConcurrentDownloadsEvent
{
    int value = 0;
};
struct ProfileTvRemoteLoginEvent
{
    QString code;
};
