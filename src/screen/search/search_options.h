#pragma once
#include "data/remote/model/videos/genre.h"
#include "data/remote/model/videos/taxonomy.h"
#include "screen/search/search_filters.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// The option tables of the search page's sort menu and of the advanced panel. These labels
// are the search page's own; the archive filter bar has its own on purpose.
namespace SearchOptions {

struct SortRow
{
    QString key;
    QString label;
};

// An entry of a select with a number key.
struct Option
{
    qint64 key = 0;
    QString label;

    bool operator==(const Option &) const = default;
};

// The five sort keys in menu order, "date" first.
QList<SortRow> sortRows();
// The key's label; an unknown key shows the label of "date".
QString sortLabel(const QString &key);

// Keyed by id: each id once, in first-seen order; a later entry with a known id replaces
// that entry's label where it stands (so an entry with the "all" id renames "all").
QList<Option> keyed(QList<Option> entries);

QString allLabel();
QString allScoresLabel();

// 0 "all", then the four kinds; the key's API value is typeValue(key).
QList<Option> typeOptions();
QString typeValue(qint64 key);
// The key whose API value is `type`, else 0.
qint64 typeKeyOf(const QString &type);
QList<Option> imdbOptions();
QList<Option> genreOptions(const QList<Genre> &genres);
// Countries and languages: 0 "all" first.
QList<Option> taxonomyOptions(const QList<Taxonomy> &entries);
// Age ratings: -1 "all" first (0 may be a rating).
QList<Option> ageRateOptions(const QList<Taxonomy> &ageRates);
// 0 "all", then currentYear down to 1950.
QList<Option> yearOptions(int currentYear);
// The label of key among options, else the fallback.
QString labelOf(const QList<Option> &options, qint64 key, const QString &fallback);

// The id of the first rating named ageRate or whose decimal id is ageRate; -1 for "" or none.
qint64 ageRateIdFor(const QString &ageRate, const QList<Taxonomy> &ageRates);
// The name of the first rating with the id; "" for -1 or an unknown id.
QString ageRateNameOf(qint64 id, const QList<Taxonomy> &ageRates);

// The panel's controls, set once from the page's filters when it opens.
struct PanelValues
{
    qint64 typeKey = 0;
    qint64 genreId = 0;
    int imdb = 0;
    QString orderBy = QStringLiteral("date");
    qint64 country = 0;
    qint64 language = 0;
    qint64 ageRateId = -1;
    bool isDubbed = false;
    int yearFrom = 0;
    int yearTo = 0;
    QString actor;
    QString director;

    static PanelValues fromFilters(const SearchFilters &filters, const QList<Taxonomy> &ageRates);
    // The filters the panel submits: the rating by name, names trimmed.
    SearchFilters toFilters(const QList<Taxonomy> &ageRates) const;
};

// Today's local date; tests set their own.
using LocalDateClock = std::function<QDate()>;
int currentYear();
void setLocalDateClock(LocalDateClock clock);

} // namespace SearchOptions
