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
struct RecentlyViewedState : ShelfStatus
{
    Q_GADGET
    Q_PROPERTY(RecentlyViewedKinds::Kind kind MEMBER kind)
    Q_PROPERTY(int itemCount READ itemCount)

public:
    RecentlyViewedKinds::Kind kind = RecentlyViewedKinds::Initial;
    QList<PlayStatus> items; // LoadingMore, Success; a title may stand twice

    int itemCount() const { return int(items.size()); }
    bool isSuccess() const { return kind == RecentlyViewedKinds::Success; }
    bool isLoadingKind() const
    {
        return kind == RecentlyViewedKinds::Loading || kind == RecentlyViewedKinds::LoadingMore;
    }
    RecentlyViewedState copyWith(Changes changes) const
    {
        RecentlyViewedState next = *this;
        next.apply(std::move(changes));
        return next;
    }

    static RecentlyViewedState initial() { return {}; }
    static RecentlyViewedState loading() { return of(RecentlyViewedKinds::Loading); }
    static RecentlyViewedState loadingMore(QList<PlayStatus> items)
    {
        RecentlyViewedState s = of(RecentlyViewedKinds::LoadingMore);
        s.items = std::move(items);
        return s;
    }
    static RecentlyViewedState success(QList<PlayStatus> items, bool hasMore)
    {
        RecentlyViewedState s = of(RecentlyViewedKinds::Success);
        s.items = std::move(items);
        s.hasMore = hasMore;
        return s;
    }
    static RecentlyViewedState error(QString text)
    {
        RecentlyViewedState s = of(RecentlyViewedKinds::Error);
        s.message = std::move(text);
        return s;
    }

private:
    static RecentlyViewedState of(RecentlyViewedKinds::Kind kind)
    {
        RecentlyViewedState s;
        s.kind = kind;
        return s;
    }
};
