#pragma once
#include "data/remote/model/user/user_list.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The kinds of the lists page's state; QML reads them as UserListsKinds.Success.
namespace UserListsKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, LoadingMore, Success, Error };
Q_ENUM_NS(Kind)
} // namespace UserListsKinds

// One state of the lists page. States have no equality: every emission reaches the page.
struct UserListsState
{
    Q_GADGET
    Q_PROPERTY(UserListsKinds::Kind kind MEMBER kind)
    Q_PROPERTY(int listCount READ listCount)
    Q_PROPERTY(bool hasMore MEMBER hasMore)
    Q_PROPERTY(bool laterPageFailed MEMBER laterPageFailed)
    // The list whose deletion runs; 0 when none.
    Q_PROPERTY(qint64 busyListId READ busyListId)
    Q_PROPERTY(bool hasFeedback READ hasFeedback)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool feedbackIsError MEMBER feedbackIsError)
    Q_PROPERTY(QString message MEMBER message)

public:
    UserListsKinds::Kind kind = UserListsKinds::Initial;
    QList<UserList> lists; // LoadingMore, Success
    bool hasMore = false; // Success
    bool laterPageFailed = false; // Success: asked again only by the user's next scroll
    std::optional<qint64> deletingListId;
    std::optional<QString> feedbackMessage; // shown once
    bool feedbackIsError = false;
    QString message; // Error

    int listCount() const { return int(lists.size()); }
    qint64 busyListId() const { return deletingListId.value_or(0); }
    bool hasFeedback() const { return feedbackMessage.has_value(); }
    QString feedbackText() const { return feedbackMessage.value_or(QString()); }
    bool isSuccess() const { return kind == UserListsKinds::Success; }
    bool isLoadingKind() const { return kind == UserListsKinds::Loading || kind == UserListsKinds::LoadingMore; }

    static UserListsState initial() { return {}; }
    static UserListsState loading() { return of(UserListsKinds::Loading); }
    static UserListsState loadingMore(QList<UserList> lists)
    {
        UserListsState s = of(UserListsKinds::LoadingMore);
        s.lists = std::move(lists);
        return s;
    }
    static UserListsState success(QList<UserList> lists, bool hasMore)
    {
        UserListsState s = of(UserListsKinds::Success);
        s.lists = std::move(lists);
        s.hasMore = hasMore;
        return s;
    }
    static UserListsState error(QString text)
    {
        UserListsState s = of(UserListsKinds::Error);
        s.message = std::move(text);
        return s;
    }

private:
    static UserListsState of(UserListsKinds::Kind kind)
    {
        UserListsState s;
        s.kind = kind;
        return s;
    }
};
