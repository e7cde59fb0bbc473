/*
 * Turns a slide's width and height into the sizes its view draws with. The panel comes first, the
 * margins cut it down to the content box, and that box decides the compact mode, the number of
 * summary lines and the poster. Each step reads fields set by the steps before it, so their order
 * matters.
 */
#include "screen/home/slide_layout.h"

#include <algorithm>

PosterSize posterSize(double w, double h, bool compact)
{
    PosterSize size;
    if (compact) {
        size.width = std::clamp(0.42 * w, 100.0, 308.0);
        // The width proposes a height and the box may cut it, after which the width follows to
        // keep the ratio. For 500 x 400: width 210 asks for about 320, only 204 is free, so the
        // poster becomes about 134 x 204.
        const double ideal = size.width / kSlidePosterRatio;
        const double available = std::clamp(h - 196, 0.0, ideal);
        if (available < 80)
            return {};
        if (ideal > available) {
            size.height = available;
            size.width = available * kSlidePosterRatio;
        } else {
            size.height = ideal;
        }
        return size;
    }
    size.width = std::clamp(w - 220, 120.0, 308.0);
    size.height = size.width / kSlidePosterRatio;
    if (size.height > 0.92 * h) {
        size.height = 0.92 * h;
        size.width = size.height * kSlidePosterRatio;
    }
    return size;
}

bool showPoster(PosterSize size, double contentWidth)
{
    // The clamps above would still give a 100 px poster on a panel of no width.
    return contentWidth > 0 && size.width >= 100 && size.height >= 80;
}

SlideLayout computeSlideLayout(double W, double H)
{
    SlideLayout layout;
    const double half = 0.55 * W;
    // 108 is the default left margin plus the right one. W = 1200 gives half = 660, which leaves
    // 552, so the panel stays at 660; W = 1100 leaves 497, so it widens to 940.
    layout.panelWidth = half - 108 >= 520 ? half : std::max(0.0, W - 160);
    layout.leftMargin = layout.panelWidth > half + 1 ? 24 : 44;
    layout.contentWidth = std::max(0.0, layout.panelWidth - layout.leftMargin - layout.rightMargin);
    layout.contentHeight = std::max(0.0, H - layout.topMargin - layout.bottomMargin);
    layout.compact = layout.contentWidth < 520;
    layout.summaryLines = layout.compact || layout.contentHeight < 420 ? 2 : 3;
    layout.textScale = layout.compact ? 0.82 : 1.0;
    const PosterSize poster = posterSize(layout.contentWidth, layout.contentHeight, layout.compact);
    layout.showPoster = showPoster(poster, layout.contentWidth);
    if (layout.showPoster) {
        layout.posterWidth = poster.width;
        layout.posterHeight = poster.height;
    }
    return layout;
}
