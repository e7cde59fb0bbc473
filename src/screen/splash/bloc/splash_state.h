#pragma once
#include "data/remote/model/app/startup_data.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The kinds of the update download; QML reads them as UpdateDownloadKinds.Ready.
namespace UpdateDownloadKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Idle, Downloading, Ready, Error };
Q_ENUM_NS(Kind)
} // namespace UpdateDownloadKinds

// Where the update download stands; it only changes once the start-up has succeeded.
struct UpdateDownloadState
{
    Q_GADGET
    Q_PROPERTY(UpdateDownloadKinds::Kind kind MEMBER kind)
    Q_PROPERTY(qint64 received MEMBER received)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(QString filePath MEMBER filePath)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(int percent READ percent)
    Q_PROPERTY(double barFraction READ barFraction)
    Q_PROPERTY(QString sizeText READ sizeText)
    Q_PROPERTY(bool showsProgress READ showsProgress)

public:
    using Kind = UpdateDownloadKinds::Kind;

    Kind kind = UpdateDownloadKinds::Idle;
    qint64 received = 0;
    qint64 total = 0;
    QString filePath;
    QString message;

    bool operator==(const UpdateDownloadState &) const = default;

    static UpdateDownloadState downloading(qint64 received, qint64 total);
    static UpdateDownloadState ready(QString filePath, qint64 size);
    static UpdateDownloadState error(QString message);

    // What the progress dialog draws (Downloading and Ready); the alert shows otherwise.
    bool showsProgress() const
    {
        return kind == UpdateDownloadKinds::Downloading || kind == UpdateDownloadKinds::Ready;
    }
    // received x 100 / total, 0..100; 0 without a total.
    int percent() const;
    // The filled part of the bar, 0..1, at least 0.02 once something arrived.
    double barFraction() const;
    // formatBytes(received) alone without a total, else "<percent>% (<received> از <total>)".
    QString sizeText() const;
};

// The kinds of the start-up page's state; QML reads them as SplashKinds.Success.
namespace SplashKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, Success, Error };
Q_ENUM_NS(Kind)
} // namespace SplashKinds

struct SplashState
{
    Q_GADGET
    Q_PROPERTY(SplashKinds::Kind kind MEMBER kind)
    Q_PROPERTY(bool loading READ loading)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isSuccess READ isSuccess)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(bool hasUpdate READ hasUpdate)
    Q_PROPERTY(bool forceUpdate READ forceUpdate)
    Q_PROPERTY(QString versionName READ versionName)
    Q_PROPERTY(QString versionDescription READ versionDescription)
    Q_PROPERTY(UpdateDownloadState updateState MEMBER updateState)

public:
    using Kind = SplashKinds::Kind;

    Kind kind = SplashKinds::Initial;
    AppVersion version; // Success only
    UpdateDownloadState updateState; // Success only

    bool loading() const { return kind == SplashKinds::Initial || kind == SplashKinds::Loading; }
    bool isInitial() const { return kind == SplashKinds::Initial; }
    bool isSuccess() const { return kind == SplashKinds::Success; }
    bool isError() const { return kind == SplashKinds::Error; }
    bool hasUpdate() const { return kind == SplashKinds::Success && version.hasUpdate; }
    bool forceUpdate() const { return kind == SplashKinds::Success && version.forceUpdate; }
    QString versionName() const { return version.versionName; }
    QString versionDescription() const { return version.description; }

    static SplashState initial() { return {}; }
    static SplashState loadingState() { return {SplashKinds::Loading, {}, {}}; }
    static SplashState success(AppVersion version) { return {SplashKinds::Success, std::move(version), {}}; }
    static SplashState error() { return {SplashKinds::Error, {}, {}}; }
    // A new update state keeps the version.
    SplashState withUpdateState(UpdateDownloadState next) const
    {
        SplashState copy = *this;
        copy.updateState = std::move(next);
        return copy;
    }
};
