/*
 * Converts a notice from and to JSON. Both methods use the same four keys, so a key renamed in one
 * must be renamed in the other.
 */
#include "data/remote/model/app/notification.h"

using namespace JsonRules;

Notification Notification::fromJson(const Json &json)
{
    Notification notification;
    notification.title = text(json, "title");
    notification.content = text(json, "content");
    notification.diffTime = wholeNumber(json, "diff_time");
    notification.isNew = boolean(json, "is_new");
    return notification;
}

Json Notification::toJson() const
{
    return Json{
        {"title", title.toStdString()}, {"content", content.toStdString()}, {"diff_time", diffTime}, {"is_new", isNew}};
}
