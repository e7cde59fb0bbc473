/*
 * Maps browsing, search, watch lists, comments and playback progress to REST calls. Ids and
 * actions mostly go into the path, filters and page numbers into the query, and saved values into
 * a form; the base class sends the request and turns the answer's result into the model type.
 * Filters are passed on without checks and stay in the query even when empty or zero. Paging is
 * stateless: the caller asks for each page by number and joins the lists. Only search and
 * getListPosts accept a cancel token.
 */
#include "data/remote/api_service/video_api_service.h"

#include "data/remote/api_service/service_paths.h"

using ServicePaths::number;
using ServicePaths::segment;

QCoro::Task<ApiResponse<QList<HomeSection>>> VideoApiService::getHomeSections()
{
    // Here the model supplies the converter for the whole list, so the shape of the result is
    // decided in HomeSection::createFromJson and not by Converters::list.
    return get<QList<HomeSection>>(QStringLiteral("/home/sections"), &HomeSection::createFromJson);
}

// termId and genreId are separate filters: the term is part of the path and the genre a query
// value. Taxonomy "country" with term 12 and genre 5 gives /archive/country/12?genre=5, followed
// by the other values.
QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getPostWithTaxonomy(const QString &taxonomy, qint64 termId,
                                                                           qint64 genreId, const QString &type,
                                                                           const QString &orderBy, qint64 imdb,
                                                                           int page)
{
    return get<QList<Post>>(QStringLiteral("/archive/") + segment(taxonomy) + QLatin1Char('/') + number(termId),
                            Converters::list<Post>(),
                            {{QStringLiteral("genre"), number(genreId)},
                             {QStringLiteral("type"), type},
                             {QStringLiteral("order_by"), orderBy},
                             {QStringLiteral("imdb"), number(imdb)},
                             {QStringLiteral("page"), number(page)}});
}

// Five neighbouring text arguments have the same type, so a swapped pair compiles and filters by
// the wrong field. Their order also differs from that of the query, where mini_serial and free
// come before is_dubbed; match them by name when adding a filter.
QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getPosts(const QString &archiveType, qint64 genre, qint64 imdb,
                                                                const QString &orderBy, const QString &broadcastStatus,
                                                                const QString &dlboxType, const QString &isDubbed,
                                                                const QString &free, const QString &miniSerial,
                                                                int page)
{
    return get<QList<Post>>(QStringLiteral("/archive/") + segment(archiveType), Converters::list<Post>(),
                            {{QStringLiteral("genre"), number(genre)},
                             {QStringLiteral("imdb"), number(imdb)},
                             {QStringLiteral("order_by"), orderBy},
                             {QStringLiteral("broadcast_status"), broadcastStatus},
                             {QStringLiteral("dlbox_type"), dlboxType},
                             {QStringLiteral("mini_serial"), miniSerial},
                             {QStringLiteral("free"), free},
                             {QStringLiteral("is_dubbed"), isDubbed},
                             {QStringLiteral("page"), number(page)}});
}

// Takes no page, so the list is whatever the single answer holds.
QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getTop250Movies()
{
    return get<QList<Post>>(QStringLiteral("/top-250-movies"), Converters::list<Post>());
}

QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getTop250Series()
{
    return get<QList<Post>>(QStringLiteral("/top-250-series"), Converters::list<Post>());
}

QCoro::Task<ApiResponse<QList<PlayStatus>>> VideoApiService::getRecentlyViewed(int page)
{
    return get<QList<PlayStatus>>(QStringLiteral("/recently_viewed"), Converters::list<PlayStatus>(),
                                  {{QStringLiteral("page"), number(page)}});
}

// Sends no JSON body; del() adds only the query method=delete. For id 15 the path is
// /recently_viewed/15/delete.
QCoro::Task<ApiResponse<NoData>> VideoApiService::deleteRecentlyViewed(qint64 id)
{
    return del<NoData>(QStringLiteral("/recently_viewed/") + number(id) + QStringLiteral("/delete"),
                       Converters::ignored());
}

// The token is optional here: with std::nullopt the request carries none and the caller has no
// handle to stop it.
QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getListPosts(qint64 listId, int page,
                                                                    std::optional<CancelToken> cancelToken)
{
    return get<QList<Post>>(QStringLiteral("/lists/") + number(listId) + QStringLiteral("/posts"),
                            Converters::list<Post>(), {{QStringLiteral("page"), number(page)}}, std::move(cancelToken));
}

