#pragma once
#include "data/remote/model/videos/post.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The kinds of the search's state; QML reads them as SearchKinds.Success.
namespace SearchKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, Success, Error };
Q_ENUM_NS(Kind)
} // namespace SearchKinds

// One state of the search. States have no equality: every emission reaches the page.
struct SearchState
{
    Q_GADGET
    Q_PROPERTY(SearchKinds::Kind kind MEMBER kind)
    Q_PROPERTY(int postCount READ postCount)
    Q_PROPERTY(bool hasMore MEMBER hasMore)
    Q_PROPERTY(bool isLoadingMore MEMBER isLoadingMore)
    Q_PROPERTY(bool laterPageFailed MEMBER laterPageFailed)
    Q_PROPERTY(QString message MEMBER message)

public:
    using Kind = SearchKinds::Kind;

    Kind kind = SearchKinds::Initial;
    QList<Post> posts; // Success: the accumulated results
    bool hasMore = false; // Success
    bool isLoadingMore = false; // Success: the next page is on its way
    // Success after a later page failed: the page asks again only on the user's next scroll.
    bool laterPageFailed = false;
    QString message; // Error

    int postCount() const { return int(posts.size()); }

    static SearchState initial() { return {}; }
    static SearchState loading();
    static SearchState success(QList<Post> posts, bool hasMore, bool isLoadingMore, bool laterPageFailed = false);
    static SearchState error(QString message);
};
