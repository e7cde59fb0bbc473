/*
 * Builds the editor's route arguments and reads them back from a loosely typed route value.
 * fromExtra tries the finished arguments first, then a bare create mode, then a map.
 */
#include "screen/user_lists/user_list_editor_args.h"

#include "core/route_extra.h"

namespace {
// The mode as the constant, its number or its name ("create", "edit").
bool isMode(const QVariant &value, UserListEditorMode mode)
{
    // A value that can't be read as a mode gives an empty optional, which equals neither constant.
    return RouteExtra::as<UserListEditorMode>(value) == mode;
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
    // A bare edit mode is not accepted, as it names no list to edit.
    if (isMode(extra, UserListEditorMode::create))
        return UserListEditorArgs::create();
    if (!RouteExtra::isMap(extra))
        return std::nullopt;
    const QVariant mode = RouteExtra::valueAt(extra, "mode");
    if (isMode(mode, UserListEditorMode::edit)) {
        // Edit without a readable list doesn't turn into create: the check below fails too, and
        // the result is none.
        if (const auto list = RouteExtra::as<UserList>(RouteExtra::valueAt(extra, "list")))
            return UserListEditorArgs::edit(*list);
    }
    if (isMode(mode, UserListEditorMode::create))
        return UserListEditorArgs::create();
    return std::nullopt;
}
