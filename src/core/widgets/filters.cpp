/*
 * Holds the fixed Persian labels and keys of the filter bar and hands them to QML as lists of
 * maps. The functions in FilterTables build their rows anew on each call, so no state is shared.
 * The FilterLabels methods wrap those rows for menus and chips, and pass label lookups on to the
 * same tables, so a menu entry and the label shown for its value come from one place.
 */
#include "core/widgets/filters.h"

#include <QVariantMap>

namespace FilterTables {

QString genreTitle() { return QStringLiteral("ژانر"); }
QString sortTitle() { return QStringLiteral("مرتب\u200cسازی"); }
QString scoreTitle() { return QStringLiteral("امتیاز IMDb"); }
QString allGenresLabel() { return QStringLiteral("همه ژانرها"); }

QList<SortRow> sortRows()
{
    return {
        {QStringLiteral("date"), QStringLiteral("جدیدترین")},
        {QStringLiteral("modified"), QStringLiteral("به\u200cروزترین")},
        {QStringLiteral("release"), QStringLiteral("سال انتشار")},
        {QStringLiteral("imdb_rate"), QStringLiteral("امتیاز IMDb")},
        {QStringLiteral("popular"), QStringLiteral("محبوب\u200cترین")},
    };
}

QList<ScoreRow> scoreRows()
{
    return {
        {0, QStringLiteral("همه امتیازها")}, {9, QStringLiteral("بالای ۹")}, {8, QStringLiteral("بالای ۸")},
        {7, QStringLiteral("بالای ۷")},      {6, QStringLiteral("بالای ۶")}, {5, QStringLiteral("بالای ۵")},
    };
}

QList<TypeChipRow> typeChips()
{
    QList<TypeChipRow> chips{{QStringLiteral("همه"), std::nullopt}};
    for (PostType type : {PostType::movie, PostType::series, PostType::animation, PostType::anime})
        chips.append({PostTypes::label(type), type});
    return chips;
}

// Id 0 is answered before the search, so it needs no genre in the list. An id that is not found,
// as with an empty list, gives the field's title.
QString genreLabel(qint64 genreId, const QList<Genre> &genres)
{
    if (genreId == 0)
        return allGenresLabel();
    for (const Genre &genre : genres)
        if (genre.id == genreId)
            return genre.name;
    return genreTitle();
}

QString sortLabel(const QString &orderBy)
{
    for (const SortRow &row : sortRows())
        if (row.key == orderBy)
            return row.label;
    return sortTitle();
}

// Matches the exact value, not a range: 7 finds its row, 0 gives the "all scores" label, and 4 has
// no row and falls back to the title.
QString scoreLabel(int imdb)
{
    for (const ScoreRow &row : scoreRows())
        if (row.value == imdb)
            return row.label;
    return scoreTitle();
}

} // namespace FilterTables

namespace {
QVariantMap entry(const QString &label, const QVariant &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// Keeps the order but drops any value whose type is not exactly Genre, so a foreign entry gives no
// blank menu row.
QList<Genre> genreList(const QVariantList &values)
{
    QList<Genre> genres;
    for (const QVariant &value : values)
        if (value.metaType() == QMetaType::fromType<Genre>())
            genres.append(value.value<Genre>());
    return genres;
}
} // namespace

// The constructor is private, so the QML engine gets its singleton here and takes ownership of it.
FilterLabels *FilterLabels::create(QQmlEngine *, QJSEngine *) { return new FilterLabels(); }

QVariantList FilterLabels::typeChips() const
{
    QVariantList chips;
    // The optional is tested before it is read, since the first chip carries no type and becomes
    // -1.
    for (const FilterTables::TypeChipRow &chip : FilterTables::typeChips())
        chips.append(QVariantMap{{QStringLiteral("label"), chip.label},
                                 {QStringLiteral("type"), chip.type ? int(*chip.type) : -1}});
    return chips;
}

QVariantList FilterLabels::genreEntries(const QVariantList &genres) const
{
    QVariantList entries{entry(FilterTables::allGenresLabel(), 0)};
    for (const Genre &genre : genreList(genres))
        entries.append(entry(genre.name, genre.id));
    return entries;
}

QVariantList FilterLabels::sortEntries() const
{
    QVariantList entries{entry(FilterTables::sortTitle(), QString())};
    for (const FilterTables::SortRow &row : FilterTables::sortRows())
        entries.append(entry(row.label, row.key));
    return entries;
}

// Unlike the other two menus, no entry is put in front: the table's own first row, 0, already
// stands for no limit.
QVariantList FilterLabels::scoreEntries() const
{
    QVariantList entries;
    for (const FilterTables::ScoreRow &row : FilterTables::scoreRows())
        entries.append(entry(row.label, row.value));
    return entries;
}

QString FilterLabels::genreLabel(qint64 genreId, const QVariantList &genres) const
{
    return FilterTables::genreLabel(genreId, genreList(genres));
}

QString FilterLabels::sortLabel(const QString &orderBy) const { return FilterTables::sortLabel(orderBy); }

QString FilterLabels::scoreLabel(int imdb) const { return FilterTables::scoreLabel(imdb); }
