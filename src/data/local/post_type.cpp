/*
 * Maps each archive kind to its request value, label and name through one table indexed by the
 * enumeration's position.
 */
#include "data/local/post_type.h"

namespace PostTypes {

namespace {
struct Row
{
    const char16_t *name;
    const char16_t *apiValue;
    const char16_t *label;
};
// In the order of the enumeration.
constexpr Row kRows[] = {
    {u"movie", u"movies", u"فیلم"},
    {u"series", u"series", u"سریال"},
    {u"anime", u"anime", u"انیمه"},
    {u"animation", u"animations", u"انیمیشن"},
};

// The remainder keeps the index inside the table: a cast value of 4 would give row 0, movie. A new
// kind needs its row at the matching position and an entry in values().
const Row &row(PostType type) { return kRows[std::size_t(type) % std::size(kRows)]; }
} // namespace

QString apiValue(PostType type) { return QString::fromUtf16(row(type).apiValue); }
QString label(PostType type) { return QString::fromUtf16(row(type).label); }
QString name(PostType type) { return QString::fromUtf16(row(type).name); }
QString textForm(PostType type) { return QStringLiteral("PostType.") + name(type); }

QList<PostType> values() { return {PostType::movie, PostType::series, PostType::anime, PostType::animation}; }

} // namespace PostTypes
