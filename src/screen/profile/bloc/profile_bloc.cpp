/*
 * Runs the profile page: each event handler awaits calls from ProfileCalls, updates m_loaded and
 * emits a state for the page. A load emits the local settings first, then adds the dashboard, play
 * status and devices one after another as they arrive. Handlers can overlap at any co_await, so
 * m_loaded is the shared copy they all write to, and a handler checks after each wait that the
 * bloc still exists before touching it. Messages and busy states carry no page data, so a loaded
 * state has to follow them when the page is to continue.
 */
#include "screen/profile/bloc/profile_bloc.h"

#include "config/generic_error.h"
#include "repository/app_repository.h"
#include "repository/downloads/download_repository.h"
#include "repository/user_repository.h"

namespace {
// Compared with the whole error message in onProfileTvRemoteLogin, where it selects a readable
// text in place of the raw word.
const QString kDeviceLimit = QStringLiteral("device_limit");

// Coroutines of their own, not coroutine lambdas: a lambda's captures live in the function
// object, which may be gone (the bloc closed) before the call resumes.
QCoro::Task<ProfileLoaded> readPlaybackPrefs(AppRepository *app, ProfileLoaded loaded)
{
    // The parameter is taken by value and so lives in the coroutine's own frame, which keeps it
    // valid across all these waits. The reads run one after another, and fields not assigned here
    // pass through unchanged.
    loaded.videoSpeed = co_await app->getVideoSpeed();
    loaded.subtitleSize = co_await app->getSubSize();
    loaded.subtitleFont = co_await app->getSubFont();
    loaded.subtitleBgColor = co_await app->getSubBgColor();
    loaded.subtitleTextColor = co_await app->getSubTextColor();
    loaded.subtitleMargin = co_await app->getSubMargin();
    loaded.defaultPlaybackQuality = co_await app->getDefaultPlaybackQuality();
    co_return loaded;
}

QCoro::Task<> writePlaybackPref(AppRepository *app, ProfilePlaybackSetting setting, int value)
{
    // There is no default case: a value outside the enum writes nothing. updatePlaybackSetting
    // drops such numbers before they become events. A new setting needs a case here, one in
    // onProfileUpdatePlaybackSetting and a read in readPlaybackPrefs.
    switch (setting) {
        case ProfilePlaybackSettings::videoSpeed:
            co_await app->setVideoSpeed(value);
            break;
        case ProfilePlaybackSettings::defaultPlaybackQuality:
            co_await app->setDefaultPlaybackQuality(value);
            break;
        case ProfilePlaybackSettings::subtitleSize:
            co_await app->setSubSize(value);
            break;
        case ProfilePlaybackSettings::subtitleFont:
            co_await app->setSubFont(value);
            break;
        case ProfilePlaybackSettings::subtitleBgColor:
            co_await app->setSubBgColor(value);
            break;
        case ProfilePlaybackSettings::subtitleTextColor:
            co_await app->setSubTextColor(value);
            break;
        case ProfilePlaybackSettings::subtitleMargin:
            co_await app->setSubMargin(value);
            break;
    }
}
} // namespace

