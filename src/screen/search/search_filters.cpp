/*
 * Derives changed copies of the filters and tells whether one that counts as a chip filter is set.
 */
#include "screen/search/search_filters.h"

#include "utils/copy_with.h"

SearchFilters SearchFilters::copyWith(Changes changes) const
{
    SearchFilters next = *this;
    // An empty optional keeps the copied value, while one holding a default overwrites it:
    // {.genreId = 0} clears the genre. A new field needs its own line here, or a change to it is
    // lost.
    CopyWith::keepOr(next.type, std::move(changes.type));
    CopyWith::keepOr(next.genreId, std::move(changes.genreId));
    CopyWith::keepOr(next.imdb, std::move(changes.imdb));
    CopyWith::keepOr(next.orderBy, std::move(changes.orderBy));
    CopyWith::keepOr(next.country, std::move(changes.country));
    CopyWith::keepOr(next.language, std::move(changes.language));
    CopyWith::keepOr(next.ageRate, std::move(changes.ageRate));
    CopyWith::keepOr(next.actor, std::move(changes.actor));
    CopyWith::keepOr(next.director, std::move(changes.director));
    CopyWith::keepOr(next.isDubbed, std::move(changes.isDubbed));
    CopyWith::keepOr(next.yearFrom, std::move(changes.yearFrom));
    CopyWith::keepOr(next.yearTo, std::move(changes.yearTo));
    return next;
}

bool SearchFilters::hasChipFilters() const
{
    // An id that the lookup lists do not know still counts, although it shows no chip.
    return !type.isEmpty() || genreId != 0 || imdb != 0 || country != 0 || language != 0 || !ageRate.isEmpty()
           || !actor.trimmed().isEmpty() || !director.trimmed().isEmpty() || isDubbed || yearFrom != 0 || yearTo != 0;
}
