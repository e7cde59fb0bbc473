/*
 * Links in two static QML plugins and returns runVelmora's result as the exit code.
 */
#include "app/application.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(VelmoraStylePlugin)

int main(int argc, char **argv) { return runVelmora(argc, argv); }
