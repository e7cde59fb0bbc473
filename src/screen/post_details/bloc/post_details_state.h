/*
 * Holds a snapshot of the title page as a copyable value that QML reads through gadget properties.
 * The stored fields say what has been loaded, what is in progress and which errors stand, while
 * the getters unwrap optionals or derive display values on demand. A change is described by a
 * Changes value and applied with copyWith, which returns a new state and leaves the old one alone.
 * PostDetailsBloc exposes the current state as one property and signals when it changes; initial
 * and loading supply the two starting points.
 */
#pragma once
#include "data/local/database/model/watch_data.h"
#include "data/remote/model/comment/comment.h"
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/post_details.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <QtQml/qqmlregistration.h>

// The kinds of the title page's state; QML reads them as PostDetailsKinds.View.
namespace PostDetailsKinds {
// Gives the namespace a meta-object, which Q_ENUM_NS needs to register Kind and QML needs to read
// its values by name.
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, View };
Q_ENUM_NS(Kind)
} // namespace PostDetailsKinds

// One state of a title page: Initial before the load starts, then View for good. The views
// tell what is still loading from the flags, never from the kind. States have no equality.
struct PostDetailsState
{
    // A gadget can be copied, which a QObject cannot, but it has no signals. The properties
    // therefore have no NOTIFY, and bindings refresh when the bloc's whole state property changes.
    Q_GADGET
    Q_PROPERTY(PostDetailsKinds::Kind kind MEMBER kind)
    Q_PROPERTY(bool isView READ isView)
    Q_PROPERTY(Post post READ postValue)
    Q_PROPERTY(qint64 postId READ postId)
    Q_PROPERTY(bool hasDetails READ hasDetails)
    Q_PROPERTY(PostDetails details READ detailsOrEmpty)
    Q_PROPERTY(bool isDetailsLoading MEMBER isDetailsLoading)
    Q_PROPERTY(QString detailsError READ detailsErrorText)
    Q_PROPERTY(int commentCount READ commentCount)
    Q_PROPERTY(int commentsPage MEMBER commentsPage)
    Q_PROPERTY(bool hasMoreComments MEMBER hasMoreComments)
    Q_PROPERTY(bool isCommentsLoading MEMBER isCommentsLoading)
    Q_PROPERTY(bool isLoadingMoreComments MEMBER isLoadingMoreComments)
    Q_PROPERTY(bool isSubmittingComment MEMBER isSubmittingComment)
    Q_PROPERTY(QString likeActionLoading READ likeActionText)
    Q_PROPERTY(bool isWatchlistLoading MEMBER isWatchlistLoading)
    Q_PROPERTY(bool isWatchStatusLoading MEMBER isWatchStatusLoading)
    Q_PROPERTY(QString watchStatusError READ watchStatusErrorText)
    Q_PROPERTY(int watchStatusSavedTick MEMBER watchStatusSavedTick)
    Q_PROPERTY(bool hasContinueWatchData READ hasContinueWatchData)
    // The record resumes a file the title still has.
    Q_PROPERTY(bool canContinueWatch READ canContinueWatch)

    // What the page draws, derived here so that the rules are tested in C++.
    Q_PROPERTY(QString heroUrl READ heroUrl)
    Q_PROPERTY(QString posterUrl READ posterUrl)
    Q_PROPERTY(QString mainTitle READ mainTitle)
    Q_PROPERTY(QString subTitle READ subTitle)
    Q_PROPERTY(QString imdbRate READ imdbRate)
    Q_PROPERTY(QString voteSuffix READ voteSuffix)
    Q_PROPERTY(QString timeText READ timeText)
    Q_PROPERTY(QString summary READ summary)
    Q_PROPERTY(bool hasDubbed READ hasDubbed)
    Q_PROPERTY(bool hasSubtitle READ hasSubtitle)
    Q_PROPERTY(bool isSeries READ isSeries)
    Q_PROPERTY(bool isInWatchlist READ isInWatchlist)
    Q_PROPERTY(QString link READ link)
    Q_PROPERTY(bool hasLikeInfo READ hasLikeInfo)
    Q_PROPERTY(qint64 likes READ likes)
    Q_PROPERTY(qint64 dislikes READ dislikes)
    Q_PROPERTY(QString likePercentText READ likePercentText)
    Q_PROPERTY(QString userRate READ userRate)
    // [{id, name}], at most 4.
    Q_PROPERTY(QVariantList genres READ genreRows)
    // [{id, name, avatar, label, initial, taxonomy}]; taxonomy "" when a click opens nothing.
    Q_PROPERTY(QVariantList cast READ castRows)
    // [Post]
    Q_PROPERTY(QVariantList related READ relatedRows)
    // The top-level comments with their shown replies (see PostDetailsView::threads).
    Q_PROPERTY(QVariantList commentThreads READ commentThreadRows)

public:
    using Kind = PostDetailsKinds::Kind;

