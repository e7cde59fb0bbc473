#include "platform/mpv_loader.h"

#include <QString>
#include <QStringList>

// Loads libmpv by the names given, in a process of its own, and reports which one loaded
// (see MpvLoader::check).
int main(int argc, char **argv)
{
    QStringList candidates;
    for (int i = 1; i < argc; ++i)
        candidates << QString::fromLocal8Bit(argv[i]);
    return MpvLoader::runCheck(candidates);
}
