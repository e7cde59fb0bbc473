#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace WatchStatusFilters {
Q_NAMESPACE
QML_ELEMENT
// The three watch-status shelves, in this order.
enum class WatchStatusFilter { notWatched, watching, watched };
Q_ENUM_NS(WatchStatusFilter)
} // namespace WatchStatusFilters

using WatchStatusFilter = WatchStatusFilters::WatchStatusFilter;

// The path segment the service knows the shelf by: "not_watched", "watching", "watched".
QString watchStatusFilterSegment(WatchStatusFilter filter);
// "WatchStatusFilter." followed by the constant's name.
QString watchStatusFilterText(WatchStatusFilter filter);
// The argument of "/watch-status-posts": a WatchStatusFilter, or none for any other value.
std::optional<WatchStatusFilter> watchStatusFilterFromExtra(const QVariant &extra);
