#pragma once
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/post_details.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The watch-status dialog's choices: the three statuses and, for a series being watched,
// a season and an episode (1-based) kept inside the title's boxes.
namespace WatchStatusChoice {
QStringList statusValues();
QString statusLabel(const QString &status);
// One of the three values, else "not_watched".
QString normalizeStatus(const QString &status);
int clampSeason(const QList<Season> &seasons, qint64 season);
int episodeCountForSeason(const QList<Season> &seasons, qint64 season);
int clampEpisode(const QList<Season> &seasons, qint64 season, qint64 episode);
bool needsSeasonEpisode(bool isSeries, const QList<Season> &seasons, const QString &status);
} // namespace WatchStatusChoice

// The same rules for the dialog, over the page's details.
class WatchStatusRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit WatchStatusRules(QObject *parent = nullptr) : QObject(parent) {}
    static WatchStatusRules *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QStringList statusValues() const { return WatchStatusChoice::statusValues(); }
    Q_INVOKABLE QString statusLabel(const QString &status) const { return WatchStatusChoice::statusLabel(status); }
    Q_INVOKABLE QString normalizeStatus(const QString &status) const { return WatchStatusChoice::normalizeStatus(status); }
    Q_INVOKABLE int seasonCount(const PostDetails &details) const;
    Q_INVOKABLE int clampSeason(const PostDetails &details, qint64 season) const;
    Q_INVOKABLE int episodeCount(const PostDetails &details, qint64 season) const;
    Q_INVOKABLE int clampEpisode(const PostDetails &details, qint64 season, qint64 episode) const;
    Q_INVOKABLE bool needsSeasonEpisode(const PostDetails &details, bool isSeries, const QString &status) const;
};
