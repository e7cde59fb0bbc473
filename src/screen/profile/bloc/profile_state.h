/*
 * Defines the snapshot that the profile page reads. ProfileLoaded holds the data, and ProfileState
 * wraps it with a kind and a message and exposes each field to QML through a getter. The
 * properties have no change signals of their own: the bloc replaces the whole state, and its
 * stateChanged signal makes bindings read again. Fresh data counts as still loading until the load
 * fills it in.
 */
#pragma once
#include "data/remote/model/user/device.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/user/user_data.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The kinds of the profile page's state; QML reads them as ProfileKinds.Loaded.
namespace ProfileKinds {
// Gives the namespace a meta-object, which Q_ENUM_NS below needs to register the enum by name.
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loaded, Busy, Error, ActionSuccess, LogoutLoading, LogoutSuccess };
Q_ENUM_NS(Kind)
} // namespace ProfileKinds

// Everything the profile page shows.
struct ProfileLoaded
{
    // Empty until the dashboard request succeeds. It is kept apart from the loading flag because a
    // failed request leaves it empty with the flag still true.
    std::optional<Dashboard> dashboard;
    // The three loading flags start true and are cleared one by one, so each part of the page can
    // leave its placeholder without waiting for the rest.
    bool isDashboardLoading = true;
    QList<PlayStatus> playStatus;
    bool isPlayStatusLoading = true;
    QList<Device> devices;
    bool isDevicesLoading = true;
    // These numbers show only in states made without a load. baseProfile replaces all seven
    // playback values with the stored preferences before the first loaded state goes out.
    int videoSpeed = 1;
    int defaultPlaybackQuality = 3;
    int subtitleSize = 30;
    int subtitleFont = 1;
    int subtitleBgColor = 2;
    int subtitleTextColor = 0;
    int subtitleMargin = 69;
    QString downloadDirectory;
    // Also a starting value, replaced during the load by what the download engine reports.
    int maxConcurrentDownloads = 2;
    // Filled from the account values kept on the device, so they are present before the dashboard
    // answers. A successful edit updates all of them except username.
    QString username, email, phone, nickname, firstName, lastName, city, description;

    // First and last name, else the nickname, else the user name.
    QString displayName() const;
};

// One state of the profile page. No equality: every emission reaches the page.
struct ProfileState
{
    // A gadget is a value type: QML gets a copy of the state, and changing that copy does not
    // reach the bloc's m_loaded.
    Q_GADGET
    Q_PROPERTY(ProfileKinds::Kind kind MEMBER kind)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(bool hasDashboard READ hasDashboard)
    // The dashboard's fields by their C++ names; empty without one.
    Q_PROPERTY(QVariantMap dashboard READ dashboardMap)
    Q_PROPERTY(bool isDashboardLoading READ isDashboardLoading)
    Q_PROPERTY(QVariantList playStatus READ playStatusRows)
    Q_PROPERTY(bool isPlayStatusLoading READ isPlayStatusLoading)
    Q_PROPERTY(QVariantList devices READ deviceRows)
    Q_PROPERTY(bool isDevicesLoading READ isDevicesLoading)
    Q_PROPERTY(int videoSpeed READ videoSpeed)
    Q_PROPERTY(int defaultPlaybackQuality READ defaultPlaybackQuality)
    Q_PROPERTY(int subtitleSize READ subtitleSize)
    Q_PROPERTY(int subtitleFont READ subtitleFont)
    Q_PROPERTY(int subtitleBgColor READ subtitleBgColor)
    Q_PROPERTY(int subtitleTextColor READ subtitleTextColor)
    Q_PROPERTY(int subtitleMargin READ subtitleMargin)
    Q_PROPERTY(QString downloadDirectory READ downloadDirectory)
    Q_PROPERTY(int maxConcurrentDownloads READ maxConcurrentDownloads)
    Q_PROPERTY(QString username READ username)
    Q_PROPERTY(QString email READ email)
    Q_PROPERTY(QString phone READ phone)
    Q_PROPERTY(QString nickname READ nickname)
    Q_PROPERTY(QString firstName READ firstName)
    Q_PROPERTY(QString lastName READ lastName)
    Q_PROPERTY(QString city READ city)
    Q_PROPERTY(QString description READ description)
    Q_PROPERTY(QString displayName READ displayName)

public:
    // A default-made state is Initial, in which the bloc's actions are refused until a load has
    // emitted its first loaded state.
    ProfileKinds::Kind kind = ProfileKinds::Initial;
    QString message; // Error, ActionSuccess
    // In the other kinds this holds defaults, so the page should not take its values from a Busy
    // or message state.
    ProfileLoaded loaded; // Loaded

    // The bloc tests this before it starts an action and before it emits data that arrived late,
    // so only the exact kind Loaded counts, not a state that merely follows one.
    bool isLoaded() const { return kind == ProfileKinds::Loaded; }
    // False both while the dashboard is loading and after its request failed.
    bool hasDashboard() const { return loaded.dashboard.has_value(); }
    QVariantMap dashboardMap() const;
    bool isDashboardLoading() const { return loaded.isDashboardLoading; }
    // Builds a new list on every read, so a binding that reads it repeatedly pays for the
    // conversion each time.
    QVariantList playStatusRows() const;
    bool isPlayStatusLoading() const { return loaded.isPlayStatusLoading; }
    QVariantList deviceRows() const;
    bool isDevicesLoading() const { return loaded.isDevicesLoading; }
    int videoSpeed() const { return loaded.videoSpeed; }
    int defaultPlaybackQuality() const { return loaded.defaultPlaybackQuality; }
    int subtitleSize() const { return loaded.subtitleSize; }
    int subtitleFont() const { return loaded.subtitleFont; }
    int subtitleBgColor() const { return loaded.subtitleBgColor; }
    int subtitleTextColor() const { return loaded.subtitleTextColor; }
    int subtitleMargin() const { return loaded.subtitleMargin; }
    QString downloadDirectory() const { return loaded.downloadDirectory; }
    int maxConcurrentDownloads() const { return loaded.maxConcurrentDownloads; }
    QString username() const { return loaded.username; }
    QString email() const { return loaded.email; }
    QString phone() const { return loaded.phone; }
    QString nickname() const { return loaded.nickname; }
    QString firstName() const { return loaded.firstName; }
    QString lastName() const { return loaded.lastName; }
    QString city() const { return loaded.city; }
    QString description() const { return loaded.description; }
    // Worked out on each read, so it follows an edited name or nickname without a stored copy to
    // keep in step.
    QString displayName() const { return loaded.displayName(); }

    // Relies on the member defaults: kind Initial, no message, and every loading flag true.
    static ProfileState initial() { return {}; }
    static ProfileState ofLoaded(ProfileLoaded loaded);
    static ProfileState of(ProfileKinds::Kind kind, QString message = QString());
};
