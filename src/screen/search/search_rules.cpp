/*
 * Carries the search page's option, chip and filter rules over to QML. Lists coming in are
 * unpacked into typed entries, passed to the functions of SearchOptions or the chip code, and the
 * results are packed as maps, so the decisions stay in those functions. Select entries have the
 * form "label" and "value", which labelOf reads back. The two panel methods are a pair: one fills
 * a map from filters, the other rebuilds filters from such a map, and both take the age ratings
 * from TempDb, while the other methods get their lists from the caller.
 */
#include "screen/search/search_rules.h"

#include "data/local/temp_db.h"
#include "screen/search/search_filter_chips.h"
#include "screen/search/search_options.h"

namespace {

using SearchOptions::Option;

QVariantMap entry(const QString &label, const QVariant &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

QVariantList entries(const QList<Option> &options)
{
    QVariantList out;
    out.reserve(options.size());
    for (const Option &option : options)
        out.append(entry(option.label, option.key));
    return out;
}

template<class T> QList<T> gadgets(const QVariantList &values)
{
    QList<T> out;
    // Takes only values that hold exactly a T and skips the rest, so the result can be shorter
    // than the input. Without the test, value<T>() would turn a value it cannot convert into a
    // default-constructed entry.
    for (const QVariant &value : values)
        if (value.metaType() == QMetaType::fromType<T>())
            out.append(value.value<T>());
    return out;
}

} // namespace

// Qt calls a factory of this form for a QML singleton. The object gets no parent because the
// engine takes ownership of it.
SearchRules *SearchRules::create(QQmlEngine *, QJSEngine *) { return new SearchRules; }

QString SearchRules::allLabel() const { return SearchOptions::allLabel(); }
QString SearchRules::allScoresLabel() const { return SearchOptions::allScoresLabel(); }

QVariantList SearchRules::sortEntries() const
{
    QVariantList out;
    for (const SearchOptions::SortRow &row : SearchOptions::sortRows())
        out.append(entry(row.label, row.key));
    return out;
}

QString SearchRules::sortLabel(const QString &key) const { return SearchOptions::sortLabel(key); }
QVariantList SearchRules::typeEntries() const { return entries(SearchOptions::typeOptions()); }
QVariantList SearchRules::imdbEntries() const { return entries(SearchOptions::imdbOptions()); }

QVariantList SearchRules::genreEntries(const QVariantList &genres) const
{
    return entries(SearchOptions::genreOptions(gadgets<Genre>(genres)));
}

QVariantList SearchRules::taxonomyEntries(const QVariantList &list) const
{
    return entries(SearchOptions::taxonomyOptions(gadgets<Taxonomy>(list)));
}

QVariantList SearchRules::ageRateEntries(const QVariantList &ageRates) const
{
    return entries(SearchOptions::ageRateOptions(gadgets<Taxonomy>(ageRates)));
}

QVariantList SearchRules::yearEntries() const
{
    // The year is asked for at each call, so a clock set later takes effect in the next list.
    return entries(SearchOptions::yearOptions(SearchOptions::currentYear()));
}

QString SearchRules::labelOf(const QVariantList &list, const QVariant &value, const QString &fallback) const
{
    for (const QVariant &item : list) {
        const QVariantMap map = item.toMap();
        const QVariant key = map.value(QStringLiteral("value"));
        bool same = false;
        // The stored key decides how to compare: sort entries have text keys, the other entries
        // number keys.
        if (key.typeId() == QMetaType::QString) {
            same = value.toString() == key.toString();
        } else {
            // Number keys may come back from QML as reals.
            bool ok = false;
            const qint64 number = value.toLongLong(&ok);
            // The ok flag matters because a failed conversion gives 0, which is the "all" key of
            // several lists; text that is no number would otherwise match that row. A real 3.0
            // becomes 3 and matches key 3.
            same = ok && number == key.toLongLong();
        }
        if (same)
            return map.value(QStringLiteral("label")).toString();
    }
    return fallback;
}

SearchFilters SearchRules::withOrder(const SearchFilters &filters, const QString &orderBy) const
{
    return filters.copyWith({.orderBy = orderBy});
}

QVariantList SearchRules::chips(const SearchFilters &filters, const QVariantList &genres, const QVariantList &countries,
                                const QVariantList &languages) const
{
    const SearchLookups lookups{gadgets<Genre>(genres), gadgets<Taxonomy>(countries), gadgets<Taxonomy>(languages)};
    QVariantList out;
    // The key leaves as a plain int, the number that removeChip casts back to the enum.
    for (const SearchFilterChipData &chip : buildSearchFilterChips(filters, lookups))
        out.append(QVariantMap{{QStringLiteral("key"), int(chip.key)}, {QStringLiteral("label"), chip.label}});
    return out;
}

QVariantMap SearchRules::removeChip(const SearchFilters &pageFilters, int key, const QString &fieldText) const
{
    // A number outside the enum clears nothing, but reset is still worked out from the unchanged
    // filters and the text.
    const SearchChipRemoval removal = removeSearchFilterChip(pageFilters, SearchFilterChipKey(key), fieldText);
    return {{QStringLiteral("filters"), QVariant::fromValue(removal.filters)},
            {QStringLiteral("reset"), removal.reset}};
}

QVariantMap SearchRules::panelValues(const SearchFilters &filters) const
{
    const auto v = SearchOptions::PanelValues::fromFilters(filters, TempDb::ageRates());
    // These names must equal those read in panelFilters. A name changed on one side only is read
    // there as missing, with no error.
    return {{QStringLiteral("typeKey"), v.typeKey},     {QStringLiteral("genreId"), v.genreId},
            {QStringLiteral("imdb"), v.imdb},           {QStringLiteral("orderBy"), v.orderBy},
            {QStringLiteral("country"), v.country},     {QStringLiteral("language"), v.language},
            {QStringLiteral("ageRateId"), v.ageRateId}, {QStringLiteral("isDubbed"), v.isDubbed},
            {QStringLiteral("yearFrom"), v.yearFrom},   {QStringLiteral("yearTo"), v.yearTo},
            {QStringLiteral("actor"), v.actor},         {QStringLiteral("director"), v.director}};
}

SearchFilters SearchRules::panelFilters(const QVariantMap &values) const
{
    SearchOptions::PanelValues v;
    // A missing entry converts to 0, false or empty text. For orderBy that is not the "date" that
    // PanelValues starts with, so the map has to carry the order.
    v.typeKey = values.value(QStringLiteral("typeKey")).toLongLong();
    v.genreId = values.value(QStringLiteral("genreId")).toLongLong();
    v.imdb = values.value(QStringLiteral("imdb")).toInt();
    v.orderBy = values.value(QStringLiteral("orderBy")).toString();
    v.country = values.value(QStringLiteral("country")).toLongLong();
    v.language = values.value(QStringLiteral("language")).toLongLong();
    // The explicit -1 is needed because 0 may be the id of a rating; a missing entry has to mean
    // "all".
    v.ageRateId = values.value(QStringLiteral("ageRateId"), -1).toLongLong();
    v.isDubbed = values.value(QStringLiteral("isDubbed")).toBool();
    v.yearFrom = values.value(QStringLiteral("yearFrom")).toInt();
    v.yearTo = values.value(QStringLiteral("yearTo")).toInt();
    v.actor = values.value(QStringLiteral("actor")).toString();
    v.director = values.value(QStringLiteral("director")).toString();
    // The ratings are read afresh, so an id chosen earlier that is not among them now gives no
    // rating filter.
    return v.toFilters(TempDb::ageRates());
}
