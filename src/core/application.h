#pragma once

class Bootstrap;
class QQmlApplicationEngine;
class QQuickWindow;

// Application-wide set-up that must run before the first QGuiApplication: names and
// layout direction.
void prepareApplication();

// Loads the window into `engine` around `bootstrap`, applies the window options and
// starts the bootstrap after the first frame. Returns the window, or nullptr when the
// QML could not be loaded.
QQuickWindow *createAppWindow(QQmlApplicationEngine &engine, Bootstrap *bootstrap);

// The whole program: used by main().
int runVelmora(int argc, char **argv);
