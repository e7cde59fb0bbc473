#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The advanced filters of a search; the defaults are what every new search page starts from.
struct SearchFilters
{
    Q_GADGET
    QML_VALUE_TYPE(searchFilters)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(qint64 genreId MEMBER genreId)
    Q_PROPERTY(int imdb MEMBER imdb)
    Q_PROPERTY(QString orderBy MEMBER orderBy)
    Q_PROPERTY(qint64 country MEMBER country)
    Q_PROPERTY(qint64 language MEMBER language)
    Q_PROPERTY(QString ageRate MEMBER ageRate)
    Q_PROPERTY(qint64 network READ network)
    Q_PROPERTY(QString actor MEMBER actor)
    Q_PROPERTY(QString director MEMBER director)
    Q_PROPERTY(bool isDubbed MEMBER isDubbed)
    Q_PROPERTY(int yearFrom MEMBER yearFrom)
    Q_PROPERTY(int yearTo MEMBER yearTo)
    Q_PROPERTY(bool hasChipFilters READ hasChipFilters)

public:
    QString type; // "", "movies", "series", "animations", "anime"
    qint64 genreId = 0; // 0 = all genres
    int imdb = 0; // minimum IMDb score; 0 = any, else 5 to 9
    QString orderBy = QStringLiteral("date");
    qint64 country = 0; // 0 = all
    qint64 language = 0; // 0 = all
    QString ageRate; // "" = all
    QString actor;
    QString director;
    bool isDubbed = false;
    int yearFrom = 0; // 0 = none
    int yearTo = 0; // 0 = none

    // Nothing sets the network filter.
    qint64 network() const { return 0; }

    struct Changes
    {
        std::optional<QString> type;
        std::optional<qint64> genreId;
        std::optional<int> imdb;
        std::optional<QString> orderBy;
        std::optional<qint64> country;
        std::optional<qint64> language;
        std::optional<QString> ageRate;
        std::optional<QString> actor;
        std::optional<QString> director;
        std::optional<bool> isDubbed;
        std::optional<int> yearFrom;
        std::optional<int> yearTo;
    };
    // A copy with the given fields replaced: filters.copyWith({.isDubbed = true}).
    SearchFilters copyWith(Changes changes) const;

    // True when a chip would show: any filter set but the order (actor and director count
    // only when not blank).
    bool hasChipFilters() const;

    bool operator==(const SearchFilters &) const = default;
};

// The argument of "/search": a title shown above the search bar when not empty, and
// filters submitted as soon as the page opens.
struct SearchLaunchArgs
{
    Q_GADGET
    QML_VALUE_TYPE(searchLaunchArgs)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(SearchFilters filters MEMBER filters)

public:
    QString title;
    SearchFilters filters;

    bool operator==(const SearchLaunchArgs &) const = default;
};
