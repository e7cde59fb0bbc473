/*
 * Builds the full record of a title from one JSON answer, handing nested objects and lists to the
 * fromJson of their own types. Metadata::fromJson serves both the agents, which are kept, and
 * lists such as the countries, which are only checked. isSeries and getTime work from the fields
 * that pass filled in.
 */
#include "data/remote/model/videos/post_details.h"

using namespace JsonRules;

Metadata Metadata::fromJson(const Json &json)
{
    Metadata metadata;
    metadata.id = integer(json, "id");
    metadata.name = text(json, "name");
    metadata.avatar = text(json, "avatar");
    metadata.type = text(json, "type");
    return metadata;
}

// The percentage is taken as sent, not worked out from the two counts, so nothing here makes the
// three agree.
LikeInfo LikeInfo::fromJson(const Json &json)
{
    LikeInfo info;
    info.likes = integer(json, "likes");
    info.dislikes = integer(json, "dislikes");
    info.likePercent = number(json, "like_percent");
    return info;
}

PostDetails PostDetails::fromJson(const Json &json)
{
    // Keys are read in the answer's documented order; the ones not kept are still checked,
    // so a wrong type anywhere fails the whole title.
    PostDetails post;
    post.id = integer(json, "id");
    post.title = text(json, "title");
    post.faTitle = text(json, "fa_title");
    post.link = text(json, "link");
    text(json, "trailer");
    post.bgThumbnail = text(json, "bg_thumbnail");
    post.imdbRate = text(json, "imdb_rate");
    post.imdbVotes = integer(json, "imdb_votes");
    post.hasDubbed = boolean(json, "has_dubbed");
    post.hasSubtitle = boolean(json, "has_subtitle");
    // Under this key a title carries Metadata objects, while Post reads plain integers from
    // "years"; the two readers are not interchangeable.
    listOf(json, "years", &Metadata::fromJson);
    post.summary = text(json, "summary");
    post.postType = text(json, "post_type");
    // Both boxes are optional whatever the title's type, so test each one before use rather than
    // relying on isSeries.
    post.moviesDlbox = optionalObject(json, "movies_dlbox", &MovieDownloadBox::fromJson);
    post.seriesDlbox = optionalListOf(json, "series_dlbox", &Season::fromJson);
    for (const char *key : {"status", "movie_status", "update_text", "age_rate"})
        text(json, key);
    post.likeInfo = optionalObject(json, "like_info", &LikeInfo::fromJson);
    post.isInWatchlist = boolean(json, "is_in_watchlist");
    boolean(json, "is_free");
    for (const char *key : {"awards_summary", "top250movie", "rotten_tomatometer", "metacritic", "mal", "mdl"})
        text(json, key);
    optionalText(json, "message");
    for (const char *key : {"countries", "languages", "networks"})
        listOf(json, key, &Metadata::fromJson);
    post.agents = listOf(json, "agents", &Metadata::fromJson);
    listOfTextForm(json, "play_days");
    // Related posts use the lenient reader: a numeric "imdb_rate" passes here, though the title's
    // own rating above must be a string.
    post.relatedPosts = listOf(json, "related_posts", &Post::fromJson);
    listOf(json, "collection_posts", &Post::fromJson);
    post.watchStatus = text(json, "watch_status");
    post.watchSeasonId = textFormInt(json, "watch_season_id");
    post.watchEpisodeId = textFormInt(json, "watch_episode_id");
    post.userRate = optionalText(json, "user_rate");
    post.time = integer(json, "time");
    post.genresId = listOfInt(json, "genres_id");
    post.type = text(json, "type");
    return post;
}

// An exact, case-sensitive match on type; postType plays no part, and an empty type counts as no
// series.
bool PostDetails::isSeries() const { return type == QLatin1String("series"); }

// Integer division drops the leftover seconds: 5459 gives 90 minutes, and anything from 0 to 59
// gives 0.
QString PostDetails::getTime() const { return QString::number(time / 60) + QStringLiteral(" دقیقه"); }
