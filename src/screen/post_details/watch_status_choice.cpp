/*
 * Turns a chosen status, season and episode into values that fit the title at hand. The free
 * functions hold the rules and work on a plain season list. The WatchStatusRules methods unwrap
 * that list from the page's details through seasonsOf and pass it on, so both routes give the same
 * answers. Episode limits build on season limits: an episode is clamped against the season that
 * clampSeason would pick.
 */
#include "screen/post_details/watch_status_choice.h"

#include <algorithm>

namespace WatchStatusChoice {

QStringList statusValues()
{
    return {QStringLiteral("not_watched"), QStringLiteral("watching"), QStringLiteral("watched")};
}

QString statusLabel(const QString &status)
{
    if (status == QLatin1String("watching"))
        return QStringLiteral("دارم می‌بینم");
    if (status == QLatin1String("watched"))
        return QStringLiteral("دیدمش رفت");
    // Any other text gets the not_watched label, which matches the fallback in normalizeStatus.
    return QStringLiteral("می‌خوام ببینم");
}

QString normalizeStatus(const QString &status)
{
    return statusValues().contains(status) ? status : QStringLiteral("not_watched");
}

int clampSeason(const QList<Season> &seasons, qint64 season)
{
    // An empty list also gives 1, so the result is a usable index plus one only when the list has
    // entries. With 3 seasons, 0 gives 1 and 7 gives 3.
    if (seasons.isEmpty() || season < 1)
        return 1;
    return int(std::min<qint64>(season, seasons.size()));
}

int episodeCountForSeason(const QList<Season> &seasons, qint64 season)
{
    if (seasons.isEmpty())
        return 1;
    // The season is clamped before it becomes a zero-based index, so at() stays in range. A season
    // that reports 0 episodes still counts as 1, which keeps the episode range from being empty.
    return std::max(1, seasons.at(clampSeason(seasons, season) - 1).items.getEpisodesCount());
}

int clampEpisode(const QList<Season> &seasons, qint64 season, qint64 episode)
{
    if (episode < 1)
        return 1;
    // The comparison runs in 64 bits and narrows afterwards, so a huge number from the page is cut
    // to the limit instead of wrapping.
    return int(std::min<qint64>(episode, episodeCountForSeason(seasons, season)));
}

bool needsSeasonEpisode(bool isSeries, const QList<Season> &seasons, const QString &status)
{
    return isSeries && !seasons.isEmpty() && status == QLatin1String("watching");
}

} // namespace WatchStatusChoice

namespace {
QList<Season> seasonsOf(const PostDetails &details)
{
    // Details without boxes read as an empty list, which the rules above already handle.
    return details.seriesDlbox.value_or(QList<Season>());
}
} // namespace

WatchStatusRules *WatchStatusRules::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine owns the object that a singleton's create function returns, so nothing here
    // deletes it.
    return new WatchStatusRules;
}

int WatchStatusRules::seasonCount(const PostDetails &details) const
{
    return int(seasonsOf(details).size());
}

int WatchStatusRules::clampSeason(const PostDetails &details, qint64 season) const
{
    return WatchStatusChoice::clampSeason(seasonsOf(details), season);
}

int WatchStatusRules::episodeCount(const PostDetails &details, qint64 season) const
{
    return WatchStatusChoice::episodeCountForSeason(seasonsOf(details), season);
}

int WatchStatusRules::clampEpisode(const PostDetails &details, qint64 season, qint64 episode) const
{
    return WatchStatusChoice::clampEpisode(seasonsOf(details), season, episode);
}

bool WatchStatusRules::needsSeasonEpisode(const PostDetails &details, bool isSeries, const QString &status) const
{
    return WatchStatusChoice::needsSeasonEpisode(isSeries, seasonsOf(details), status);
}
