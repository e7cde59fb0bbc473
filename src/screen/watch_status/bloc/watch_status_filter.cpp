/*
 * Turns a shelf filter into its text forms, and a route argument back into a filter. Neither
 * switch has a default label, so a value outside the three enumerators, such as one cast from an
 * int, drops out of the switch and gives a null QString.
 */
#include "screen/watch_status/bloc/watch_status_filter.h"

#include "core/route_extra.h"

QString watchStatusFilterSegment(WatchStatusFilter filter)
{
    switch (filter) {
        case WatchStatusFilter::notWatched:
            return QStringLiteral("not_watched");
        case WatchStatusFilter::watching:
            return QStringLiteral("watching");
        case WatchStatusFilter::watched:
            return QStringLiteral("watched");
    }
    return QString();
}

QString watchStatusFilterText(WatchStatusFilter filter)
{
    switch (filter) {
        case WatchStatusFilter::notWatched:
            return QStringLiteral("WatchStatusFilter.notWatched");
        case WatchStatusFilter::watching:
            return QStringLiteral("WatchStatusFilter.watching");
        case WatchStatusFilter::watched:
            return QStringLiteral("WatchStatusFilter.watched");
    }
    return QString();
}

std::optional<WatchStatusFilter> watchStatusFilterFromExtra(const QVariant &extra)
{
    return RouteExtra::as<WatchStatusFilter>(extra);
}
