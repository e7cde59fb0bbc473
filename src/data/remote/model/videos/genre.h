#pragma once
#include "utils/json/json_rules.h"

#include <QObject>
#include <QString>

// A genre of the start-up data; a post's genresId are looked up in them by id.
struct Genre
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString link MEMBER link)
    // Addresses reach QML only through the http/https gate.
    Q_PROPERTY(QString icon READ safeIcon)
    Q_PROPERTY(QString backgroundUrl READ safeBackgroundUrl)
    Q_PROPERTY(qint64 count MEMBER count)

public:
    qint64 id = 0;
    QString name;
    QString link;
    QString icon;
    QString backgroundUrl;
    qint64 count = 0;

    static Genre fromJson(const Json &json);
    QString safeIcon() const;
    QString safeBackgroundUrl() const;
    OrderedJson toJson() const;
};
