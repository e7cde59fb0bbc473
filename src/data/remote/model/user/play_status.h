#pragma once
#include "data/remote/model/json_rules.h"
#include "data/remote/model/videos/post.h"

#include <QString>

// One entry of the play-status and recently-viewed lists: a post with its progress.
struct PlayStatus
{
    Post post;
    QString remainingTime;
    double watchPercentage = 0.0;

    static PlayStatus fromJson(const Json &json);
};
