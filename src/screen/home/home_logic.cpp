/*
 * Works out what the home page shows from the posts and sections it is given: titles with their
 * fallbacks, the meta line, the "view all" arguments and the way round the slider. The functions
 * keep no state and depend only on their arguments. metaChildren() builds its line through
 * addSegment(), which alone places the separators.
 */
#include "screen/home/home_logic.h"

#include "core/widgets/view_format.h"
#include "utils/json/json_rules.h"

namespace HomeLogic {

QStringList genreNames(const Post &post, const QList<Genre> &genres, int limit)
{
    return PostFormat::genreNames(post, genres, limit);
}

void addSegment(QList<MetaSegment> &segments, MetaSegment segment)
{
    // The separator goes in before the new segment, so the line neither starts nor ends with one,
    // whichever optional parts are absent.
    if (!segments.isEmpty())
        segments.append({MetaSegment::Kind::separator, QStringLiteral("·")});
    segments.append(std::move(segment));
}

QList<MetaSegment> metaChildren(const SliderPost &slide)
{
    using Kind = MetaSegment::Kind;
    QList<MetaSegment> segments;
    if (!slide.post.imdbRate.isEmpty())
        addSegment(segments, {Kind::rate, slide.post.imdbRate});
    const QString year = slide.post.releaseYear();
    // A release year of "0" is left out of the line.
    if (year != QLatin1String("0"))
        addSegment(segments, {Kind::text, year});
    if (!slide.time.isEmpty())
        addSegment(segments, {Kind::text, slide.time});
    // Added for every slide without a test, so the line has at least this segment.
    addSegment(segments, {Kind::tag, QStringLiteral("زیرنویس فارسی")});
    if (slide.post.hasDubbed)
        addSegment(segments, {Kind::tag, QStringLiteral("دوبله فارسی")});
    return segments;
}

QString englishTitle(const Post &post)
{
    return post.title.isEmpty() ? post.faTitle : post.title;
}

QString persianTitle(const Post &post)
{
    // With only faTitle set, englishTitle() already shows it, so this stays empty and the name
    // does not appear twice.
    return !post.title.isEmpty() && !post.faTitle.isEmpty() ? post.faTitle : QString();
}

QString featuredTitle(const SinglePost &single)
{
    if (!single.post.title.isEmpty())
        return single.post.title;
    if (!single.titleMovie.isEmpty())
        return single.titleMovie;
    return single.post.faTitle;
}

QString featuredSummary(const SinglePost &single)
{
    return single.faPlotMovie.isEmpty() ? single.post.summary : single.faPlotMovie;
}

QString backgroundUrl(const Post &post)
{
    const QString background = post.safeBgThumbnail();
    return background.isEmpty() ? post.safeThumbnail() : background;
}

TaxonomyPostsArgs onMoreClick(const ListSection &section)
{
    TaxonomyPostsArgs args;
    args.title = section.name;
    const QString taxonomy = section.taxonomy.value_or(QString());
    const std::optional<qint64> id = JsonRules::parseDecimalInt(section.taxonomyId.value_or(QString()));
    // A term needs both a taxonomy name and an id above 0. The early return leaves the archive
    // filters below at their defaults, so the two kinds of arguments do not mix.
    if (!taxonomy.isEmpty() && id && *id > 0) {
        args.taxonomy = taxonomy;
        args.id = *id;
        return args;
    }
    const auto flag = [](bool on) { return on ? QStringLiteral("on") : QString(); };
    args.postTypes = section.postType.join(QLatin1Char(','));
    args.broadcastStatus = section.broadcastStatus.join(QLatin1Char(','));
    args.dlboxType = section.dlboxType;
    args.miniSerial = flag(section.miniSerial);
    args.free = flag(section.free);
    args.dubbed = flag(section.shouldDubbed);
    args.orderBy = section.orderBy;
    return args;
}

int dotJumpSteps(int current, int target, int count)
{
    if (count <= 1)
        return 0;
    // In C++ the remainder keeps the sign of the dividend, so a move to a lower index needs count
    // added. From 4 to 0 of 5 slides: -4, then 1 step forwards.
    int forward = (target - current) % count;
    if (forward < 0)
        forward += count;
    // More than half way round is shorter backwards: 0 to 4 of 5 gives 4, and 8 > 5 makes it -1.
    // On a tie, 0 to 2 of 4, it stays 2.
    return 2 * forward > count ? forward - count : forward;
}

} // namespace HomeLogic
