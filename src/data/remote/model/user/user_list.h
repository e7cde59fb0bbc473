#pragma once
#include "data/remote/model/json_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

// One of the user's own lists, with the images its card shows.
struct UserList
{
    qint64 id = 0;
    QString title;
    QString content;
    QString createdAt;
    QList<qint64> itemsId;
    QStringList thumbnails;
    QString background;
    qint64 postsCount = 0;

    static UserList fromJson(const Json &json);

    UserList copyWith(const QString &background, const QStringList &thumbnails) const;
    // A list with posts whose card still lacks its thumbnails or its background.
    bool needsThumbnailFetch() const;
};
