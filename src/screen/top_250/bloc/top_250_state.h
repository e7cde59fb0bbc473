#pragma once
#include "data/remote/model/videos/post.h"

#include <QList>
#include <QObject>
#include <QString>

// One state of a top-250 list. States have no equality: every emission reaches the page.
struct Top250State
{
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(int postCount READ postCount)

public:
    enum Kind { Initial, Loading, Success, Error };
    Q_ENUM(Kind)

    Kind kind = Initial;
    QList<Post> posts; // Success: the whole list, in the service's order
    QString message;   // Error

    int postCount() const { return int(posts.size()); }

    static Top250State initial() { return {}; }
    static Top250State loading();
    static Top250State success(QList<Post> posts);
    static Top250State error(QString message);
};
