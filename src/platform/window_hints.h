#pragma once

class QWindow;

// Hints to the window system that Qt has no call for, each a no-op where the window system
// reads none.
namespace WindowHints {
// Asks for the dark variant of the title bar (on X11, the window's _GTK_THEME_VARIANT
// "dark"); true when the hint was set.
bool preferDarkTitleBar(QWindow *window);
} // namespace WindowHints
