/*
 * Works out column count, cell width and step from one formula, so the three agree for the same
 * input.
 */
#include "core/widgets/grid_columns.h"

#include <algorithm>
#include <cmath>

namespace GridColumns {

int count(double width, double maxCell, double gap)
{
    // Written as negations so that NaN also ends in one column.
    if (!(width > 0) || !(maxCell > 0) || !std::isfinite(width))
        return 1;
    gap = std::max(0.0, gap);
    // A small slack keeps an exact fit from rounding up to one column more.
    const double n = std::ceil((width + gap) / (maxCell + gap) - 1e-9);
    return std::max(1, int(n));
}

// For width 500, maxCell 180 and gap 10, count gives 3 and the cell is (500 - 20) / 3 = 160.
double cellWidth(double width, double maxCell, double gap)
{
    const int n = count(width, maxCell, gap);
    return std::max(0.0, (width - (n - 1) * std::max(0.0, gap)) / n);
}

double step(double width, double maxCell, double gap)
{
    return std::floor((cellWidth(width, maxCell, gap) + std::max(0.0, gap)) * 64) / 64;
}

} // namespace GridColumns

GridLayoutHelper *GridLayoutHelper::create(QQmlEngine *, QJSEngine *) { return new GridLayoutHelper(); }
