#pragma once
#include "core/bloc.h"
#include "core/paging/paged_feed.h"
#include "data/local/database/model/watch_data.h"
#include "data/remote/model/comment/comment.h"
#include "data/remote/model/videos/post_details.h"
#include "screen/post_details/bloc/post_details_event.h"
#include "screen/post_details/bloc/post_details_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class VideoRepository;

// The title page's service and database calls, in the repository's own shapes.
struct PostDetailsCalls
{
    std::function<QCoro::Task<DataState<PostDetails>>(qint64 postId)> getPostDetails;
    std::function<QCoro::Task<DataState<QList<Comment>>>(qint64 postId, int page)> getComments;
    std::function<QCoro::Task<DataState<NoData>>(qint64 postId, QString text)> addComment;
    std::function<QCoro::Task<DataState<LikeInfo>>(qint64 postId, QString action)> likePost;
    std::function<QCoro::Task<DataState<NoData>>(qint64 postId, QString action)> updateWatchList;
    std::function<QCoro::Task<DataState<NoData>>(qint64 postId, QString status, qint64 season, qint64 episode)>
        saveWatchStatus;
    std::function<QCoro::Task<DataState<WatchData>>(qint64 postId)> getLatestWatchData;

    static PostDetailsCalls over(VideoRepository *repository);
};

// Everything on one title page that changes: the details, the comments and their paging,
// the vote, watchlist and watch-status actions, and the record that continue-watching
// resumes. A fresh one serves each opening of the page; the route sends the load.
class PostDetailsBloc : public Bloc<PostDetailsState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(PostDetailsState state READ state NOTIFY stateChanged)

public:
    explicit PostDetailsBloc(PostDetailsCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void loadPostDetails(const Post &post) { add(PostDetailsLoadEvent{post}); }
    Q_INVOKABLE void loadMoreComments(qint64 postId) { add(PostDetailsLoadMoreCommentsEvent{postId}); }
    Q_INVOKABLE void submitComment(qint64 postId, const QString &text)
    {
        add(PostDetailsSubmitCommentEvent{postId, text});
    }
    Q_INVOKABLE void likePost(qint64 postId, const QString &action) { add(PostDetailsLikeEvent{postId, action}); }
    Q_INVOKABLE void toggleWatchlist(qint64 postId) { add(PostDetailsToggleWatchlistEvent{postId}); }
    Q_INVOKABLE void saveWatchStatus(qint64 postId, const QString &status, qint64 season, qint64 episode)
    {
        add(PostDetailsSaveWatchStatusEvent{postId, status, season, episode});
    }
    Q_INVOKABLE void refreshContinueWatch(qint64 postId) { add(PostDetailsRefreshContinueWatchEvent{postId}); }
    void setContinueWatch(const WatchData &watchData) { add(PostDetailsSetContinueWatchEvent{watchData}); }

Q_SIGNALS:
    // A vote or watchlist failure, once per failure.
    void errorSnackbar(const QString &message);
    // A comment was refused: its message, and the text that was sent (the composer takes it
    // back when it is still empty).
    void commentFailed(const QString &message, const QString &text);
    // A watch-status save ended: saved, or refused with its message.
    void watchStatusOutcome(bool saved, const QString &message);

private:
    QCoro::Task<> onPostDetailsLoad(PostDetailsLoadEvent event);
    QCoro::Task<> onPostDetailsLoadMoreComments(PostDetailsLoadMoreCommentsEvent event);
    QCoro::Task<> onPostDetailsSubmitComment(PostDetailsSubmitCommentEvent event);
    QCoro::Task<> onPostDetailsLike(PostDetailsLikeEvent event);
    QCoro::Task<> onPostDetailsToggleWatchlist(PostDetailsToggleWatchlistEvent event);
    QCoro::Task<> onPostDetailsSaveWatchStatus(PostDetailsSaveWatchStatusEvent event);
    QCoro::Task<> onPostDetailsRefreshContinueWatch(PostDetailsRefreshContinueWatchEvent event);
    void onPostDetailsSetContinueWatch(PostDetailsSetContinueWatchEvent event);

    // Emits and raises the one-shot effects the change carries.
    void emitView(PostDetailsState next);
    QCoro::Task<std::optional<WatchData>> latestWatchData(qint64 postId) const;

    PostDetailsCalls m_calls;
    // The comments the state shows, and their paging.
    PagedFeed<Comment> m_comments;
};