// Binds every call to a repository through lambdas that capture raw pointers. The result owns none
// of them, so the three repositories must outlive every copy of it and every bloc built on it.
ProfileCalls ProfileCalls::over(UserRepository *user, AppRepository *app, DownloadRepository *downloads)
{
    ProfileCalls c;
    c.getDashboard = [user] { return user->getDashboard(); };
    c.getPlayStatus = [user] { return user->getPlayStatus(); };
    c.getDevices = [user] { return user->getDevices(); };
    c.deleteDevice = [user](qint64 index) { return user->deleteDevice(index); };
    c.editProfile = [user](QString firstName, QString lastName, QString nickname, QString email, QString city,
                           QString phone, QString description) {
        return user->editProfile(std::move(firstName), std::move(lastName), std::move(nickname), std::move(email),
                                 std::move(city), std::move(phone), std::move(description));
    };
    c.updateAvatar = [user](QString path) { return user->updateAvatar(std::move(path)); };
    c.updatePassword = [user](QString current, QString password, QString repeat) {
        return user->updatePassword(std::move(current), std::move(password), std::move(repeat));
    };
    c.tvRemoteLogin = [user](QString code) { return user->tvRemoteLogin(std::move(code)); };
    c.logout = [user] { return user->logout(); };
    // Takes the half-filled data, overwrites the account fields and hands it back, so what
    // baseProfile gathered earlier survives. It runs without waiting.
    c.withAccountValues = [user](ProfileLoaded loaded) {
        loaded.username = user->getUsername();
        loaded.email = user->getEmail();
        loaded.phone = user->getPhone();
        loaded.nickname = user->getNickname();
        loaded.firstName = user->getFirstName();
        loaded.lastName = user->getLastName();
        loaded.city = user->getCity();
        loaded.description = user->getDescription();
        return loaded;
    };
    c.getAvatar = [user] { return user->getAvatar(); };
    c.withPlaybackPrefs = [app](ProfileLoaded loaded) { return readPlaybackPrefs(app, std::move(loaded)); };
    c.setPlaybackPref = [app](ProfilePlaybackSetting setting, int value) {
        return writePlaybackPref(app, setting, value);
    };
    c.getDownloadsDirectoryPath = [downloads] { return downloads->getDownloadsDirectoryPath(); };
    c.setDownloadsDirectory = [downloads](QString path) { return downloads->setDownloadsDirectory(std::move(path)); };
    c.setMaxConcurrentDownloads = [downloads](int limit) { return downloads->setMaxConcurrentDownloads(limit); };
    c.maxConcurrentDownloads = [downloads] { return downloads->maxConcurrentDownloads(); };
    return c;
}

ProfileBloc::ProfileBloc(ProfileCalls calls, QObject *parent)
    : Bloc(ProfileState::initial(), parent), m_calls(std::move(calls))
{
    on(&ProfileBloc::onProfileLoad);
    on(&ProfileBloc::onProfileLogout);
    on(&ProfileBloc::onProfileDeleteDevice);
    on(&ProfileBloc::onProfileEdit);
    on(&ProfileBloc::onProfileUpdateAvatar);
    on(&ProfileBloc::onProfileUpdatePassword);
    on(&ProfileBloc::onProfileUpdatePlaybackSetting);
    on(&ProfileBloc::onProfileUpdateDownloadDirectory);
    on(&ProfileBloc::onProfileUpdateMaxConcurrentDownloads);
    on(&ProfileBloc::onProfileTvRemoteLogin);
}

void ProfileBloc::updatePlaybackSetting(int setting, int value)
{
    // QML passes a plain int, so the range is checked before the cast. The check relies on
    // videoSpeed being the first enumerator and subtitleMargin the last: 0 to 6 pass, -1 and 7 are
    // dropped. An enumerator added after subtitleMargin would be refused until this bound moves.
    if (setting < ProfilePlaybackSettings::videoSpeed || setting > ProfilePlaybackSettings::subtitleMargin)
        return;
    add(ProfileUpdatePlaybackSettingEvent{ProfilePlaybackSetting(setting), value});
}

void ProfileBloc::emitLoaded() { emitState(ProfileState::ofLoaded(m_loaded)); }

void ProfileBloc::applyLoaded()
{
    // While an action is Busy the new data only rests in m_loaded, and the action's closing
    // emitLoaded shows it. Emitting here regardless would end the busy display early, or pull the
    // page back from a sign-out.
    if (state().isLoaded())
        emitLoaded();
}

void ProfileBloc::emitMessageThenLoaded(ProfileKinds::Kind kind, QString message)
{
    // The message state holds default page data, so the loaded state must follow at once to bring
    // the real data back. It also reopens the isLoaded check that the actions start with. The
    // order matters: reversed, the page would end on the message.
    emitState(ProfileState::of(kind, std::move(message)));
    emitLoaded();
}

QCoro::Task<ProfileLoaded> ProfileBloc::baseProfile()
{
    // The guard is taken before the first wait, since after it the bloc may be gone and the guard
    // is what tells. When it is, the half-filled data is returned and the caller has to make its
    // own check before using it.
    const BlocGuard alive = guard();
    // Starting from a fresh ProfileLoaded puts the dashboard and both lists back to their loading
    // placeholders on every load.
    QCoro::Task<ProfileLoaded> reading = m_calls.withPlaybackPrefs(ProfileLoaded{});
    ProfileLoaded base = co_await std::move(reading);
    if (!alive)
        co_return base;
    const DataState<QString> folder = co_await m_calls.getDownloadsDirectoryPath();
    if (!alive)
        co_return base;
    // Without a folder in the answer the path is empty and the load carries on.
    base.downloadDirectory = folder.data().value_or(QString());
    base.maxConcurrentDownloads = m_calls.maxConcurrentDownloads();
    co_return m_calls.withAccountValues(std::move(base));
}