// Unlike getListPosts, this demands a cancel token, so a caller can drop a running search when the
// text changes. The filters are read while the query is being built, before the task is returned,
// so the referenced object may change or go away afterwards.
QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::search(const QString &query, CancelToken cancelToken, int page,
                                                              const AdvancedSearchFilters &filters)
{
    // The text travels under "s", and the same set of keys goes out for each search. "network" is
    // fixed at 0 because no filter feeds it. "is_dubbed" is "on" when the filter is set and an
    // empty text otherwise, not "off" or "0". Numeric filters left at 0 are sent as "0".
    return get<QList<Post>>(QStringLiteral("/advanced_search"), Converters::list<Post>(),
                            {{QStringLiteral("s"), query},
                             {QStringLiteral("type"), filters.type},
                             {QStringLiteral("genre_id"), number(filters.genreId)},
                             {QStringLiteral("imdb"), number(filters.imdb)},
                             {QStringLiteral("orderby"), filters.orderBy},
                             {QStringLiteral("country"), number(filters.country)},
                             {QStringLiteral("language"), number(filters.language)},
                             {QStringLiteral("age_rate"), filters.ageRate},
                             {QStringLiteral("network"), number(0)},
                             {QStringLiteral("actor"), filters.actor},
                             {QStringLiteral("director"), filters.director},
                             {QStringLiteral("is_dubbed"), filters.isDubbed ? QStringLiteral("on") : QString()},
                             {QStringLiteral("year_from"), number(filters.yearFrom)},
                             {QStringLiteral("year_to"), number(filters.yearTo)},
                             {QStringLiteral("page"), number(page)}},
                            std::move(cancelToken));
}

// A POST without a body: no form is passed, so the post id and the action in the path say
// everything.
QCoro::Task<ApiResponse<NoData>> VideoApiService::updateWatchList(qint64 postId, const QString &action)
{
    return post<NoData>(QStringLiteral("/watchlist/") + number(postId) + QLatin1Char('/') + segment(action),
                        Converters::ignored());
}

QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getWatchList(int page)
{
    return get<QList<Post>>(QStringLiteral("/watchlist/list"), Converters::list<Post>(),
                            {{QStringLiteral("page"), number(page)}});
}

// The season and episode ids are sent even when they are 0, so this one form serves any kind of
// post. The status goes into the form here, not into the path as in UserApiService's watch status
// calls.
QCoro::Task<ApiResponse<NoData>> VideoApiService::saveWatchStatus(qint64 postId, const QString &status, qint64 seasonId,
                                                                  qint64 episodeId)
{
    return post<NoData>(QStringLiteral("/post/") + number(postId) + QStringLiteral("/save-watch-status"),
                        Converters::ignored(),
                        FormData{{QStringLiteral("watch_status"), status},
                                 {QStringLiteral("season_id"), seasonId},
                                 {QStringLiteral("episode_id"), episodeId}});
}

// Goes out as a GET, unlike updateWatchList, although its path also ends in an action. The answer
// is read as LikeInfo, so a result that can't be converted makes the call fail.
QCoro::Task<ApiResponse<LikeInfo>> VideoApiService::likePost(qint64 postId, const QString &action)
{
    return get<LikeInfo>(QStringLiteral("/like_dislike/post/") + number(postId) + QLatin1Char('/') + segment(action),
                         Converters::object<LikeInfo>());
}

QCoro::Task<ApiResponse<QList<Comment>>> VideoApiService::getComments(qint64 postId, int page)
{
    return get<QList<Comment>>(QStringLiteral("/post/") + number(postId) + QStringLiteral("/comments"),
                               Converters::list<Comment>(), {{QStringLiteral("page"), number(page)}});
}

// The path starts with "/comment/" while getComments reads from "/post/<id>/comments". The last
// two fields are fixed at 0, so callers can't set them through this method; either one would need
// a new parameter.
QCoro::Task<ApiResponse<NoData>> VideoApiService::addComment(qint64 postId, const QString &text)
{
    return post<NoData>(QStringLiteral("/comment/") + number(postId) + QStringLiteral("/add"), Converters::ignored(),
                        FormData{{QStringLiteral("comment"), text},
                                 {QStringLiteral("spoil_comment"), 0},
                                 {QStringLiteral("comment_id"), 0}});
}

QCoro::Task<ApiResponse<PostDetails>> VideoApiService::getPostDetails(qint64 postId)
{
    return get<PostDetails>(QStringLiteral("/post/") + number(postId), Converters::object<PostDetails>());
}

// The post id is a form field here, not part of the path. Position and duration are passed on as
// given: there is no unit conversion, no rounding and no check that the position lies within the
// duration, so the caller must supply both in the unit the service expects. The five arguments
// share one type, so their order needs care.
QCoro::Task<ApiResponse<NoData>> VideoApiService::savePlayStatus(qint64 postId, qint64 seasonId, qint64 episodeId,
                                                                 qint64 currentTime, qint64 duration)
{
    return post<NoData>(QStringLiteral("/save-play-status-data"), Converters::ignored(),
                        FormData{{QStringLiteral("post_id"), postId},
                                 {QStringLiteral("season_id"), seasonId},
                                 {QStringLiteral("episode_id"), episodeId},
                                 {QStringLiteral("current_time"), currentTime},
                                 {QStringLiteral("duration"), duration}});
}
