/*
 * Turns the stored home sections into plain maps that QML can draw, and holds the text and slider
 * rules those maps need. sections() reads TempDb afresh on each call and visits each section with
 * SectionMap, which appends one map or skips the section; sliders go on through slideMap() and
 * metaChildren(). HomeRules keeps no copy of the data: it passes on TempDb's change signal, which
 * makes QML bindings read sections again. Genre names also come from TempDb, at the moment of the
 * call.
 */
#include "screen/home/home_rules.h"

#include "core/widgets/view_format.h"
#include "data/local/temp_db.h"
#include "utils/json/json_rules.h"

#include <QVariantMap>

namespace HomeLogic {

QStringList genreNames(const Post &post, const QList<Genre> &genres, int limit)
{
    return PostFormat::genreNames(post, genres, limit);
}

void addSegment(QList<MetaSegment> &segments, MetaSegment segment)
{
    // Tests the list rather than the caller's position, so callers can skip any segment without
    // counting what came before.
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
    // The year is compared as text; "0" means the line goes without one.
    if (year != QLatin1String("0"))
        addSegment(segments, {Kind::text, year});
    if (!slide.time.isEmpty())
        addSegment(segments, {Kind::text, slide.time});
    // The subtitle tag does not depend on the slide. A slide with no rating, year or time still
    // gets this one segment, with no separator before it.
    addSegment(segments, {Kind::tag, QStringLiteral("زیرنویس فارسی")});
    if (slide.post.hasDubbed)
        addSegment(segments, {Kind::tag, QStringLiteral("دوبله فارسی")});
    return segments;
}

QString englishTitle(const Post &post) { return post.title.isEmpty() ? post.faTitle : post.title; }

QString persianTitle(const Post &post)
{
    // Both titles must be set, since englishTitle() falls back to faTitle when title is empty.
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
    // An absent id is parsed as an empty string, and a result that is missing, zero or negative
    // sends the row to the archive arguments.
    const std::optional<qint64> id = JsonRules::parseDecimalInt(section.taxonomyId.value_or(QString()));
    if (!taxonomy.isEmpty() && id && *id > 0) {
        // A term is passed on its own: returning here keeps the row's post types, flags and order
        // out of the arguments.
        args.taxonomy = taxonomy;
        args.id = *id;
        return args;
    }
    // A flag travels as text: "on" when set, an empty string when not.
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
    // With one slide or none there is nowhere to move, and a count of 0 would divide by zero
    // below.
    if (count <= 1)
        return 0;
    // Brings the distance into 0 to count - 1 as forward steps. From 5 to 1 of 6 slides, -4
    // becomes 2.
    int forward = (target - current) % count;
    if (forward < 0)
        forward += count;
    // Doubling avoids the rounding of count / 2. From 1 to 5 of 6, forward is 4 and 8 > 6, so the
    // answer is -2; from 0 to 3 the two sides are equal and it stays 3.
    return 2 * forward > count ? forward - count : forward;
}

} // namespace HomeLogic

namespace {
QString segmentKind(HomeLogic::MetaSegment::Kind kind)
{
    using Kind = HomeLogic::MetaSegment::Kind;
    // These strings are what the QML side compares against, so a changed name has to change there
    // too. Text is also the result for a value outside the enum.
    switch (kind) {
        case Kind::rate:
            return QStringLiteral("rate");
        case Kind::tag:
            return QStringLiteral("tag");
        case Kind::separator:
            return QStringLiteral("separator");
        case Kind::text:
            break;
    }
    return QStringLiteral("text");
}

QVariantMap slideMap(const SliderPost &slide)
{
    QVariantList meta;
    // Segments become maps because MetaSegment is a plain C++ struct; separators stay as entries
    // of their own, in line order.
    for (const HomeLogic::MetaSegment &segment : HomeLogic::metaChildren(slide))
        meta.append(
            QVariantMap{{QStringLiteral("kind"), segmentKind(segment.kind)}, {QStringLiteral("text"), segment.text}});
    return {
        {QStringLiteral("post"), QVariant::fromValue(slide.post)},
        {QStringLiteral("englishTitle"), HomeLogic::englishTitle(slide.post)},
        {QStringLiteral("persianTitle"), HomeLogic::persianTitle(slide.post)},
        {QStringLiteral("summary"), slide.summary},
        {QStringLiteral("background"), HomeLogic::backgroundUrl(slide.post)},
        {QStringLiteral("meta"), meta},
    };
}

// Visitor for one home section. It needs an overload for each type the section can hold, or
// std::visit does not compile. It appends at most one map, so the drawn order follows the stored
// order.
struct SectionMap
{
    // A reference to the caller's list, so the visitor must not outlive it; sections() makes one
    // for each visit.
    QVariantList &out;

