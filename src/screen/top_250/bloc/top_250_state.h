#pragma once
#include "data/remote/model/videos/post.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The kinds of a top-250 list's state; QML reads them as Top250Kinds.Success.
namespace Top250Kinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Initial, Loading, Success, Error };
Q_ENUM_NS(Kind)
} // namespace Top250Kinds

// One state of a top-250 list. States have no equality: every emission reaches the page.
struct Top250State
{
    Q_GADGET
    Q_PROPERTY(Top250Kinds::Kind kind MEMBER kind)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(int postCount READ postCount)

public:
    using Kind = Top250Kinds::Kind;

    Kind kind = Top250Kinds::Initial;
    QList<Post> posts; // Success: the whole list, in the service's order
    QString message; // Error

    int postCount() const { return int(posts.size()); }

    static Top250State initial() { return {}; }
    static Top250State loading();
    static Top250State success(QList<Post> posts);
    static Top250State error(QString message);
};
