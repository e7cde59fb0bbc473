/*
 * Picks the three colours of a card from its index and turns a genre into the arguments of its
 * taxonomy list. Plain functions do the work, and a QML singleton wraps them.
 */
#include "screen/categories/category_cards_helper.h"

#include <iterator>

namespace CategoryCards {

namespace {
constexpr Colours kPalette[] = {
    {0xFF1A0800, 0xFF3C1800, 0xFFFF4400}, {0xFF020D15, 0xFF04182A, 0xFF00AAFF}, {0xFF0A000A, 0xFF1C0018, 0xFF9900FF},
    {0xFF030A08, 0xFF091A14, 0xFF00CC88}, {0xFF100F00, 0xFF282500, 0xFFFFCC00}, {0xFF020510, 0xFF071028, 0xFF4488FF},
    {0xFF050A0A, 0xFF0A1A18, 0xFF00DDCC}, {0xFF150008, 0xFF2A0018, 0xFFFF3388},
};
constexpr int kRows = int(std::size(kPalette));
} // namespace

// The second modulo brings a negative index into range: -1 % 8 is -1, which becomes 7, the last
// row; 8 wraps to 0.
Colours palette(int index) { return kPalette[((index % kRows) + kRows) % kRows]; }

TaxonomyPostsArgs genreArgs(const Genre &genre)
{
    TaxonomyPostsArgs args;
    args.taxonomy = QStringLiteral("genres");
    args.id = genre.id;
    args.title = genre.name;
    return args;
}

} // namespace CategoryCards

CategoryCardsHelper *CategoryCardsHelper::create(QQmlEngine *, QJSEngine *) { return new CategoryCardsHelper(); }

QVariant CategoryCardsHelper::genreArgs(const QVariant &genre) const
{
    // The type must match exactly, with no conversion tried; an empty variant fails too.
    if (genre.metaType() != QMetaType::fromType<Genre>())
        return {};
    return QVariant::fromValue(CategoryCards::genreArgs(genre.value<Genre>()));
}