    void operator()(const SliderSection &slider) const
    {
        // Skipping an empty slider here means its view gets at least one slide.
        if (slider.posts.isEmpty())
            return;
        QVariantList slides;
        for (const SliderPost &slide : slider.posts)
            slides.append(slideMap(slide));
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("slider")}, {QStringLiteral("slides"), slides}});
    }
    void operator()(const SingleSection &single) const
    {
        // Appended without a test, unlike the slider and the list. The post itself goes along
        // beside the texts chosen from it.
        out.append(QVariantMap{
            {QStringLiteral("kind"), QStringLiteral("single")},
            {QStringLiteral("post"), QVariant::fromValue(single.post.post)},
            {QStringLiteral("title"), HomeLogic::featuredTitle(single.post)},
            {QStringLiteral("summary"), HomeLogic::featuredSummary(single.post)},
            {QStringLiteral("background"), HomeLogic::backgroundUrl(single.post.post)},
        });
    }
    void operator()(const ListSection &list) const
    {
        if (list.posts.isEmpty())
            return;
        QVariantList posts;
        for (const Post &post : list.posts)
            posts.append(QVariant::fromValue(post));
        // moreArgs is worked out now and sent with the row, so the view can hand it on without
        // knowing how a term and an archive differ.
        out.append(QVariantMap{
            {QStringLiteral("kind"), QStringLiteral("list")},
            {QStringLiteral("name"), list.name},
            {QStringLiteral("posts"), posts},
            {QStringLiteral("moreArgs"), QVariant::fromValue(HomeLogic::onMoreClick(list))},
        });
    }
    // Genres and notices have no block among these maps; the empty overloads drop them while
    // keeping the visit complete.
    void operator()(const GenresSection &) const { }
    void operator()(const NoticesSection &) const { }
};
} // namespace

HomeRules::HomeRules(QObject *parent) : QObject(parent)
{
    // Joins signal to signal, so each new section list in TempDb notifies the sections property.
    connect(TempDb::instance(), &TempDb::homeSectionsChanged, this, &HomeRules::sectionsChanged);
}

HomeRules *HomeRules::create(QQmlEngine *, QJSEngine *) { return new HomeRules(); }

QVariantList HomeRules::sections() const
{
    QVariantList out;
    const QList<HomeSection> sections = TempDb::homeSections();
    // The list is const, so the loop does not detach Qt's shared data and copy it.
    for (const HomeSection &section : sections)
        std::visit(SectionMap{out}, section.value());
    return out;
}

SlideLayout HomeRules::slideLayout(double width, double height) const { return computeSlideLayout(width, height); }

QStringList HomeRules::genreNames(const QVariant &post, int limit) const
{
    // value<Post>() gives a default Post when the variant holds something else, so a wrong
    // argument from QML does not fail here.
    return HomeLogic::genreNames(post.value<Post>(), TempDb::genres(), limit);
}

int HomeRules::dotJumpSteps(int current, int target, int count) const
{
    return HomeLogic::dotJumpSteps(current, target, count);
}
