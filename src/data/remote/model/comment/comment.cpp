/*
 * Builds one comment from JSON, leaving the nested like_info object to LikeInfo::fromJson.
 */
#include "data/remote/model/comment/comment.h"

using namespace JsonRules;

namespace {
// Absence is tested first because strictIdText insists on a text holding an integer: "12" gives
// 12, an absent key gives 0.
qint64 optionalStrictId(const Json &json, const char *key) { return isAbsent(json, key) ? 0 : strictIdText(json, key); }
} // namespace

Comment Comment::fromJson(const Json &json)
{
    Comment comment;
    comment.id = optionalStrictId(json, "id");
    comment.content = text(json, "content");
    comment.author = text(json, "author");
    // Read for the check alone; the value is not stored.
    text(json, "avatar");
    comment.likeInfo = objectOrEmpty(json, "like_info", &LikeInfo::fromJson);
    comment.hasSpoil = boolean(json, "hasSpoil");
    comment.parentId = optionalStrictId(json, "parent_id");
    comment.convertedCreatedAt = text(json, "converted_created_at");
    return comment;
}
