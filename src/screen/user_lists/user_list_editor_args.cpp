#include "screen/user_lists/user_list_editor_args.h"

#include "core/route_extra.h"

namespace {
bool isMode(const QVariant &value, UserListEditorMode mode, QLatin1String name)
{
    if (const auto constant = RouteExtra::as<UserListEditorMode>(value))
        return *constant == mode;
    return RouteExtra::isText(value) && value.toString() == name;
}
} // namespace

QString userListEditorModeText(UserListEditorMode mode)
{
    return mode == UserListEditorMode::create ? QStringLiteral("UserListEditorMode.create")
                                              : QStringLiteral("UserListEditorMode.edit");
}

UserListEditorArgs UserListEditorArgs::edit(UserList list)
{
    UserListEditorArgs args;
    args.m_mode = UserListEditorMode::edit;
    args.m_list = std::move(list);
    return args;
}

std::optional<UserListEditorArgs> UserListEditorArgs::fromExtra(const QVariant &extra)
{
    if (const auto args = RouteExtra::as<UserListEditorArgs>(extra))
        return *args;
    const QLatin1String create("create");
    if (isMode(extra, UserListEditorMode::create, create))
        return UserListEditorArgs::create();
    if (!RouteExtra::isMap(extra))
        return std::nullopt;
    const QVariant mode = RouteExtra::valueAt(extra, "mode");
    if (isMode(mode, UserListEditorMode::edit, QLatin1String("edit"))) {
        if (const auto list = RouteExtra::as<UserList>(RouteExtra::valueAt(extra, "list")))
            return UserListEditorArgs::edit(*list);
    }
    if (isMode(mode, UserListEditorMode::create, create))
        return UserListEditorArgs::create();
    return std::nullopt;
}
