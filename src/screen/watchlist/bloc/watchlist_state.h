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
struct WatchlistState : ShelfState<WatchlistState, WatchlistKinds::Kind, Post>
{
    Q_GADGET
    Q_PROPERTY(WatchlistKinds::Kind kind MEMBER kind)
    Q_PROPERTY(int postCount READ postCount)

public:
    QList<Post> posts; // LoadingMore, Success

    int postCount() const { return int(posts.size()); }
    void setItems(QList<Post> items) { posts = std::move(items); }
};
