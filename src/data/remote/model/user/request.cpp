/*
 * Reads a content request and decides whether it can open a title, which takes both the exact
 * approved status and a usable post id.
 */
#include "data/remote/model/user/request.h"

using namespace JsonRules;

Request Request::fromJson(const Json &json)
{
    Request request;
    request.id = idText(json, "ID");
    request.title = text(json, "title");
    request.postId = text(json, "post_id");
    request.status = text(json, "status");
    request.message = text(json, "message");
    request.createdAt = text(json, "created_at");
    return request;
}

std::optional<qint64> Request::linkedPostId() const
{
    // The post id is stored as it came and parsed only here: " 42 " gives 42, while "abc", "0" and
    // "-3" give none.
    const auto linked = parseDecimalInt(postId.trimmed());
    if (!linked || *linked < 1)
        return std::nullopt;
    return linked;
}

bool Request::isSubmitted() const { return status == QStringLiteral("تایید شده"); }
