#pragma once
#include "data/remote/model/videos/post_details.h"
#include "utils/json/json_rules.h"

#include <QString>

// One comment of a title's comment list.
struct Comment
{
    qint64 id = 0;
    QString content;
    QString author;
    LikeInfo likeInfo;
    bool hasSpoil = false;
    qint64 parentId = 0;
    QString convertedCreatedAt;

    // "id" and "parent_id" must be texts holding decimal integers; 0 when absent.
    static Comment fromJson(const Json &json);
};
