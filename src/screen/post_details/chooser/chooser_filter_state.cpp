/*
 * Works out which files, qualities and seasons the chooser lists under the current filters, and
 * tracks which cards are open. A download box is split into version sections in a fixed order, and
 * these are then narrowed by version and by quality label. The labels from qualityOptions are
 * handed back to the filtering methods as their options, so a selected quality that is not among
 * them has no effect. The selected season counts from 1, with 0 for all seasons, while the
 * expanded season is a 0-based position.
 */
#include "screen/post_details/chooser/chooser_filter_state.h"

#include <algorithm>

namespace {

// Describes how one version is shown. The pointers refer to string literals, which live as long as
// the program, so the static table owns nothing.
struct VersionEntry
{
    MovieType type;
    const char *title;
    const char *icon;
    bool accent;
};

// The display order differs from MovieType's index order: screen before native.
const std::array<VersionEntry, 4> &versionOrder()
{
    static const std::array<VersionEntry, 4> order{{
        {MovieType::dubbed, "نسخه دوبله فارسی", "post_dubbed.svg", true},
        {MovieType::subtitle, "نسخه زیرنویس چسبیده", "post_subtitle.svg", true},
        {MovieType::screen, "نسخه پرده", "cinema_film.svg", false},
        {MovieType::native_, "نسخه اصلی", "play.svg", false},
    }};
    return order;
}

// One body serves films and series, since both box types offer list(type). Item appears only in
// the return type and cannot be deduced, so callers have to name it.
template<class Item, class Box> QList<TypeSection<Item>> entriesOf(const Box &box)
{
    QList<TypeSection<Item>> sections;
    for (const VersionEntry &entry : versionOrder()) {
        const QList<Item> &items = box.list(entry.type);
        // A version without files gets no section, so callers never have to draw an empty heading
        // for it.
        if (items.isEmpty())
            continue;
        sections.append(
            {entry.type, QString::fromUtf8(entry.title), QString::fromLatin1(entry.icon), entry.accent, items});
    }
    return sections;
}

// The offered options and the filters both take their labels from labelOf. Were one side to build
// them differently, a chosen quality would match no file.
QString labelOf(const MovieInfo &file) { return ChooserFilterState::qualityLabel(file.mainQuality, file.quality); }

QString labelOf(const QualityInfo &quality)
{
    return ChooserFilterState::qualityLabel(quality.mainQuality, quality.quality);
}

} // namespace

QList<TypeSection<MovieInfo>> ChooserFilterState::movieTypeEntries(const MovieDownloadBox &box)
{
    return entriesOf<MovieInfo>(box);
}

QList<TypeSection<QualityInfo>> ChooserFilterState::seriesTypeEntries(const SeriesDownloadBox &box)
{
    return entriesOf<QualityInfo>(box);
}

// The main quality wins unless it is blank: " " with "720p" gives "720p", and "1080p" with any
// other text gives "1080p".
QString ChooserFilterState::qualityLabel(const QString &mainQuality, const QString &quality)
{
    const QString main = mainQuality.trimmed();
    return main.isEmpty() ? quality.trimmed() : main;
}

QStringList ChooserFilterState::seasonOptions(const QList<Season> &seasons, const QString &allLabel)
{
    // The entry for all seasons takes index 0, so the season at list position 2 is option 3.
    // selectedSeasonIndex relies on this shift by one.
    QStringList options{allLabel.isEmpty() ? QStringLiteral("همه‌ی فصل‌ها") : allLabel};
    for (const Season &season : seasons)
        options.append(QStringLiteral("فصل ") + season.name);
    return options;
}

QList<MetaLine> ChooserFilterState::fileMetaLines(const MovieInfo &file, MovieType type)
{
    QList<MetaLine> lines;
    const auto add = [&lines](const char *label, const QString &value) {
        // Empty values are dropped here, so a file with no size simply has no size line.
        if (!value.isEmpty())
            lines.append({QString::fromUtf8(label), value});
    };
    // With no encoder the plain quality text is shown; otherwise the file's own combined label is
    // used.
    add("کیفیت", file.encoder.isEmpty() ? file.quality : file.qualityLabel());
    add("حجم", file.size);
    add("انکدر", file.encoder);
    if (!file.subtitleTypes.isEmpty()) {
        // The same field is titled by version; screen and native files share the general title.
        const char *label = type == MovieType::dubbed     ? "دوبله"
                            : type == MovieType::subtitle ? "نوع زیرنویس"
                                                          : "جزئیات";
        add(label, file.subtitleTypes);
    }
    return lines;
}

