#pragma once
#include "data/remote/model/app/startup_data.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Where the update download stands; it only changes once the start-up has succeeded.
struct UpdateDownloadState
{
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(qint64 received MEMBER received)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(QString filePath MEMBER filePath)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(int percent READ percent)
    Q_PROPERTY(double barFraction READ barFraction)
    Q_PROPERTY(QString sizeText READ sizeText)
    Q_PROPERTY(bool showsProgress READ showsProgress)

public:
    enum Kind { UpdateDownloadIdle, UpdateDownloading, UpdateDownloadReady, UpdateDownloadError };
    Q_ENUM(Kind)

    Kind kind = UpdateDownloadIdle;
    qint64 received = 0;
    qint64 total = 0;
    QString filePath;
    QString message;

    bool operator==(const UpdateDownloadState &) const = default;

    static UpdateDownloadState downloading(qint64 received, qint64 total);
    static UpdateDownloadState ready(QString filePath, qint64 size);
    static UpdateDownloadState error(QString message);

    // What the progress dialog draws (Downloading and Ready); the alert shows otherwise.
    bool showsProgress() const { return kind == UpdateDownloading || kind == UpdateDownloadReady; }
    // received x 100 / total, 0..100; 0 without a total.
    int percent() const;
    // The filled part of the bar, 0..1, at least 0.02 once something arrived.
    double barFraction() const;
    // formatBytes(received) alone without a total, else "<percent>% (<received> از <total>)".
    QString sizeText() const;
};

struct SplashState
{
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind)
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
    enum Kind { SplashInitial, SplashLoading, SplashSuccess, SplashError };
    Q_ENUM(Kind)

    Kind kind = SplashInitial;
    AppVersion version;              // SplashSuccess only
    UpdateDownloadState updateState; // SplashSuccess only

    bool loading() const { return kind == SplashInitial || kind == SplashLoading; }
    bool isInitial() const { return kind == SplashInitial; }
    bool isSuccess() const { return kind == SplashSuccess; }
    bool isError() const { return kind == SplashError; }
    bool hasUpdate() const { return kind == SplashSuccess && version.hasUpdate; }
    bool forceUpdate() const { return kind == SplashSuccess && version.forceUpdate; }
    QString versionName() const { return version.versionName; }
    QString versionDescription() const { return version.description; }

    static SplashState initial() { return {}; }
    static SplashState loadingState() { return {SplashLoading, {}, {}}; }
    static SplashState success(AppVersion version) { return {SplashSuccess, std::move(version), {}}; }
    static SplashState error() { return {SplashError, {}, {}}; }
    // A new update state keeps the version.
    SplashState withUpdateState(UpdateDownloadState next) const
    {
        SplashState copy = *this;
        copy.updateState = std::move(next);
        return copy;
    }
};
