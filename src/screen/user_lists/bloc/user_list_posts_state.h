#pragma once
#include "core/paging/shelf_bloc.h"
#include "data/remote/model/videos/post.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The kinds of a list posts page's state; QML reads them as UserListPostsKinds.Success.
namespace UserListPostsKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, LoadingMore, Success, Error };
Q_ENUM_NS(Kind)
} // namespace UserListPostsKinds

// One state of the list posts page. It has no removals, so the shelf status only carries
// hasMore and the error's message.
struct UserListPostsState : ShelfState<UserListPostsState, UserListPostsKinds::Kind, Post>
{
    Q_GADGET
    Q_PROPERTY(UserListPostsKinds::Kind kind MEMBER kind)
    Q_PROPERTY(int postCount READ postCount)

public:
    QList<Post> posts; // LoadingMore, Success: every post held, in arrival order

    int postCount() const { return int(posts.size()); }
    void setItems(QList<Post> items) { posts = std::move(items); }
};
