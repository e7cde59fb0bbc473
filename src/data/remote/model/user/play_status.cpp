/*
 * Builds a progress entry from one flat object: the post's fields and the progress fields sit side
 * by side, so Post::fromJson gets the same object.
 */
#include "data/remote/model/user/play_status.h"

using namespace JsonRules;

PlayStatus PlayStatus::fromJson(const Json &json)
{
    PlayStatus status;
    status.post = Post::fromJson(json);
    status.remainingTime = textForm(json, "remaining_time");
    status.watchPercentage = lenientReal(json, "watch_percentage");
    return status;
}