QCoro::Task<> ProfileBloc::onProfileLoad(ProfileLoadEvent)
{
    // The number is taken before any wait. If a first load holds 1 and a second raises the member
    // to 2, the first finds 1 != 2 when it resumes and stops before it can overwrite newer data.
    const quint64 generation = ++m_loadGeneration;
    const BlocGuard alive = guard();
    ProfileLoaded base = co_await baseProfile();
    // The order of the two tests matters: m_loadGeneration belongs to the bloc, so it may be read
    // only once alive has confirmed that the bloc exists.
    if (!alive || generation != m_loadGeneration)
        co_return;
    m_loaded = std::move(base);
    // Emitted directly, not through applyLoaded, which would stay silent because the page is not
    // in a loaded state on its first load.
    emitLoaded();

    const DataState<Dashboard> dashboard = co_await m_calls.getDashboard();
    if (!alive || generation != m_loadGeneration)
        co_return;
    if (dashboard.isError()) {
        // The local settings still work: the loaded state follows the message, and the
        // lists still load; the dashboard's placeholders stay.
        emitMessageThenLoaded(ProfileKinds::Error, dashboard.message());
    } else {
        // A success without a dashboard shows an empty one rather than placeholders forever.
        m_loaded.dashboard = dashboard.data().value_or(Dashboard{});
        m_loaded.isDashboardLoading = false;
        applyLoaded();
    }

    const DataState<QList<PlayStatus>> playStatus = co_await m_calls.getPlayStatus();
    if (!alive || generation != m_loadGeneration)
        co_return;
    // On failure the list stays empty, as baseProfile left it, and no message is shown. The
    // loading flag is cleared either way, so the page stops waiting.
    if (playStatus.isSuccess())
        m_loaded.playStatus = playStatus.data().value_or(QList<PlayStatus>());
    m_loaded.isPlayStatusLoading = false;
    applyLoaded();

    const DataState<QList<Device>> devices = co_await m_calls.getDevices();
    if (!alive || generation != m_loadGeneration)
        co_return;
    // Handled like the play status. The devices are requested last, so a slow earlier answer
    // delays them too.
    if (devices.isSuccess())
        m_loaded.devices = devices.data().value_or(QList<Device>());
    m_loaded.isDevicesLoading = false;
    applyLoaded();
}

QCoro::Task<> ProfileBloc::onProfileLogout(ProfileLogoutEvent)
{
    const BlocGuard alive = guard();
    emitState(ProfileState::of(ProfileKinds::LogoutLoading));
    // logout returns no DataState, so a failure can only arrive as an exception. It is caught here
    // and turned into the generic error text.
    try {
        co_await m_calls.logout();
    } catch (...) {
        if (alive)
            emitState(ProfileState::of(ProfileKinds::Error, genericErrorText()));
        co_return;
    }
    if (alive)
        emitState(ProfileState::of(ProfileKinds::LogoutSuccess));
}

QCoro::Task<> ProfileBloc::onProfileDeleteDevice(ProfileDeleteDeviceEvent event)
{
    // Busy is not a loaded state, so an action whose handler starts while another one is Busy
    // returns at this check. The same check opens the other actions below.
    if (!state().isLoaded())
        co_return;
    const BlocGuard alive = guard();
    emitState(ProfileState::of(ProfileKinds::Busy));
    const DataState<NoData> answer = co_await m_calls.deleteDevice(event.index);
    if (!alive)
        co_return;
    // m_loaded has not been touched yet, so the page gets its earlier device list back along with
    // the message.
    if (answer.isError()) {
        emitMessageThenLoaded(ProfileKinds::Error, answer.message());
        co_return;
    }
    // Removing every device includes the one in use, so this ends as a sign-out and no loaded
    // state follows.
    if (event.index == -1) {
        emitState(ProfileState::of(ProfileKinds::LogoutSuccess));
        co_return;
    }
    // The position may have gone stale while the call ran.
    if (event.index >= 0 && event.index < m_loaded.devices.size())
        m_loaded.devices.removeAt(event.index);
    emitMessageThenLoaded(ProfileKinds::ActionSuccess, QStringLiteral("دستگاه با موفقیت حذف شد"));
}

