#pragma once
#include <QStringList>

// The stored "defaultPlaybackQuality" (0 "720", 1 "1080", 2 "480", 3 no preference) and the
// order in which the default-file search tries stream heights.
class PlaybackQualityPrefs
{
public:
    static constexpr int noPreference = 3;

    // The option labels of the preference, in index order.
    static QStringList labels();
    // The chosen height first, then the others in the order 720, 1080, 480; any index
    // outside 0..2 gives 720, 1080, 480.
    static QStringList priorityHeights(int index);
};
