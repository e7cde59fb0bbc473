/*
 * Picks badge and column sizes from fixed thresholds and hands them to QML as plain values,
 * unpacking the post and genres that arrive as variants.
 */
#include "screen/top_250/top_250_rules.h"

#include "core/widgets/view_format.h"
#include "data/remote/model/videos/post.h"

namespace Top250Look {

Badge badgeFor(int rank)
{
    // Longer numbers get a wider badge with smaller text: rank 9 gives 32 and 20, rank 10 gives 38
    // and 17.
    if (rank < 10)
        return {32, 20, 0};
    if (rank < 100)
        return {38, 17, 0};
    return {46, 14, -0.6};
}

int columnsFor(double width)
{
    if (width >= 1400)
        return 3;
    if (width >= 900)
        return 2;
    return 1;
}

} // namespace Top250Look

QVariantMap Top250Rules::badge(int rank) const
{
    const Top250Look::Badge b = Top250Look::badgeFor(rank);
    return {{QStringLiteral("width"), b.width},
            {QStringLiteral("fontSize"), b.fontSize},
            {QStringLiteral("letterSpacing"), b.letterSpacing}};
}

QStringList Top250Rules::genreNames(const QVariant &post, const QVariantList &genreValues) const
{
    QList<Genre> genres;
    // Entries that do not hold exactly a Genre are skipped, so no default-built genre joins the
    // list.
    for (const QVariant &value : genreValues)
        if (value.metaType() == QMetaType::fromType<Genre>())
            genres.append(value.value<Genre>());
    return PostFormat::genreNames(post.value<Post>(), genres, 4);
}
