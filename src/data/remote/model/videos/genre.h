#pragma once
#include "data/remote/model/json_rules.h"

#include <QObject>
#include <QString>

// A genre of the start-up data; a post's genresId are looked up in them by id.
struct Genre
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString backgroundUrl MEMBER backgroundUrl)
    Q_PROPERTY(qint64 count MEMBER count)

public:
    qint64 id = 0;
    QString name;
    QString link;
    QString icon;
    QString backgroundUrl;
    qint64 count = 0;

    static Genre fromJson(const Json &json);
    Json toJson() const;
};
