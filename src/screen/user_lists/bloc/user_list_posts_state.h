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
struct UserListPostsState : ShelfStatus
{
    Q_GADGET
    Q_PROPERTY(UserListPostsKinds::Kind kind MEMBER kind)
    Q_PROPERTY(int postCount READ postCount)

public:
    UserListPostsKinds::Kind kind = UserListPostsKinds::Initial;
    QList<Post> posts; // LoadingMore, Success: every post held, in arrival order

    int postCount() const { return int(posts.size()); }
    bool isSuccess() const { return kind == UserListPostsKinds::Success; }
    bool isLoadingKind() const
    {
        return kind == UserListPostsKinds::Loading || kind == UserListPostsKinds::LoadingMore;
    }
    UserListPostsState copyWith(Changes changes) const
    {
        UserListPostsState next = *this;
        next.apply(std::move(changes));
        return next;
    }

    static UserListPostsState initial() { return {}; }
    static UserListPostsState loading() { return of(UserListPostsKinds::Loading); }
    static UserListPostsState loadingMore(QList<Post> posts)
    {
        UserListPostsState s = of(UserListPostsKinds::LoadingMore);
        s.posts = std::move(posts);
        return s;
    }
    static UserListPostsState success(QList<Post> posts, bool hasMore)
    {
        UserListPostsState s = of(UserListPostsKinds::Success);
        s.posts = std::move(posts);
        s.hasMore = hasMore;
        return s;
    }
    static UserListPostsState error(QString text)
    {
        UserListPostsState s = of(UserListPostsKinds::Error);
        s.message = std::move(text);
        return s;
    }

private:
    static UserListPostsState of(UserListPostsKinds::Kind kind)
    {
        UserListPostsState s;
        s.kind = kind;
        return s;
    }
};
