#pragma once
#include "data/local/post_type.h"
#include "data/remote/model/videos/post.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The kinds of a taxonomy list's state; QML reads them as TaxonomyPostsKinds.Success.
namespace TaxonomyPostsKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, LoadingMore, Success, Error };
Q_ENUM_NS(Kind)
} // namespace TaxonomyPostsKinds

// The filter bar's values when a state was emitted.
struct TaxonomyPostsFiltersView
{
    Q_GADGET
    // The chosen PostType as its number, or noType (-1) for all types.
    Q_PROPERTY(int type READ typeValue)
    Q_PROPERTY(bool hasType READ hasType)
    Q_PROPERTY(qint64 genreId MEMBER genreId)
    Q_PROPERTY(QString orderBy MEMBER orderBy)
    Q_PROPERTY(qint64 imdb MEMBER imdb)
    Q_PROPERTY(bool lockGenre MEMBER lockGenre)

public:
    static constexpr int noType = -1;

    std::optional<PostType> type;
    qint64 genreId = 0;
    QString orderBy;
    qint64 imdb = 0;
    bool lockGenre = false;

    int typeValue() const { return type ? int(*type) : noType; }
    bool hasType() const { return type.has_value(); }

    bool operator==(const TaxonomyPostsFiltersView &) const = default;
};

// One state of a taxonomy list. States have no equality: every emission reaches the page.
struct TaxonomyPostsState
{
    Q_GADGET
    Q_PROPERTY(TaxonomyPostsKinds::Kind kind MEMBER kind)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore)
    Q_PROPERTY(bool isSuccess READ isSuccess)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(QVariantList posts READ postRows)
    Q_PROPERTY(int postCount READ postCount)
    Q_PROPERTY(bool hasMore MEMBER hasMore)
    Q_PROPERTY(bool laterPageFailed MEMBER laterPageFailed)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(TaxonomyPostsFiltersView filters MEMBER filters)

public:
    using Kind = TaxonomyPostsKinds::Kind;

    Kind kind = TaxonomyPostsKinds::Initial;
    QList<Post> posts; // LoadingMore, Success: every post held, in arrival order
    bool hasMore = false; // Success
    bool laterPageFailed = false; // Success: asked again only by the user's next scroll
    QString message; // Error
    TaxonomyPostsFiltersView filters;

    bool isInitial() const { return kind == TaxonomyPostsKinds::Initial; }
    bool isLoading() const { return kind == TaxonomyPostsKinds::Loading; }
    bool isLoadingMore() const { return kind == TaxonomyPostsKinds::LoadingMore; }
    bool isSuccess() const { return kind == TaxonomyPostsKinds::Success; }
    bool isError() const { return kind == TaxonomyPostsKinds::Error; }
    int postCount() const { return int(posts.size()); }
    QVariantList postRows() const;

    static TaxonomyPostsState initial() { return {}; }
    static TaxonomyPostsState loading(TaxonomyPostsFiltersView filters);
    static TaxonomyPostsState loadingMore(QList<Post> posts, TaxonomyPostsFiltersView filters);
    static TaxonomyPostsState success(QList<Post> posts, bool hasMore, TaxonomyPostsFiltersView filters);
    static TaxonomyPostsState error(QString message, TaxonomyPostsFiltersView filters);
};