    // loading() sets View. Changes has no entry for the kind, so copyWith cannot take a page back
    // to Initial.
    Kind kind = PostDetailsKinds::Initial;
    // The post that the load was given. It supplies the page's id and the fallback values used
    // until the details are in.
    Post post;
    // Unset until the details have loaded. Test hasDetails before relying on detailsOrEmpty, which
    // gives a default-built value in that case.
    std::optional<PostDetails> details;
    bool isDetailsLoading = false;
    // detailsErrorText returns an empty string both for no error and for an error with an empty
    // message.
    std::optional<QString> detailsError;
    QList<Comment> comments; // top-level comments and replies mixed, in arrival order
    int commentsPage = 0; // the last page taken in, 1-based; 0 = none
    bool hasMoreComments = false;
    // Raised by loading() for a fresh load. It is separate from isLoadingMoreComments, so the page
    // can tell the first fetch from the fetch of a further page.
    bool isCommentsLoading = false;
    bool isLoadingMoreComments = false;
    bool isSubmittingComment = false;
    // Has no property for QML, and neither do likeError and watchlistError; the bloc declares
    // signals for these failures.
    std::optional<QString> commentError;
    QString failedCommentText; // the text of the submission that set commentError
    // Holds the vote action in progress, and is unset when there is none. Text rather than a flag
    // lets the page tell which action is waiting.
    std::optional<QString> likeActionLoading;
    std::optional<QString> likeError;
    bool isWatchlistLoading = false;
    std::optional<QString> watchlistError;
    bool isWatchStatusLoading = false;
    std::optional<QString> watchStatusError;
    // A counter can differ after each of two saves in a row, where a flag that is already true
    // would look unchanged. copyWith stores the number it is given, so the caller does the adding.
    int watchStatusSavedTick = 0;
    // Having a record is not enough to resume from it: canContinueWatch also weighs it against the
    // details.
    std::optional<WatchData> continueWatchData;

    // A partial update: an unset optional keeps the present value, so setting only commentsPage to
    // 2 changes nothing else. Fields that can become unset again have a clear flag beside them. A
    // new state field needs an entry here and a line in copyWith, or copies can carry it but not
    // change it.
    struct Changes
    {
        std::optional<PostDetails> details;
        std::optional<bool> isDetailsLoading;
        std::optional<QString> detailsError;
        bool clearDetailsError = false;
        std::optional<QList<Comment>> comments;
        std::optional<int> commentsPage;
        std::optional<bool> hasMoreComments;
        std::optional<bool> isCommentsLoading;
        std::optional<bool> isLoadingMoreComments;
        std::optional<bool> isSubmittingComment;
        std::optional<QString> commentError;
        bool clearCommentError = false;
        std::optional<QString> failedCommentText;
        std::optional<QString> likeActionLoading;
        // Ends a vote in progress; leaving likeActionLoading unset would keep the old action
        // showing as busy.
        bool clearLikeActionLoading = false;
        std::optional<QString> likeError;
        bool clearLikeError = false;
        std::optional<bool> isWatchlistLoading;
        std::optional<QString> watchlistError;
        bool clearWatchlistError = false;
        std::optional<bool> isWatchStatusLoading;
        std::optional<QString> watchStatusError;
        bool clearWatchStatusError = false;
        std::optional<int> watchStatusSavedTick;
        std::optional<WatchData> continueWatchData;
        bool clearContinueWatchData = false;
    };
    PostDetailsState copyWith(Changes changes) const;

    // All the field defaults: kind Initial, no details, no comments and no loading flag raised.
    static PostDetailsState initial() { return {}; }
    // The loading view state of a fresh load.
    static PostDetailsState loading(Post post);

    bool isView() const { return kind == PostDetailsKinds::View; }
    qint64 postId() const { return post.id; }
    // Returns a copy, and the property that reads it has no WRITE or MEMBER, so QML cannot replace
    // the state's post through it.
    Post postValue() const { return post; }
    bool hasDetails() const { return details.has_value(); }
    PostDetails detailsOrEmpty() const { return details.value_or(PostDetails()); }
    QString detailsErrorText() const { return detailsError.value_or(QString()); }
    // Counts replies too, as they share the list: 3 top-level comments with 2 replies each give 9,
    // not 3.
    int commentCount() const { return int(comments.size()); }
    QString likeActionText() const { return likeActionLoading.value_or(QString()); }
    QString watchStatusErrorText() const { return watchStatusError.value_or(QString()); }
    bool hasContinueWatchData() const { return continueWatchData.has_value(); }
    bool canContinueWatch() const;

    QString heroUrl() const;
    QString posterUrl() const;
    QString mainTitle() const;
    QString subTitle() const;
    QString imdbRate() const;
    QString voteSuffix() const;
    QString timeText() const;
    QString summary() const;
    bool hasDubbed() const;
    bool hasSubtitle() const;
    bool isSeries() const;
    bool isInWatchlist() const;
    QString link() const;
    bool hasLikeInfo() const;
    qint64 likes() const;
    qint64 dislikes() const;
    QString likePercentText() const;
    QString userRate() const;
    QVariantList genreRows() const;
    QVariantList castRows() const;
    QVariantList relatedRows() const;
    QVariantList commentThreadRows() const;
};
