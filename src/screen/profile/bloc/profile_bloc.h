#pragma once
#include "core/bloc.h"
#include "screen/profile/bloc/profile_event.h"
#include "screen/profile/bloc/profile_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <functional>

class UserRepository;
class AppRepository;
class DownloadRepository;

// What the profile controller asks of the account, the preferences and the download engine.
// The registry binds them to the repositories.
struct ProfileCalls
{
    // The account on the service.
    std::function<QCoro::Task<DataState<Dashboard>>()> getDashboard;
    std::function<QCoro::Task<DataState<QList<PlayStatus>>>()> getPlayStatus;
    std::function<QCoro::Task<DataState<QList<Device>>>()> getDevices;
    std::function<QCoro::Task<DataState<NoData>>(qint64 index)> deleteDevice;
    std::function<QCoro::Task<DataState<NoData>>(QString firstName, QString lastName, QString nickname, QString email,
                                                 QString city, QString phone, QString description)>
        editProfile;
    std::function<QCoro::Task<DataState<QString>>(QString path)> updateAvatar;
    std::function<QCoro::Task<DataState<NoData>>(QString current, QString password, QString repeat)> updatePassword;
    std::function<QCoro::Task<DataState<AuthResponse>>(QString code)> tvRemoteLogin;
    std::function<QCoro::Task<>()> logout;
    // The account values kept on the device.
    std::function<ProfileLoaded(ProfileLoaded)> withAccountValues;
    std::function<QString()> getAvatar;
    // The playback preferences: read all, write one.
    std::function<QCoro::Task<ProfileLoaded>(ProfileLoaded)> withPlaybackPrefs;
    std::function<QCoro::Task<>(ProfilePlaybackSetting setting, int value)> setPlaybackPref;
    // The download engine.
    std::function<QCoro::Task<DataState<QString>>()> getDownloadsDirectoryPath;
    std::function<QCoro::Task<DataState<NoData>>(QString path)> setDownloadsDirectory;
    std::function<QCoro::Task<DataState<NoData>>(int limit)> setMaxConcurrentDownloads;
    std::function<int()> maxConcurrentDownloads;

    static ProfileCalls over(UserRepository *user, AppRepository *app, DownloadRepository *downloads);
};

// The profile page's data and every action of its tabs. Actions start only from a loaded
// state; loading and signing out run from any state.
class ProfileBloc : public Bloc<ProfileState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(ProfileState state READ state NOTIFY stateChanged)

public:
    explicit ProfileBloc(ProfileCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void load() { add(ProfileLoadEvent{}); }
    Q_INVOKABLE void logout() { add(ProfileLogoutEvent{}); }
    Q_INVOKABLE void deleteDevice(int index) { add(ProfileDeleteDeviceEvent{index}); }
    Q_INVOKABLE void edit(const QString &firstName, const QString &lastName, const QString &nickname,
                          const QString &email, const QString &city, const QString &phone, const QString &description)
    {
        add(ProfileEditEvent{firstName, lastName, nickname, email, city, phone, description});
    }
    Q_INVOKABLE void updateAvatar(const QString &path) { add(ProfileUpdateAvatarEvent{path}); }
    Q_INVOKABLE void updatePassword(const QString &current, const QString &password, const QString &repeat)
    {
        add(ProfileUpdatePasswordEvent{current, password, repeat});
    }
    Q_INVOKABLE void updatePlaybackSetting(int setting, int value);
    Q_INVOKABLE void updateDownloadDirectory(const QString &path) { add(ProfileUpdateDownloadDirectoryEvent{path}); }
    Q_INVOKABLE void updateMaxConcurrentDownloads(int value) { add(ProfileUpdateMaxConcurrentDownloadsEvent{value}); }
    Q_INVOKABLE void tvRemoteLogin(const QString &code) { add(ProfileTvRemoteLoginEvent{code}); }

private:
    QCoro::Task<> onProfileLoad(ProfileLoadEvent);
    QCoro::Task<> onProfileLogout(ProfileLogoutEvent);
    QCoro::Task<> onProfileDeleteDevice(ProfileDeleteDeviceEvent event);
    QCoro::Task<> onProfileEdit(ProfileEditEvent event);
    QCoro::Task<> onProfileUpdateAvatar(ProfileUpdateAvatarEvent event);
    QCoro::Task<> onProfileUpdatePassword(ProfileUpdatePasswordEvent event);
    QCoro::Task<> onProfileUpdatePlaybackSetting(ProfileUpdatePlaybackSettingEvent event);
    QCoro::Task<> onProfileUpdateDownloadDirectory(ProfileUpdateDownloadDirectoryEvent event);
    QCoro::Task<> onProfileUpdateMaxConcurrentDownloads(ProfileUpdateMaxConcurrentDownloadsEvent event);
    QCoro::Task<> onProfileTvRemoteLogin(ProfileTvRemoteLoginEvent event);

    QCoro::Task<ProfileLoaded> baseProfile();
    // The loaded state again, from the latest data.
    void emitLoaded();
    // The load's later steps land in the latest data; the page sees them now when nothing
    // else is under way, else with the action's own loaded state.
    void applyLoaded();
    void emitMessageThenLoaded(ProfileKinds::Kind kind, QString message);

    ProfileCalls m_calls;
    // The latest page data: every loaded state is made from it.
    ProfileLoaded m_loaded;
    // Grows with each load; a load overtaken by a newer one stops.
    quint64 m_loadGeneration = 0;
};