QCoro::Task<> ProfileBloc::onProfileEdit(ProfileEditEvent event)
{
    if (!state().isLoaded())
        co_return;
    const BlocGuard alive = guard();
    emitState(ProfileState::of(ProfileKinds::Busy));
    // The fields are passed as copies, not moved, because the same event values are written to
    // m_loaded once the call succeeds.
    QCoro::Task<DataState<NoData>> saving = m_calls.editProfile(
        event.firstName, event.lastName, event.nickname, event.email, event.city, event.phone, event.description);
    const DataState<NoData> answer = co_await std::move(saving);
    if (!alive)
        co_return;
    if (answer.isError()) {
        emitMessageThenLoaded(ProfileKinds::Error, answer.message());
        co_return;
    }
    // Reached only after a successful save, so a refused edit leaves the old values on the page.
    // The texts are stored as typed; displayName trims them when it reads them.
    m_loaded.firstName = event.firstName;
    m_loaded.lastName = event.lastName;
    m_loaded.nickname = event.nickname;
    m_loaded.email = event.email;
    m_loaded.city = event.city;
    m_loaded.phone = event.phone;
    m_loaded.description = event.description;
    emitMessageThenLoaded(ProfileKinds::ActionSuccess, QStringLiteral("اطلاعات پروفایل ذخیره شد"));
}

QCoro::Task<> ProfileBloc::onProfileUpdateAvatar(ProfileUpdateAvatarEvent event)
{
    if (!state().isLoaded())
        co_return;
    const BlocGuard alive = guard();
    emitState(ProfileState::of(ProfileKinds::Busy));
    QCoro::Task<DataState<QString>> uploading = m_calls.updateAvatar(event.path);
    const DataState<QString> answer = co_await std::move(uploading);
    if (!alive)
        co_return;
    if (answer.isError()) {
        emitMessageThenLoaded(ProfileKinds::Error, answer.message());
        co_return;
    }
    // The answer is used only for success or failure; the picture is read back from the stored
    // account values. It lives inside the dashboard, so without one there is nothing to update,
    // and an empty stored value keeps the current picture.
    const QString stored = m_calls.getAvatar();
    if (m_loaded.dashboard && !stored.isEmpty())
        m_loaded.dashboard->avatar = stored;
    emitMessageThenLoaded(ProfileKinds::ActionSuccess, QStringLiteral("تصویر پروفایل به\u200cروزرسانی شد"));
}

QCoro::Task<> ProfileBloc::onProfileUpdatePassword(ProfileUpdatePasswordEvent event)
{
    if (!state().isLoaded())
        co_return;
    // A mismatch is settled before Busy and before any request. The passwords stay in the event
    // and the call's arguments; m_loaded has no field for them.
    if (event.newPassword != event.confirmPassword) {
        emitMessageThenLoaded(ProfileKinds::Error, QStringLiteral("رمز عبور جدید و تکرار آن یکسان نیست"));
        co_return;
    }
    const BlocGuard alive = guard();
    emitState(ProfileState::of(ProfileKinds::Busy));
    QCoro::Task<DataState<NoData>> changing =
        m_calls.updatePassword(event.currentPassword, event.newPassword, event.confirmPassword);
    const DataState<NoData> answer = co_await std::move(changing);
    if (!alive)
        co_return;
    if (answer.isError())
        emitMessageThenLoaded(ProfileKinds::Error, answer.message());
    else
        emitMessageThenLoaded(ProfileKinds::ActionSuccess, QStringLiteral("رمز عبور با موفقیت به\u200cروزرسانی شد"));
}