// With both flags off every version passes. Turning on either one hides screen and native files,
// and with both on the subtitled and dubbed versions pass together.
bool ChooserFilterState::matchesType(MovieType type) const
{
    if (!subtitleOnly && !dubbedOnly)
        return true;
    if (type == MovieType::subtitle)
        return subtitleOnly;
    if (type == MovieType::dubbed)
        return dubbedOnly;
    return false;
}

// A non-null film selects the film branch and seasons is then ignored; null means a series. Only
// versions that pass matchesType add labels, so the options follow the version filter.
QStringList ChooserFilterState::qualityOptions(const MovieDownloadBox *film, const QList<Season> &seasons) const
{
    QStringList labels;
    const auto take = [&labels](const QString &label) {
        // Skips blanks and repeats while keeping the order of first appearance, which the stable
        // sort below falls back on for equal keys.
        if (!label.isEmpty() && !labels.contains(label))
            labels.append(label);
    };
    if (film) {
        for (const auto &section : movieTypeEntries(*film)) {
            if (matchesType(section.type))
                for (const MovieInfo &file : section.items)
                    take(labelOf(file));
        }
    } else {
        QList<const Season *> inScope;
        // An index outside 1 to the season count, 0 included, takes in all seasons. The pointers
        // lead into the caller's list, which is not changed during the call.
        if (selectedSeasonIndex >= 1 && selectedSeasonIndex <= seasons.size())
            inScope.append(&seasons.at(selectedSeasonIndex - 1));
        else
            for (const Season &season : seasons)
                inScope.append(&season);
        for (const Season *season : inScope) {
            for (const auto &section : seriesTypeEntries(season->items)) {
                if (matchesType(section.type))
                    for (const QualityInfo &quality : section.items)
                        take(labelOf(quality));
            }
        }
    }
    // Larger keys come first, and labels with equal keys stay in the order in which they were
    // found.
    std::stable_sort(labels.begin(), labels.end(), [](const QString &a, const QString &b) {
        return SeriesDownloadBox::episodeNameSortKey(a) > SeriesDownloadBox::episodeNameSortKey(b);
    });
    return labels;
}

// Ignores a selection that is not on offer but does not erase it, so it takes effect again once
// the options include it, for instance after a change of season.
std::optional<QString> ChooserFilterState::effectiveSelectedQuality(const QStringList &options) const
{
    if (selectedQuality && options.contains(*selectedQuality))
        return selectedQuality;
    return std::nullopt;
}

QList<TypeSection<MovieInfo>> ChooserFilterState::filteredMovieSections(const MovieDownloadBox &box,
                                                                        const QStringList &options) const
{
    const std::optional<QString> quality = effectiveSelectedQuality(options);
    QList<TypeSection<MovieInfo>> kept;
    // The loop takes each section by value because its items may be replaced below; the box itself
    // stays unchanged.
    for (TypeSection<MovieInfo> section : movieTypeEntries(box)) {
        if (!matchesType(section.type))
            continue;
        if (quality) {
            QList<MovieInfo> files;
            for (const MovieInfo &file : section.items)
                if (labelOf(file) == *quality)
                    files.append(file);
            section.items = files;
        }
        // Filtering by quality can empty a section that had files, so the check comes after it.
        if (!section.items.isEmpty())
            kept.append(section);
    }
    return kept;
}

