#pragma once
#include "utils/json/json_rules.h"

#include <QList>
#include <QObject>
#include <QString>

// The entry every poster card, list and grid shows.
struct Post
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString faTitle MEMBER faTitle)
    // What every card, route and page shows as the name: the Persian title, else the title.
    Q_PROPERTY(QString displayTitle READ displayTitle)
    // Addresses reach QML only through the http/https gate.
    Q_PROPERTY(QString thumbnail READ safeThumbnail)
    Q_PROPERTY(QString bgThumbnail READ safeBgThumbnail)
    Q_PROPERTY(QString imdbRate MEMBER imdbRate)
    Q_PROPERTY(bool hasDubbed MEMBER hasDubbed)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString releaseYear READ releaseYear)

public:
    qint64 id = 0;
    QString title;
    QString faTitle;
    QString thumbnail; // poster image address
    QString bgThumbnail; // background image address
    QString imdbRate;
    bool hasDubbed = false;
    QList<qint64> genresId;
    QList<qint64> years;
    QString summary;

    // "imdb_rate" as a text form: a list answer may send it as a number.
    static Post fromJson(const Json &json);
    // The home sections' reading: "imdb_rate" must be a string there.
    static Post parsePost(const Json &json);
    OrderedJson toJson() const;

    QString displayTitle() const { return faTitle.isEmpty() ? title : faTitle; }

    // The first year in decimal; "0" without years.
    QString releaseYear() const;

    QString safeThumbnail() const;
    QString safeBgThumbnail() const;
};