QCoro::Task<> ProfileBloc::onProfileUpdatePlaybackSetting(ProfileUpdatePlaybackSettingEvent event)
{
    if (!state().isLoaded())
        co_return;
    const BlocGuard alive = guard();
    // No Busy is emitted, so the page stays usable during the write. The new value enters m_loaded
    // only after the write returns, which keeps the page from showing a setting that is not stored
    // yet.
    co_await m_calls.setPlaybackPref(event.setting, event.value);
    if (!alive)
        co_return;
    switch (event.setting) {
        case ProfilePlaybackSettings::videoSpeed:
            m_loaded.videoSpeed = event.value;
            break;
        case ProfilePlaybackSettings::defaultPlaybackQuality:
            m_loaded.defaultPlaybackQuality = event.value;
            break;
        case ProfilePlaybackSettings::subtitleSize:
            m_loaded.subtitleSize = event.value;
            break;
        case ProfilePlaybackSettings::subtitleFont:
            m_loaded.subtitleFont = event.value;
            break;
        case ProfilePlaybackSettings::subtitleBgColor:
            m_loaded.subtitleBgColor = event.value;
            break;
        case ProfilePlaybackSettings::subtitleTextColor:
            m_loaded.subtitleTextColor = event.value;
            break;
        case ProfilePlaybackSettings::subtitleMargin:
            m_loaded.subtitleMargin = event.value;
            break;
    }
    // Another action may have gone Busy during the write, so applyLoaded is used: the value then
    // appears with that action's own loaded state.
    applyLoaded();
}

QCoro::Task<> ProfileBloc::onProfileUpdateDownloadDirectory(ProfileUpdateDownloadDirectoryEvent event)
{
    if (!state().isLoaded())
        co_return;
    const QString invalid = QStringLiteral("مسیر ذخیره\u200cسازی معتبر نیست");
    // The trimmed path is both the one sent and the fallback shown later. A path of spaces only
    // counts as empty and makes no call.
    const QString path = event.path.trimmed();
    if (path.isEmpty()) {
        emitMessageThenLoaded(ProfileKinds::Error, invalid);
        co_return;
    }
    const BlocGuard alive = guard();
    // A folder that cannot be made is reported, not passed over in silence.
    QCoro::Task<DataState<NoData>> setting = m_calls.setDownloadsDirectory(path);
    const DataState<NoData> set = co_await std::move(setting);
    if (!alive)
        co_return;
    // The page gets the same fixed text as for an empty path, not the message of the failed call.
    if (set.isError()) {
        emitMessageThenLoaded(ProfileKinds::Error, invalid);
        co_return;
    }
    const DataState<QString> now = co_await m_calls.getDownloadsDirectoryPath();
    if (!alive)
        co_return;
    // The folder read back from the download engine wins over the typed one, which is used only
    // when that read brings no data.
    m_loaded.downloadDirectory = now.data().value_or(path);
    emitMessageThenLoaded(ProfileKinds::ActionSuccess,
                          QStringLiteral("مسیر ذخیره\u200cسازی دانلودها به\u200cروزرسانی شد"));
}

QCoro::Task<> ProfileBloc::onProfileUpdateMaxConcurrentDownloads(ProfileUpdateMaxConcurrentDownloadsEvent event)
{
    if (!state().isLoaded())
        co_return;
    const BlocGuard alive = guard();
    co_await m_calls.setMaxConcurrentDownloads(event.value);
    if (!alive)
        co_return;
    // The limit is read back instead of copied from event.value, so the page shows the number
    // actually in force if the two differ.
    m_loaded.maxConcurrentDownloads = m_calls.maxConcurrentDownloads();
    applyLoaded();
}

QCoro::Task<> ProfileBloc::onProfileTvRemoteLogin(ProfileTvRemoteLoginEvent event)
{
    if (!state().isLoaded())
        co_return;
    // Spaces around a typed or pasted code are removed before the empty check and before sending.
    const QString code = event.code.trimmed();
    if (code.isEmpty()) {
        emitMessageThenLoaded(ProfileKinds::Error, QStringLiteral("لطفا کد ورود تلویزیون را وارد کنید"));
        co_return;
    }
    const BlocGuard alive = guard();
    emitState(ProfileState::of(ProfileKinds::Busy));
    QCoro::Task<DataState<AuthResponse>> authorising = m_calls.tvRemoteLogin(code);
    const DataState<AuthResponse> answer = co_await std::move(authorising);
    if (!alive)
        co_return;
    // This case must come before the general error branch, which would otherwise show the bare
    // device_limit word to the user.
    if (answer.isError() && answer.message() == kDeviceLimit)
        emitMessageThenLoaded(
            ProfileKinds::Error,
            QStringLiteral("حداکثر تعداد دستگاه\u200cهای مجاز پر شده است. یکی از دستگاه\u200cها را حذف کنید."));
    else if (answer.isError())
        emitMessageThenLoaded(ProfileKinds::Error, answer.message());
    else
        emitMessageThenLoaded(ProfileKinds::ActionSuccess, QStringLiteral("ورود تلویزیون با موفقیت انجام شد"));
}
