/*
 * Supplies the choices of the search selects and converts between filters and the panel's control
 * values. Most fields pass through that conversion as they are; the type becomes a position in a
 * fixed list, and the age rating becomes an id looked up in the ratings the caller passes. Lists
 * made from service entries start with an "all" row and go through keyed, which settles duplicate
 * ids. The only state that can change is the clock behind currentYear.
 */
#include "screen/search/search_options.h"

#include <algorithm>

namespace SearchOptions {

namespace {

// A value's position is its key, so the order must match typeOptions: "series" stands at 2 here
// and its label has key 2 there. The empty string at 0 means no type filter.
const QStringList &typeValues()
{
    static const QStringList values{QString(), QStringLiteral("movies"), QStringLiteral("series"),
                                    QStringLiteral("animations"), QStringLiteral("anime")};
    return values;
}

template<class Entry> QList<Option> withAll(qint64 allKey, const QList<Entry> &entries)
{
    QList<Option> options{{allKey, allLabel()}};
    for (const Entry &entry : entries)
        options.append({entry.id, entry.name});
    return keyed(std::move(options));
}

// Created on first use and returned by reference, so that setLocalDateClock can replace it. Until
// then it is an empty function.
LocalDateClock &clock()
{
    static LocalDateClock current;
    return current;
}

} // namespace

QList<SortRow> sortRows()
{
    return {
        {QStringLiteral("date"), QStringLiteral("جدیدترین ها")},
        {QStringLiteral("modified"), QStringLiteral("به\u200cروزترین")},
        {QStringLiteral("release"), QStringLiteral("سال انتشار")},
        {QStringLiteral("imdb_rate"), QStringLiteral("امتیاز IMDb")},
        {QStringLiteral("popular"), QStringLiteral("محبوب\u200cترین")},
    };
}

QString sortLabel(const QString &key)
{
    const QList<SortRow> rows = sortRows();
    for (const SortRow &row : rows)
        if (row.key == key)
            return row.label;
    return rows.first().label;
}

QList<Option> keyed(QList<Option> entries)
{
    QList<Option> out;
    out.reserve(entries.size());
    for (Option &entry : entries) {
        // With {0, A}, {3, B}, {0, C} the third entry finds the first, and the result is {0, C},
        // {3, B}: the last label wins, the first position stays.
        auto it = std::find_if(out.begin(), out.end(), [&entry](const Option &o) { return o.key == entry.key; });
        if (it != out.end())
            it->label = std::move(entry.label);
        else
            out.append(std::move(entry));
    }
    return out;
}

QString allLabel() { return QStringLiteral("همه"); }
QString allScoresLabel() { return QStringLiteral("همه امتیاز ها"); }

QList<Option> typeOptions()
{
    return {{0, allLabel()},
            {1, QStringLiteral("فیلم")},
            {2, QStringLiteral("سریال")},
            {3, QStringLiteral("انیمیشن")},
            {4, QStringLiteral("انیمه")}};
}

// The range is tested before the cast to int, so a huge key cannot wrap round to a valid position.
// A key outside the list gives the empty value, the same as "all".
QString typeValue(qint64 key) { return key >= 0 && key < typeValues().size() ? typeValues().at(int(key)) : QString(); }

qint64 typeKeyOf(const QString &type)
{
    const qsizetype at = typeValues().indexOf(type);
    // An unknown type gives -1 from indexOf and so ends up on the "all" row.
    return at > 0 ? at : 0;
}

QList<Option> imdbOptions()
{
    QList<Option> options{{0, allScoresLabel()}};
    for (int score = 9; score >= 5; --score)
        options.append({score, QStringLiteral("بالای ") + QString::number(score)});
    return options;
}

QList<Option> genreOptions(const QList<Genre> &genres) { return withAll(0, genres); }
QList<Option> taxonomyOptions(const QList<Taxonomy> &entries) { return withAll(0, entries); }
QList<Option> ageRateOptions(const QList<Taxonomy> &ageRates) { return withAll(-1, ageRates); }

QList<Option> yearOptions(int year)
{
    QList<Option> options{{0, allLabel()}};
    // Both ends are included: 1952 adds 1952, 1951 and 1950, and a year before 1950 leaves only
    // the "all" row.
    for (int y = year; y >= 1950; --y)
        options.append({y, QString::number(y)});
    return options;
}

QString labelOf(const QList<Option> &options, qint64 key, const QString &fallback)
{
    for (const Option &option : options)
        if (option.key == key)
            return option.label;
    return fallback;
}

qint64 ageRateIdFor(const QString &ageRate, const QList<Taxonomy> &ageRates)
{
    if (ageRate.isEmpty())
        return -1;
    // Name and id are tested entry by entry, so an earlier id match beats a later name match: for
    // "7", the list {7, "x"}, {12, "7"} gives 7, not 12.
    for (const Taxonomy &rate : ageRates)
        if (rate.name == ageRate || QString::number(rate.id) == ageRate)
            return rate.id;
    return -1;
}

QString ageRateNameOf(qint64 id, const QList<Taxonomy> &ageRates)
{
    if (id == -1)
        return {};
    for (const Taxonomy &rate : ageRates)
        if (rate.id == id)
            return rate.name;
    return {};
}

PanelValues PanelValues::fromFilters(const SearchFilters &filters, const QList<Taxonomy> &ageRates)
{
    PanelValues values;
    values.typeKey = typeKeyOf(filters.type);
    values.genreId = filters.genreId;
    values.imdb = filters.imdb;
    // An empty order would match no row of the sort menu, so it becomes "date".
    values.orderBy = filters.orderBy.isEmpty() ? QStringLiteral("date") : filters.orderBy;
    values.country = filters.country;
    values.language = filters.language;
    values.ageRateId = ageRateIdFor(filters.ageRate, ageRates);
    values.isDubbed = filters.isDubbed;
    values.yearFrom = filters.yearFrom;
    values.yearTo = filters.yearTo;
    values.actor = filters.actor;
    values.director = filters.director;
    return values;
}

SearchFilters PanelValues::toFilters(const QList<Taxonomy> &ageRates) const
{
    SearchFilters filters;
    filters.type = typeValue(typeKey);
    filters.genreId = genreId;
    filters.imdb = imdb;
    filters.orderBy = orderBy;
    filters.country = country;
    filters.language = language;
    // Filters that carried a decimal id leave the panel with the rating's name instead. Pass the
    // same ratings as to fromFilters, since an id missing from the list means no rating filter.
    filters.ageRate = ageRateNameOf(ageRateId, ageRates);
    filters.actor = actor.trimmed();
    filters.director = director.trimmed();
    filters.isDubbed = isDubbed;
    filters.yearFrom = yearFrom;
    filters.yearTo = yearTo;
    return filters;
}

// The clock is tested before the call, because calling an empty std::function throws.
int currentYear() { return (clock() ? clock()() : QDate::currentDate()).year(); }

void setLocalDateClock(LocalDateClock c) { clock() = std::move(c); }

} // namespace SearchOptions
