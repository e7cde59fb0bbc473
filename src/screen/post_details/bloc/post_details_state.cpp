/*
 * Builds new title-page states and derives from a state the values the page draws. copyWith
 * overlays a set of changes on a copy, loading gives the starting point of a load, and the other
 * methods are const reads worked out afresh on each call. Several reads prefer the loaded details
 * and fall back to the post, or to an empty value, while details is unset. Selection and wording
 * rules come from PostDetailsView and PlayFlows, and image addresses go through ServiceUrl::safe
 * first.
 */
#include "screen/post_details/bloc/post_details_state.h"

#include "core/drawn_list.h"
#include "data/local/temp_db.h"
#include "screen/post_details/play_flows.h"
#include "screen/post_details/post_details_rules.h"
#include "utils/copy_with.h"
#include "utils/service_url.h"

#include <QVariantMap>
#include <cmath>

// The changes come in by value so that their contents can be moved into the copy, while this state
// stays as it was. kind and post have no entry in Changes, so each copy keeps them.
PostDetailsState PostDetailsState::copyWith(Changes changes) const
{
    using namespace CopyWith;
    PostDetailsState next = *this;
    // The field is itself an optional and is taken over whole. There is no clear flag for it, so a
    // copy can replace the details but never drop them.
    if (changes.details)
        next.details = std::move(changes.details);
    keepOr(next.isDetailsLoading, std::move(changes.isDetailsLoading));
    // An unset optional already means "no change", so removing an error needs the separate clear
    // flag.
    keepOrClear(next.detailsError, std::move(changes.detailsError), changes.clearDetailsError);
    keepOr(next.comments, std::move(changes.comments));
    keepOr(next.commentsPage, std::move(changes.commentsPage));
    keepOr(next.hasMoreComments, std::move(changes.hasMoreComments));
    keepOr(next.isCommentsLoading, std::move(changes.isCommentsLoading));
    keepOr(next.isLoadingMoreComments, std::move(changes.isLoadingMoreComments));
    keepOr(next.isSubmittingComment, std::move(changes.isSubmittingComment));
    keepOrClear(next.commentError, std::move(changes.commentError), changes.clearCommentError);
    keepOr(next.failedCommentText, std::move(changes.failedCommentText));
    keepOrClear(next.likeActionLoading, std::move(changes.likeActionLoading), changes.clearLikeActionLoading);
    keepOrClear(next.likeError, std::move(changes.likeError), changes.clearLikeError);
    keepOr(next.isWatchlistLoading, std::move(changes.isWatchlistLoading));
    keepOrClear(next.watchlistError, std::move(changes.watchlistError), changes.clearWatchlistError);
    keepOr(next.isWatchStatusLoading, std::move(changes.isWatchStatusLoading));
    keepOrClear(next.watchStatusError, std::move(changes.watchStatusError), changes.clearWatchStatusError);
    keepOr(next.watchStatusSavedTick, std::move(changes.watchStatusSavedTick));
    keepOrClear(next.continueWatchData, std::move(changes.continueWatchData), changes.clearContinueWatchData);
    return next;
}

// Starts from the defaults rather than from an earlier state, so no old details, comments or
// errors carry over into the new load.
PostDetailsState PostDetailsState::loading(Post post)
{
    PostDetailsState state;
    state.kind = PostDetailsKinds::View;
    state.post = std::move(post);
    // Both flags are up before any result is in, so the page can show details and comments as
    // loading from its first View state.
    state.isDetailsLoading = true;
    state.isCommentsLoading = true;
    state.commentsPage = 0;
    state.hasMoreComments = false;
    return state;
}

namespace {
// The pointer leads into the state's own optional: it holds only while that state lives and its
// details are not replaced. Null means that no details are set.
const PostDetails *detailsOf(const PostDetailsState &state) { return state.details ? &*state.details : nullptr; }
} // namespace

QString PostDetailsState::heroUrl() const { return ServiceUrl::safe(PostDetailsView::heroUrl(post, detailsOf(*this))); }

QString PostDetailsState::posterUrl() const
{
    return ServiceUrl::safe(PostDetailsView::posterUrl(post, detailsOf(*this)));
}

QString PostDetailsState::mainTitle() const { return PostDetailsView::mainTitle(post, detailsOf(*this)); }

QString PostDetailsState::subTitle() const { return PostDetailsView::subTitle(post, detailsOf(*this)); }

// Once details exist their rate wins, even when it is empty; the post's rate is used only before
// that.
QString PostDetailsState::imdbRate() const { return details ? details->imdbRate : post.imdbRate; }

QString PostDetailsState::voteSuffix() const
{
    // Missing details are passed as nullopt and not as 0, so the rule can tell an unknown vote
    // count from a count of zero.
    return PostDetailsView::voteSuffix(details ? std::optional<qint64>(details->imdbVotes) : std::nullopt);
}

QString PostDetailsState::timeText() const { return details ? details->getTime() : QString(); }

