/*
 * Spells the constants out by hand; anything but movies reads as series.
 */
#include "screen/top_250/top_250_type.h"

QString top250TypeText(Top250Type type)
{
    return type == Top250Type::movies ? QStringLiteral("Top250Type.movies") : QStringLiteral("Top250Type.series");
}
