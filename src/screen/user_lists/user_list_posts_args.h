#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The argument of "/user-list-posts": the list to show and the page title.
struct UserListPostsArgs
{
    Q_GADGET
    QML_VALUE_TYPE(userListPostsArgs)
    Q_PROPERTY(qint64 listId MEMBER listId)
    Q_PROPERTY(QString title MEMBER title)

public:
    qint64 listId = 0;
    QString title = defaultTitle();

    // The title when none is given: "لیست من".
    static QString defaultTitle();

    // The arguments themselves, or a map with the id under "listId" (under "id" when that is
    // missing or null) as an integer or a decimal text, and the title's text form. None for
    // anything else or without a usable id.
    static std::optional<UserListPostsArgs> fromExtra(const QVariant &extra);

    bool operator==(const UserListPostsArgs &) const = default;
};
