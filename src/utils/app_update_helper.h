#pragma once
#include <QString>

// The folder of downloaded updates, and its clean-up.
class AppUpdateHelper
{
public:
    // "velmora_updates" under the cache folder.
    static QString updateFolder();
    // Deletes the update folder when it is a real folder of this user; a symlink or a
    // folder owned by someone else is left alone. Returns whether nothing is left.
    static bool cleanupLeftoverUpdates(const QString &folder = updateFolder());
};
