#pragma once
#include "data/remote/model/videos/genre.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/post.h"
#include "screen/home/slide_layout.h"
#include "screen/taxonomy_posts/taxonomy_posts_args.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The home page's rules that do not depend on drawing.
namespace HomeLogic {

inline constexpr int kSlideGenreLimit = 3;
inline constexpr int kFeaturedGenreLimit = 4;

// The names of the post's genres over genres (the later genre of a repeated id names it;
// unknown ids and empty names are dropped), at most limit of them.
QStringList genreNames(const Post &post, const QList<Genre> &genres, int limit);

// One piece of a slide's meta line.
struct MetaSegment
{
    enum class Kind { rate, text, tag, separator };
    Kind kind = Kind::text;
    QString text;

    bool operator==(const MetaSegment &) const = default;
};

// The meta line of a slide: the rating, the year, the running time, then the tags, with a
// separator before every segment after the first.
QList<MetaSegment> metaChildren(const SliderPost &slide);
// Appends segment, with a separator when something is already there.
void addSegment(QList<MetaSegment> &segments, MetaSegment segment);

// The slide's main title: title, else faTitle.
QString englishTitle(const Post &post);
// The Persian line under it: faTitle, only when both titles are set.
QString persianTitle(const Post &post);

// The featured block's title: the post's title, else the section's titleMovie, else faTitle.
QString featuredTitle(const SinglePost &single);
// The featured block's summary: faPlotMovie, else the post's summary.
QString featuredSummary(const SinglePost &single);
// The background of a slide or the featured block: bgThumbnail, else thumbnail (both gated).
QString backgroundUrl(const Post &post);

// The arguments of a row's "view all": the taxonomy term when the row names one with an id
// above 0, else the archive the row was built from.
TaxonomyPostsArgs onMoreClick(const ListSection &section);

// Slides to move from current to target round an endless strip of count slides: negative
// goes backwards; the shorter way, forwards on a tie.
int dotJumpSteps(int current, int target, int count);

} // namespace HomeLogic

class QQmlEngine;
class QJSEngine;

// The home page's sections for QML, from TempDb.homeSections: the drawable ones only (a
// slider or a row with posts, a featured block), each a map with its "kind" ("slider",
// "single" or "list") and the values its view draws. Re-read on every new section list.
class HomeRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)

public:
    static HomeRules *create(QQmlEngine *, QJSEngine *);

    QVariantList sections() const;

    Q_INVOKABLE SlideLayout slideLayout(double width, double height) const;
    // The genre names of a Post over TempDb.genres, at most limit of them.
    Q_INVOKABLE QStringList genreNames(const QVariant &post, int limit) const;
    Q_INVOKABLE int dotJumpSteps(int current, int target, int count) const;

signals:
    void sectionsChanged();

private:
    explicit HomeRules(QObject *parent = nullptr);
};
