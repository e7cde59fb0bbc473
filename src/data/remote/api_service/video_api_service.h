#pragma once
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/model/comment/comment.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/post_details.h"

#include <QList>
#include <QString>

// The optional filters of the advanced search; every one is always sent.
struct AdvancedSearchFilters
{
    QString actor;
    QString ageRate;
    qint64 country = 0;
    QString director;
    qint64 genreId = 0;
    qint64 imdb = 0;
    bool isDubbed = false;
    qint64 language = 0;
    QString orderBy;
    QString type;
    qint64 yearFrom = 0;
    qint64 yearTo = 0;
};

// The catalogue, title, comment, watchlist and play-status calls. Query keys and form
// fields go out in the order written here; path arguments from outside are one encoded
// segment each.
class VideoApiService : public BaseApiService
{
public:
    using BaseApiService::BaseApiService;

    QCoro::Task<ApiResponse<QList<HomeSection>>> getHomeSections();
    QCoro::Task<ApiResponse<QList<Post>>> getPostWithTaxonomy(const QString &taxonomy, qint64 termId, qint64 genreId,
                                                              const QString &type, const QString &orderBy, qint64 imdb,
                                                              int page);
    // The flags are "on" or "" as the callers give them.
    QCoro::Task<ApiResponse<QList<Post>>> getPosts(const QString &archiveType, qint64 genre, qint64 imdb,
                                                   const QString &orderBy, const QString &broadcastStatus,
                                                   const QString &dlboxType, const QString &isDubbed,
                                                   const QString &free, const QString &miniSerial, int page);
    QCoro::Task<ApiResponse<QList<Post>>> getTop250Movies();
    QCoro::Task<ApiResponse<QList<Post>>> getTop250Series();
    QCoro::Task<ApiResponse<QList<PlayStatus>>> getRecentlyViewed(int page);
    // id 0 clears the whole list.
    QCoro::Task<ApiResponse<NoData>> deleteRecentlyViewed(qint64 id);
    QCoro::Task<ApiResponse<QList<Post>>> getListPosts(qint64 listId, int page,
                                                       std::optional<CancelToken> cancelToken = std::nullopt);
    QCoro::Task<ApiResponse<QList<Post>>> search(const QString &query, CancelToken cancelToken, int page,
                                                 const AdvancedSearchFilters &filters = {});
    // action: "add" or "remove".
    QCoro::Task<ApiResponse<NoData>> updateWatchList(qint64 postId, const QString &action);
    QCoro::Task<ApiResponse<QList<Post>>> getWatchList(int page);
    QCoro::Task<ApiResponse<NoData>> saveWatchStatus(qint64 postId, const QString &status, qint64 seasonId,
                                                     qint64 episodeId);
    // action: "like" or "dislike".
    QCoro::Task<ApiResponse<LikeInfo>> likePost(qint64 postId, const QString &action);
    QCoro::Task<ApiResponse<QList<Comment>>> getComments(qint64 postId, int page);
    QCoro::Task<ApiResponse<NoData>> addComment(qint64 postId, const QString &text);
    QCoro::Task<ApiResponse<PostDetails>> getPostDetails(qint64 postId);
    // Sends its arguments unchanged: 1-based season and episode (0 for a film), whole seconds.
    QCoro::Task<ApiResponse<NoData>> savePlayStatus(qint64 postId, qint64 seasonId, qint64 episodeId,
                                                    qint64 currentTime, qint64 duration);
};
