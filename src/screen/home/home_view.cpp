/*
 * Offers the home page's sections to QML as a list of maps and answers its layout, genre and
 * slider questions. The data path runs from TempDb through the SectionMap visitor, which takes the
 * wording and fallbacks from HomeLogic and leaves out sections with nothing to draw. HomeView
 * stores no sections: each read builds the list again, and TempDb's change signal is passed on so
 * that bindings know when to read.
 */
#include "screen/home/home_view.h"

#include "data/local/temp_db.h"
#include "screen/home/home_logic.h"

#include <QVariantMap>

namespace {
QString segmentKind(HomeLogic::MetaSegment::Kind kind)
{
    using Kind = HomeLogic::MetaSegment::Kind;
    // Text leaves the switch and shares the last return, so the function gives a name for every
    // value, even one outside the enum.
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

// Gathers all a slide draws in one map. The titles and background are already resolved, so QML
// does not repeat the fallback rules; the whole post goes along for what needs more.
QVariantMap slideMap(const SliderPost &slide)
{
    QVariantList meta;
    for (const HomeLogic::MetaSegment &segment : HomeLogic::metaChildren(slide))
        meta.append(QVariantMap{{QStringLiteral("kind"), segmentKind(segment.kind)}, {QStringLiteral("text"), segment.text}});
    return {
        {QStringLiteral("post"), QVariant::fromValue(slide.post)},
        {QStringLiteral("englishTitle"), HomeLogic::englishTitle(slide.post)},
        {QStringLiteral("persianTitle"), HomeLogic::persianTitle(slide.post)},
        {QStringLiteral("summary"), slide.summary},
        {QStringLiteral("background"), HomeLogic::backgroundUrl(slide.post)},
        {QStringLiteral("meta"), meta},
    };
}

// Called by std::visit with the type a section holds at that moment. A new section type needs its
// own overload here, even an empty one, before this compiles.
struct SectionMap
{
    QVariantList &out;

    void operator()(const SliderSection &slider) const
    {
        // Returns before appending, so an empty slider leaves no gap in the list.
        if (slider.posts.isEmpty())
            return;
        QVariantList slides;
        for (const SliderPost &slide : slider.posts)
            slides.append(slideMap(slide));
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("slider")}, {QStringLiteral("slides"), slides}});
    }
    void operator()(const SingleSection &single) const
    {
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
        // A row without posts is dropped whole, along with its name and its "view all" arguments.
        if (list.posts.isEmpty())
            return;
        QVariantList posts;
        // Each post is wrapped in a QVariant because a QVariantList can hold nothing else; QML
        // gets them in the section's order.
        for (const Post &post : list.posts)
            posts.append(QVariant::fromValue(post));
        out.append(QVariantMap{
            {QStringLiteral("kind"), QStringLiteral("list")},
            {QStringLiteral("name"), list.name},
            {QStringLiteral("posts"), posts},
            {QStringLiteral("moreArgs"), QVariant::fromValue(HomeLogic::onMoreClick(list))},
        });
    }
    // These two kinds are accepted and add nothing, so the result can be shorter than TempDb's
    // list and its indexes do not match.
    void operator()(const GenresSection &) const {}
    void operator()(const NoticesSection &) const {}
};
} // namespace

HomeView::HomeView(QObject *parent) : QObject(parent)
{
    // Without this link QML would keep the list from its first read, since nothing else here emits
    // sectionsChanged.
    connect(TempDb::instance(), &TempDb::homeSectionsChanged, this, &HomeView::sectionsChanged);
}

HomeView *HomeView::create(QQmlEngine *, QJSEngine *)
{
    // Created without a parent; the QML engine owns the singleton it gets from create().
    return new HomeView();
}

QVariantList HomeView::sections() const
{
    QVariantList out;
    const QList<HomeSection> sections = TempDb::homeSections();
    // A fresh visitor for each section writes into the same out list.
    for (const HomeSection &section : sections)
        std::visit(SectionMap{out}, section.value());
    return out;
}

SlideLayout HomeView::slideLayout(double width, double height) const
{
    return computeSlideLayout(width, height);
}

QStringList HomeView::genreNames(const QVariant &post, int limit) const
{
    // The genre list is read at the call and has no signal here, so a binding on this result does
    // not update when only the genres change.
    return HomeLogic::genreNames(post.value<Post>(), TempDb::genres(), limit);
}

int HomeView::dotJumpSteps(int current, int target, int count) const
{
    // The sign carries the direction: from 0 to 3 of 4 slides gives -1, one step backwards.
    return HomeLogic::dotJumpSteps(current, target, count);
}
