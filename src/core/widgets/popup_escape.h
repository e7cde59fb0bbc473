#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// Escape and the back key or back button close the topmost popup of the window only: a dialog
// over a sheet closes, the sheet stays. A topmost modal popup that Escape may not close (the
// loading dialog) keeps the key from the page beneath. Without a popup the key goes on as
// usual. One filter serves the whole application; placing this element installs it.
class PopupEscape : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PopupEscape(QObject *parent = nullptr);

    // Installs the application-wide filter once.
    static void install();
    // Closes the window's topmost popup that Escape may close; true when a popup took the
    // key (closed, or modal and kept open).
    static bool closeTopmost(QQuickWindow *window);
};
