#include "hooks/bench_hooks.h"

#include "platform/mpv_loader.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(VelmoraStylePlugin)

// The client with the measuring hooks, for the benchmark scripts and screenshots.
int main(int argc, char **argv)
{
    BenchHooks::startClock();
    MpvLoader::setCheckProgram(QStringLiteral(VELMORA_MEDIA_CHECK));
    return runVelmora(argc, argv, BenchHooks::startHooks());
}