QString PostDetailsState::summary() const { return details ? details->summary : QString(); }

bool PostDetailsState::hasDubbed() const { return details ? details->hasDubbed : post.hasDubbed; }

bool PostDetailsState::hasSubtitle() const
{
    // Shown until the details say otherwise.
    return details ? details->hasSubtitle : true;
}

// Also false while the details are missing, so false alone does not prove that the title is a
// film.
bool PostDetailsState::isSeries() const { return details && details->type == QLatin1String("series"); }

bool PostDetailsState::isInWatchlist() const { return details && details->isInWatchlist; }

// A link made only of whitespace becomes empty, the same result as having no details.
QString PostDetailsState::link() const { return details ? details->link.trimmed() : QString(); }

bool PostDetailsState::canContinueWatch() const
{
    return PlayFlows::canContinueWatch(detailsOf(*this), continueWatchData);
}

bool PostDetailsState::hasLikeInfo() const { return details && details->likeInfo; }

// hasLikeInfo checks both levels, details and likeInfo, before they are dereferenced. A 0 can mean
// no votes or no vote data; hasLikeInfo tells the two apart.
qint64 PostDetailsState::likes() const { return hasLikeInfo() ? details->likeInfo->likes : 0; }

qint64 PostDetailsState::dislikes() const { return hasLikeInfo() ? details->likeInfo->dislikes : 0; }

QString PostDetailsState::likePercentText() const
{
    // Halves round away from zero, so 87.5 gives 88 and 87.4 gives 87. The cast to an integer
    // makes the text a whole number.
    const double percent = hasLikeInfo() ? details->likeInfo->likePercent : 0.0;
    return QString::number(qint64(std::round(percent))) + QStringLiteral("% پسند");
}

QString PostDetailsState::userRate() const { return details ? details->userRate.value_or(QString()) : QString(); }

QVariantList PostDetailsState::genreRows() const
{
    // An empty genre list in the details counts as missing, so the post's ids still supply the
    // genres.
    const QList<qint64> &ids = details && !details->genresId.isEmpty() ? details->genresId : post.genresId;
    QVariantList rows;
    for (const auto &[id, name] : PostDetailsView::genres(ids, TempDb::genres()))
        rows.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    return rows;
}

QVariantList PostDetailsState::castRows() const
{
    QVariantList rows;
    if (!details)
        return rows;
    // QList::first(n) needs n to be within the list, so the cap is lowered to the real size; a
    // cast shorter than the cap is taken whole.
    for (const Metadata &agent : details->agents.first(std::min(details->agents.size(), DrawnList::kMaxEntries))) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), agent.id},
            {QStringLiteral("name"), agent.name},
            {QStringLiteral("avatar"), ServiceUrl::safe(agent.avatar)},
            {QStringLiteral("label"), PostDetailsView::localizedType(agent.type)},
            {QStringLiteral("initial"), PostDetailsView::initialOf(agent.name, QStringLiteral("?"))},
            {QStringLiteral("taxonomy"), PostDetailsView::castTaxonomy(agent)},
        });
    }
    return rows;
}

QVariantList PostDetailsState::relatedRows() const
{
    QVariantList rows;
    if (!details)
        return rows;
    // Each row is a whole Post in a QVariant, unlike the keyed maps of the genre, cast and comment
    // rows.
    for (const Post &related : details->relatedPosts)
        rows.append(QVariant::fromValue(related));
    return rows;
}

namespace {
// Serves top-level comments and replies alike, so both carry the same keys. The highlight needs a
// strict majority: 4 likes to 3 dislikes sets it, 3 to 3 does not.
QVariantMap commentRow(const Comment &comment)
{
    return {
        {QStringLiteral("id"), comment.id},
        {QStringLiteral("author"), comment.author},
        {QStringLiteral("date"), comment.convertedCreatedAt},
        {QStringLiteral("content"), comment.content},
        {QStringLiteral("hasSpoil"), comment.hasSpoil},
        {QStringLiteral("likes"), comment.likeInfo.likes},
        {QStringLiteral("dislikes"), comment.likeInfo.dislikes},
        {QStringLiteral("likesHighlighted"), comment.likeInfo.likes > comment.likeInfo.dislikes},
    };
}
} // namespace

// Regroups the flat comment list on every call, so the threads follow the comments without a
// second stored list. The result has two levels: comments, and the replies under them.
QVariantList PostDetailsState::commentThreadRows() const
{
    QVariantList rows;
    for (const PostDetailsView::CommentThread &thread : PostDetailsView::threads(comments)) {
        QVariantMap row = commentRow(thread.comment);
        QVariantList replies;
        for (const Comment &reply : thread.replies)
            replies.append(commentRow(reply));
        // Set even when the list is empty, so a reader finds a list under this key in every
        // top-level row. Reply rows do not have the key.
        row.insert(QStringLiteral("replies"), replies);
        rows.append(row);
    }
    return rows;
}
