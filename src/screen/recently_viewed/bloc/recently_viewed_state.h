#pragma once
#include "core/paging/shelf_bloc.h"
#include "data/remote/model/user/play_status.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The kinds of the recently viewed page's state; QML reads them as RecentlyViewedKinds.Success.
namespace RecentlyViewedKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, LoadingMore, Success, Error };
Q_ENUM_NS(Kind)
} // namespace RecentlyViewedKinds

// One state of the recently viewed page.
struct RecentlyViewedState : ShelfState<RecentlyViewedState, RecentlyViewedKinds::Kind, PlayStatus>
{
    Q_GADGET
    Q_PROPERTY(RecentlyViewedKinds::Kind kind MEMBER kind)
    Q_PROPERTY(int itemCount READ itemCount)

public:
    QList<PlayStatus> items; // LoadingMore, Success; a title may stand twice

    int itemCount() const { return int(items.size()); }
    void setItems(QList<PlayStatus> rows) { items = std::move(rows); }
};
