#pragma once
#include "core/paging/shelf_bloc.h"
#include "data/remote/model/videos/post.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The kinds of the watchlist page's state; QML reads them as WatchlistKinds.Success.
namespace WatchlistKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, LoadingMore, Success, Error };
Q_ENUM_NS(Kind)
} // namespace WatchlistKinds

// One state of the watchlist page.
struct WatchlistState : ShelfStatus
{
    Q_GADGET
    Q_PROPERTY(WatchlistKinds::Kind kind MEMBER kind)
    Q_PROPERTY(int postCount READ postCount)

public:
    WatchlistKinds::Kind kind = WatchlistKinds::Initial;
    QList<Post> posts; // LoadingMore, Success

    int postCount() const { return int(posts.size()); }
    bool isSuccess() const { return kind == WatchlistKinds::Success; }
    bool isLoadingKind() const { return kind == WatchlistKinds::Loading || kind == WatchlistKinds::LoadingMore; }
    WatchlistState copyWith(Changes changes) const
    {
        WatchlistState next = *this;
        next.apply(std::move(changes));
        return next;
    }

    static WatchlistState initial() { return {}; }
    static WatchlistState loading() { return of(WatchlistKinds::Loading); }
    static WatchlistState loadingMore(QList<Post> posts)
    {
        WatchlistState s = of(WatchlistKinds::LoadingMore);
        s.posts = std::move(posts);
        return s;
    }
    static WatchlistState success(QList<Post> posts, bool hasMore)
    {
        WatchlistState s = of(WatchlistKinds::Success);
        s.posts = std::move(posts);
        s.hasMore = hasMore;
        return s;
    }
    static WatchlistState error(QString text)
    {
        WatchlistState s = of(WatchlistKinds::Error);
        s.message = std::move(text);
        return s;
    }

private:
    static WatchlistState of(WatchlistKinds::Kind kind)
    {
        WatchlistState s;
        s.kind = kind;
        return s;
    }
};
