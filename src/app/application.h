#pragma once
#include <functional>

class Bootstrap;
class QQmlApplicationEngine;
class QQuickWindow;
class SingleInstance;

// Application-wide set-up that must run before the first QGuiApplication: names, layout
// direction, the size of Qt Quick's texture atlas and the platform theme.
void prepareApplication();

// Loads the window into `engine` around `bootstrap`, applies the window options and
// starts the bootstrap after the first frame. Returns the window, or nullptr when the
// QML could not be loaded.
QQuickWindow *createAppWindow(QQmlApplicationEngine &engine, Bootstrap *bootstrap);

// A second start of the program brings the window back: shown (also when minimised), raised
// and focused.
void showOnSecondStart(SingleInstance *instance, QQuickWindow *window);

// Extra start-up steps of a build made for measuring (benchmarks, screenshots); the
// shipped client runs none.
struct StartHooks
{
    // Once the window is loaded, before the event loop runs.
    std::function<void(QQuickWindow *window, Bootstrap &bootstrap)> windowLoaded;
};

// The whole program: used by main().
int runVelmora(int argc, char **argv, const StartHooks &hooks = {});
