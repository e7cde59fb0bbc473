#pragma once
#include "data/remote/model/videos/genre.h"
#include "data/remote/model/videos/taxonomy.h"
#include "screen/search/search_filters.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace SearchFilterChipKeys {
Q_NAMESPACE
QML_NAMED_ELEMENT(SearchFilterChipKey)
// One removable filter, in chip order. There is never a network chip; the value exists so
// that clearing it is defined.
enum class SearchFilterChipKey {
    type,
    genre,
    imdb,
    country,
    language,
    ageRate,
    network,
    actor,
    director,
    dubbed,
    yearFrom,
    yearTo
};
Q_ENUM_NS(SearchFilterChipKey)
} // namespace SearchFilterChipKeys

using SearchFilterChipKey = SearchFilterChipKeys::SearchFilterChipKey;

// One chip: the filter it removes and its label.
struct SearchFilterChipData
{
    Q_GADGET
    Q_PROPERTY(SearchFilterChipKeys::SearchFilterChipKey key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)

public:
    SearchFilterChipKey key = SearchFilterChipKey::type;
    QString label;

    bool operator==(const SearchFilterChipData &) const = default;
};

// The lookup lists the chips name their ids by (TempDb's, in practice).
struct SearchLookups
{
    QList<Genre> genres;
    QList<Taxonomy> countries;
    QList<Taxonomy> languages;

    static SearchLookups fromTempDb();
};

// The chips of the filters, in key order. A genre, country or language chip needs the first
// entry with that id to have a name; an unknown id shows no chip but is still sent.
QList<SearchFilterChipData> buildSearchFilterChips(const SearchFilters &filters, const SearchLookups &lookups);

// The filters with the key's field back at its default.
SearchFilters clearSearchFilterChip(const SearchFilters &filters, SearchFilterChipKey key);

// Removing a chip on the search page: the new page filters, and whether the page goes back
// to the hint (no chip filter left and under 2 typed characters: a reset that carries the
// filters, so the controller's filters stay the page's) or runs a filters search.
struct SearchChipRemoval
{
    SearchFilters filters;
    bool reset = false;
};
SearchChipRemoval removeSearchFilterChip(const SearchFilters &pageFilters, SearchFilterChipKey key,
                                         const QString &fieldText);

// The chip label of a type value: its Persian name, or the value itself when unknown.
QString searchTypeLabel(const QString &type);