// Each section kept here ends up with exactly one entry: the first match for a chosen quality, the
// best-ranked one, or a merge of all the qualities.
QList<TypeSection<QualityInfo>> ChooserFilterState::filteredSeriesSections(const SeriesDownloadBox &box,
                                                                           const QStringList &options) const
{
    const std::optional<QString> quality = effectiveSelectedQuality(options);
    QList<TypeSection<QualityInfo>> kept;
    for (TypeSection<QualityInfo> section : seriesTypeEntries(box)) {
        if (!matchesType(section.type))
            continue;
        QList<QualityInfo> qualities;
        for (const QualityInfo &item : section.items)
            if (!quality || labelOf(item) == *quality)
                qualities.append(item);
        // Has to come before the picks below, because QList::first must not be called on an empty
        // list.
        if (qualities.isEmpty())
            continue;
        if (quality) {
            // A chosen quality settles the pick, so seriesPick is not consulted; if several
            // entries share the label, the first one is taken.
            section.items = {qualities.first()};
        } else if (seriesPick == SeriesPick::best) {
            // The best-ranked entry by its label's first number; ties keep their order.
            std::stable_sort(qualities.begin(), qualities.end(), [](const QualityInfo &a, const QualityInfo &b) {
                return SeriesDownloadBox::episodeNameSortKey(labelOf(a))
                       > SeriesDownloadBox::episodeNameSortKey(labelOf(b));
            });
            section.items = {qualities.first()};
        } else
            section.items = {qualities.size() == 1 ? qualities.first()
                                                   : SeriesDownloadBox::mergeEpisodesAcrossQualities(qualities)};
        kept.append(section);
    }
    return kept;
}

// Returns 0-based positions in seasons. With option 2 selected, only position 1 can be listed.
QList<int> ChooserFilterState::listedSeasons(const QList<Season> &seasons, const QStringList &options) const
{
    QList<int> listed;
    for (int at = 0; at < seasons.size(); ++at) {
        if (selectedSeasonIndex != 0 && selectedSeasonIndex != at + 1)
            continue;
        // A season left with nothing after filtering is skipped, so the result can have gaps such
        // as 0 and 2. Use its values, not their places in it, to index seasons.
        if (!filteredSeriesSections(seasons.at(at).items, options).isEmpty())
            listed.append(at);
    }
    return listed;
}

// Picking a season also opens its card: option 3 expands position 2. Option 0 leaves the expanded
// card as it was.
void ChooserFilterState::selectSeason(int optionIndex)
{
    selectedSeasonIndex = optionIndex;
    if (optionIndex >= 1)
        expandedSeasonIndex = optionIndex - 1;
}

void ChooserFilterState::cycleSeason(int step, int optionCount)
{
    // With one option there is nowhere to move, and with none the remainder below would divide by
    // zero.
    if (optionCount <= 1)
        return;
    // In C++ the remainder keeps the sign of a negative value, hence the added count. From option
    // 0 with step -1 and 4 options: -1 % 4 is -1, plus 4 is 3, so it wraps to the last option.
    selectSeason(((selectedSeasonIndex + step) % optionCount + optionCount) % optionCount);
}

// The allQualities value is stored as no selection, so the filters need only one test for "any
// quality".
void ChooserFilterState::chooseQuality(const QString &value)
{
    if (value == allQualities)
        selectedQuality.reset();
    else
        selectedQuality = value;
}

// One position is stored, so opening a season card closes the one open before; toggling the open
// card closes it.
void ChooserFilterState::toggleSeasonCard(int position)
{
    if (expandedSeasonIndex == position)
        expandedSeasonIndex.reset();
    else
        expandedSeasonIndex = position;
}

// Each scope remembers one open card. Inserting under an existing key replaces its position, while
// cards in other scopes stay as they are.
void ChooserFilterState::toggleTypeCard(const QString &scope, int position)
{
    if (isTypeCardOpen(scope, position))
        expandedTypeIndex.remove(scope);
    else
        expandedTypeIndex.insert(scope, position);
}

bool ChooserFilterState::isTypeCardOpen(const QString &scope, int position) const
{
    // A scope without an entry has to read as closed. Looking up a default value would give 0 and
    // make the first card seem open.
    const auto found = expandedTypeIndex.constFind(scope);
    return found != expandedTypeIndex.constEnd() && *found == position;
}

QString ChooserFilterState::seasonPillLabel(const QStringList &seasonOptions) const
{
    if (seasonOptions.isEmpty())
        return QString();
    // std::clamp needs its upper bound to be no less than the lower, so the empty list is handled
    // first. With 3 labels, an index of 5 shows the last one.
    return seasonOptions.at(std::clamp(selectedSeasonIndex, 0, int(seasonOptions.size()) - 1));
}

// Goes by the effective quality, so the text agrees with the filtered lists even when the stored
// selection is not on offer.
QString ChooserFilterState::qualityPillLabel(const QStringList &options) const
{
    const std::optional<QString> quality = effectiveSelectedQuality(options);
    return quality ? QStringLiteral("کیفیت ") + *quality : QStringLiteral("همه کیفیت‌ها");
}
