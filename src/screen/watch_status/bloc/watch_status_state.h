#pragma once
#include "data/remote/model/videos/post.h"
#include "screen/watch_status/bloc/watch_status_filter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The kinds of a shelf page's state; QML reads them as WatchStatusKinds.Success.
namespace WatchStatusKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, LoadingMore, Success, Error };
Q_ENUM_NS(Kind)
} // namespace WatchStatusKinds

// One state of the shelves page. Every state but the first names its shelf. No equality:
// every emission reaches the page.
struct WatchStatusState
{
    Q_GADGET
    Q_PROPERTY(WatchStatusKinds::Kind kind MEMBER kind)
    Q_PROPERTY(int filter READ filterValue)
    Q_PROPERTY(QVariantList posts READ postRows)
    Q_PROPERTY(int postCount READ postCount)
    Q_PROPERTY(bool hasMore MEMBER hasMore)
    Q_PROPERTY(bool laterPageFailed MEMBER laterPageFailed)
    // The post whose removal runs, or 0.
    Q_PROPERTY(qint64 deletingPostId READ deletingPostIdValue)
    Q_PROPERTY(bool hasFeedback READ hasFeedback)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool feedbackIsError MEMBER feedbackIsError)
    Q_PROPERTY(QString message MEMBER message)

public:
    using Kind = WatchStatusKinds::Kind;

    Kind kind = WatchStatusKinds::Initial;
    WatchStatusFilter filter = WatchStatusFilter::notWatched;
    QList<Post> posts; // LoadingMore, Success
    bool hasMore = false; // Success
    bool laterPageFailed = false; // Success: asked again only by the user's next scroll
    std::optional<qint64> deletingPostId; // Success
    std::optional<QString> feedbackMessage; // Success: shown once
    bool feedbackIsError = false; // Success
    QString message; // Error

    bool isSuccess() const { return kind == WatchStatusKinds::Success; }
    int filterValue() const { return int(filter); }
    int postCount() const { return int(posts.size()); }
    QVariantList postRows() const;
    qint64 deletingPostIdValue() const { return deletingPostId.value_or(0); }
    bool hasFeedback() const { return feedbackMessage.has_value(); }
    QString feedbackText() const { return feedbackMessage.value_or(QString()); }

    // A copy of a Success: the message is the one given, none when cleared or not given.
    WatchStatusState copyWith(std::optional<qint64> deletingPostId, bool clearDeletingPostId,
                              std::optional<QString> feedbackMessage, bool clearFeedback,
                              std::optional<bool> feedbackIsError) const;

    static WatchStatusState initial() { return {}; }
    static WatchStatusState loading(WatchStatusFilter filter);
    static WatchStatusState loadingMore(QList<Post> posts, WatchStatusFilter filter);
    static WatchStatusState success(QList<Post> posts, WatchStatusFilter filter, bool hasMore);
    static WatchStatusState error(QString message, WatchStatusFilter filter);
};
