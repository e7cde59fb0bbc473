#pragma once
#include "data/remote/model/user/user_list.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace UserListEditorModes {
Q_NAMESPACE
enum class UserListEditorMode { create, edit };
Q_ENUM_NS(UserListEditorMode)
} // namespace UserListEditorModes

using UserListEditorMode = UserListEditorModes::UserListEditorMode;

// "UserListEditorMode." followed by the constant's name.
QString userListEditorModeText(UserListEditorMode mode);

// The argument of "/user-list-items": create a list, or edit the one given.
class UserListEditorArgs
{
    Q_GADGET
    QML_VALUE_TYPE(userListEditorArgs)
    Q_PROPERTY(UserListEditorModes::UserListEditorMode mode READ mode CONSTANT)
    Q_PROPERTY(bool isEdit READ isEdit CONSTANT)

public:
    // The create arguments: mode create, no list.
    UserListEditorArgs() = default;
    static UserListEditorArgs create() { return UserListEditorArgs(); }
    static UserListEditorArgs edit(UserList list);

    UserListEditorMode mode() const { return m_mode; }
    bool isEdit() const { return m_mode == UserListEditorMode::edit; }
    // The list to edit; none in create mode.
    const std::optional<UserList> &list() const { return m_list; }

    // The arguments themselves; "create" or the create mode; a map with "mode" edit (text or
    // constant) and a UserList under "list"; a map with "mode" create. None for anything else.
    static std::optional<UserListEditorArgs> fromExtra(const QVariant &extra);

private:
    UserListEditorMode m_mode = UserListEditorMode::create;
    std::optional<UserList> m_list;
};
