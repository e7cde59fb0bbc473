/*
 * Turns search filters into labelled chips, and the removal of a chip back into filters. Building
 * tests the fields in a fixed order and resolves ids to names through the lookup lists it is
 * given. Removal first puts the chip's field back to its default, then judges from the cleared
 * filters and the typed text whether anything is left to search. No state is kept between calls,
 * and the filters passed in are not changed.
 */
#include "screen/search/search_filter_chips.h"

#include "core/widgets/mixed_text.h"
#include "data/local/temp_db.h"

namespace {
// The first entry with the id decides, even if its name is empty; a later duplicate is not tried.
// No match gives an empty string too, so the caller handles both cases with one test.
template<class Entry> QString firstNameOf(qint64 id, const QList<Entry> &entries)
{
    for (const Entry &entry : entries)
        if (entry.id == id)
            return entry.name;
    return {};
}

} // namespace

SearchLookups SearchLookups::fromTempDb() { return {TempDb::genres(), TempDb::countries(), TempDb::languages()}; }

QString searchTypeLabel(const QString &type)
{
    if (type == QLatin1String("movies"))
        return QStringLiteral("فیلم");
    if (type == QLatin1String("series"))
        return QStringLiteral("سریال");
    if (type == QLatin1String("animations"))
        return QStringLiteral("انیمیشن");
    if (type == QLatin1String("anime"))
        return QStringLiteral("انیمه");
    return type;
}

QList<SearchFilterChipData> buildSearchFilterChips(const SearchFilters &filters, const SearchLookups &lookups)
{
    using Key = SearchFilterChipKey;
    QList<SearchFilterChipData> chips;
    const auto add = [&chips](Key key, QString label) { chips.append({key, std::move(label)}); };
    // Drops the chip when the lookup found no name, so a prefix does not stand there without a
    // value.
    const auto named = [&add](Key key, const QString &prefix, const QString &name) {
        if (!name.isEmpty())
            add(key, prefix + name);
    };

    if (!filters.type.isEmpty())
        add(Key::type, QStringLiteral("نوع: ") + searchTypeLabel(filters.type));
    if (filters.genreId != 0)
        named(Key::genre, QStringLiteral("ژانر: "), firstNameOf(filters.genreId, lookups.genres));
    if (filters.imdb != 0)
        add(Key::imdb, QStringLiteral("امتیاز IMDb: بالای ") + QString::number(filters.imdb));
    if (filters.country != 0)
        named(Key::country, QStringLiteral("کشور: "), firstNameOf(filters.country, lookups.countries));
    if (filters.language != 0)
        named(Key::language, QStringLiteral("زبان: "), firstNameOf(filters.language, lookups.languages));
    if (!filters.ageRate.isEmpty())
        // A rating such as "+18" has no letters: isolated, its sign stays where the service put it.
        add(Key::ageRate, QStringLiteral("رده سنی: ") + MixedText::isolate(filters.ageRate));
    // The trimmed text is both tested and shown, so an actor of spaces alone gives no chip, in
    // step with hasChipFilters.
    if (const QString actor = filters.actor.trimmed(); !actor.isEmpty())
        add(Key::actor, QStringLiteral("بازیگر: ") + actor);
    if (const QString director = filters.director.trimmed(); !director.isEmpty())
        add(Key::director, QStringLiteral("کارگردان: ") + director);
    if (filters.isDubbed)
        add(Key::dubbed, QStringLiteral("فقط دوبله"));
    if (filters.yearFrom != 0)
        add(Key::yearFrom, QStringLiteral("از سال: ") + QString::number(filters.yearFrom));
    if (filters.yearTo != 0)
        add(Key::yearTo, QStringLiteral("تا سال: ") + QString::number(filters.yearTo));
    return chips;
}

SearchFilters clearSearchFilterChip(const SearchFilters &filters, SearchFilterChipKey key)
{
    using Key = SearchFilterChipKey;
    switch (key) {
        case Key::type:
            // The empty string has to be passed explicitly: it fills the optional and so
            // overwrites the field, while an omitted member would keep the old type.
            return filters.copyWith({.type = QString()});
        case Key::genre:
            return filters.copyWith({.genreId = 0});
        case Key::imdb:
            return filters.copyWith({.imdb = 0});
        case Key::country:
            return filters.copyWith({.country = 0});
        case Key::language:
            return filters.copyWith({.language = 0});
        case Key::ageRate:
            return filters.copyWith({.ageRate = QString()});
        case Key::network:
            return filters; // always 0 already
        case Key::actor:
            return filters.copyWith({.actor = QString()});
        case Key::director:
            return filters.copyWith({.director = QString()});
        case Key::dubbed:
            return filters.copyWith({.isDubbed = false});
        case Key::yearFrom:
            return filters.copyWith({.yearFrom = 0});
        case Key::yearTo:
            return filters.copyWith({.yearTo = 0});
    }
    // Reached only by a value outside the enum, which is possible because SearchRules::removeChip
    // casts a plain int.
    return filters;
}

SearchChipRemoval removeSearchFilterChip(const SearchFilters &pageFilters, SearchFilterChipKey key,
                                         const QString &fieldText)
{
    SearchChipRemoval removal;
    removal.filters = clearSearchFilterChip(pageFilters, key);
    // Tests the cleared filters, not pageFilters. With genreId 5 as the sole filter, removing its
    // chip while the field holds " a " leaves one character and gives true; with "ab" it gives
    // false. The 2 has to stay equal to SearchBloc::minQueryLength.
    removal.reset = !removal.filters.hasChipFilters() && fieldText.trimmed().size() < 2;
    return removal;
}
