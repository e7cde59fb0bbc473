/*
 * Turns one JSON entry into a Post and back. Both public readers go through readPost and differ
 * only in how strictly the rating is read. The fields keep the addresses as received; the
 * http/https gate is applied when a safe getter is called, so toJson writes the raw ones.
 */
#include "data/remote/model/videos/post.h"

#include "utils/service_url.h"

using namespace JsonRules;

namespace {
Post readPost(const Json &json, bool rateAsText)
{
    Post post;
    post.id = integer(json, "id");
    post.title = text(json, "title");
    post.faTitle = text(json, "fa_title");
    post.thumbnail = text(json, "thumbnail");
    post.bgThumbnail = text(json, "bg_thumbnail");
    post.imdbRate = rateAsText ? text(json, "imdb_rate") : textForm(json, "imdb_rate");
    post.hasDubbed = boolean(json, "has_dubbed");
    post.genresId = listOfInt(json, "genres_id");
    post.years = listOfInt(json, "years");
    // The plot key is looked at only when "summary" is absent. toJson writes the text under
    // "summary" either way, so a stored entry no longer shows which key it came from.
    post.summary = isAbsent(json, "summary") ? textForm(json, "fa_plot_movie") : textForm(json, "summary");
    return post;
}
} // namespace

Post Post::fromJson(const Json &json) { return readPost(json, false); }

Post Post::parsePost(const Json &json) { return readPost(json, true); }

OrderedJson Post::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["id"] = id;
    json["title"] = title.toStdString();
    json["fa_title"] = faTitle.toStdString();
    json["thumbnail"] = thumbnail.toStdString();
    json["bg_thumbnail"] = bgThumbnail.toStdString();
    json["imdb_rate"] = imdbRate.toStdString();
    json["has_dubbed"] = hasDubbed;
    // Copied into a standard vector, which the JSON library can turn into an array; an empty list
    // becomes an empty array.
    json["genres_id"] = std::vector<qint64>(genresId.begin(), genresId.end());
    json["years"] = std::vector<qint64>(years.begin(), years.end());
    json["summary"] = summary.toStdString();
    return json;
}

// The years are not sorted: [2021, 2019] gives "2021".
QString Post::releaseYear() const { return years.isEmpty() ? QStringLiteral("0") : QString::number(years.first()); }

QString Post::safeThumbnail() const { return ServiceUrl::safe(thumbnail); }

QString Post::safeBgThumbnail() const { return ServiceUrl::safe(bgThumbnail); }
