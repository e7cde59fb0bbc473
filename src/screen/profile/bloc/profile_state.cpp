/*
 * Builds the states the bloc emits and converts their contents for QML. ofLoaded and of are the
 * two ways to make a state: the first carries page data, the second a kind and perhaps a message.
 * The dashboard and the lists are turned into variant maps and lists anew on each read.
 */
#include "screen/profile/bloc/profile_state.h"

QString ProfileLoaded::displayName() const
{
    // The outer trim removes the joining space when one part is missing: "A" and "" give "A",
    // while two blank names give an empty text and fall through to the nickname.
    const QString full = (firstName.trimmed() + QLatin1Char(' ') + lastName.trimmed()).trimmed();
    if (!full.isEmpty())
        return full;
    const QString nick = nickname.trimmed();
    if (!nick.isEmpty())
        return nick;
    return username;
}

QVariantMap ProfileState::dashboardMap() const
{
    // An empty map stands for no dashboard, so QML finds the fields undefined, not zero.
    if (!loaded.dashboard)
        return {};
    const Dashboard &d = *loaded.dashboard;
    return {{QStringLiteral("specialDomain"), d.specialDomain},
            {QStringLiteral("avatar"), d.avatar},
            {QStringLiteral("vipTime"), d.vipTime},
            {QStringLiteral("vipTimePercentage"), d.vipTimePercentage},
            {QStringLiteral("vipEndDate"), d.vipEndDate},
            {QStringLiteral("registeredAt"), d.registeredAt},
            {QStringLiteral("requestsCount"), d.requestsCount},
            {QStringLiteral("listsCount"), d.listsCount},
            {QStringLiteral("commentsCount"), d.commentsCount},
            {QStringLiteral("favoritesCount"), d.favoritesCount},
            {QStringLiteral("watchingCount"), d.watchingCount},
            {QStringLiteral("notWatchedCount"), d.notWatchedCount},
            {QStringLiteral("watchedCount"), d.watchedCount},
            {QStringLiteral("devicesCount"), d.devicesCount}};
}

QVariantList ProfileState::playStatusRows() const
{
    QVariantList rows;
    // Each entry is wrapped whole, in the order of the list, so a row's position is also the index
    // that deleteDevice expects when built this way for devices.
    for (const PlayStatus &status : loaded.playStatus)
        rows.append(QVariant::fromValue(status));
    return rows;
}

QVariantList ProfileState::deviceRows() const
{
    QVariantList rows;
    for (const Device &device : loaded.devices)
        rows.append(QVariant::fromValue(device));
    return rows;
}

ProfileState ProfileState::ofLoaded(ProfileLoaded loaded)
{
    ProfileState state;
    state.kind = ProfileKinds::Loaded;
    state.loaded = std::move(loaded);
    return state;
}

ProfileState ProfileState::of(ProfileKinds::Kind kind, QString message)
{
    // loaded keeps its defaults here, so data getters on such a state return placeholders, not the
    // page's last values.
    ProfileState state;
    state.kind = kind;
    state.message = std::move(message);
    return state;
}
