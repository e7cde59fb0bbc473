#pragma once
#include "utils/json/json_rules.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One of the user's own lists, with the images its card shows.
struct UserList
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(qint64 postsCount MEMBER postsCount)
    // What the card, the delete question and the posts page call it.
    Q_PROPERTY(QString displayTitle READ displayTitle)
    // Addresses reach QML only through the http/https gate; one that fails it is "".
    Q_PROPERTY(QStringList previewThumbnails READ previewThumbnails)
    Q_PROPERTY(QString backdrop READ backdrop)

public:
    qint64 id = 0;
    QString title;
    QString content;
    QString createdAt;
    QList<qint64> itemsId;
    QStringList thumbnails;
    QString background;
    qint64 postsCount = 0;

    static UserList fromJson(const Json &json);

    UserList copyWith(const QString &newBackground, const QStringList &newThumbnails) const;
    // A list with posts whose card still lacks its thumbnails or its background.
    bool needsThumbnailFetch() const;

    // The title, else "لیست من".
    QString displayTitle() const;
    // The last three thumbnails (all of them when there are fewer), gated.
    QStringList previewThumbnails() const;
    // The card's backdrop: the background, else the last preview poster, else "", gated.
    QString backdrop() const;
};
