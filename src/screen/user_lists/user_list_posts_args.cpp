/*
 * Reads the posts page's arguments from a route value, either finished arguments or a map, and
 * supplies the default title.
 */
#include "screen/user_lists/user_list_posts_args.h"

#include "core/route_extra.h"

QString UserListPostsArgs::defaultTitle() { return QStringLiteral("لیست من"); }

std::optional<UserListPostsArgs> UserListPostsArgs::fromExtra(const QVariant &extra)
{
    if (const auto args = RouteExtra::as<UserListPostsArgs>(extra))
        return *args;
    if (!RouteExtra::isMap(extra))
        return std::nullopt;
    QVariant id = RouteExtra::valueAt(extra, "listId");
    // The fallback depends on absence alone: a "listId" that is present but unreadable gives none,
    // even beside a good "id".
    if (RouteExtra::isAbsent(id))
        id = RouteExtra::valueAt(extra, "id");
    const auto listId = RouteExtra::integerOrDecimalText(id);
    if (!listId)
        return std::nullopt;
    UserListPostsArgs args;
    args.listId = *listId;
    const QVariant title = RouteExtra::valueAt(extra, "title");
    // Without a title, the default set by the constructor stays.
    if (!RouteExtra::isAbsent(title))
        args.title = RouteExtra::textForm(title);
    return args;
}
