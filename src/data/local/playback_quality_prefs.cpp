/*
 * Builds the quality labels and the search order from one list of heights, so an index means the
 * same in both.
 */
#include "data/local/playback_quality_prefs.h"

namespace {
const QStringList kHeights{QStringLiteral("720"), QStringLiteral("1080"), QStringLiteral("480")};
}

QStringList PlaybackQualityPrefs::labels() { return kHeights + QStringList{QStringLiteral("همه")}; }

QStringList PlaybackQualityPrefs::priorityHeights(int index)
{
    if (index < 0 || index >= kHeights.size())
        return kHeights;
    // Index 1 gives 1080, 720, 480.
    QStringList order{kHeights[index]};
    for (int i = 0; i < kHeights.size(); ++i) {
        if (i != index)
            order.append(kHeights[i]);
    }
    return order;
}
