#pragma once
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>

// The window's built-in file or folder dialog while it is open: the popup item that Qt
// Quick Dialogs put in the overlay (its owner is the dialog's popup); null when none shows.
inline QQuickItem *openFileDialogItem(QQuickItem *under)
{
    if (!under)
        return nullptr;
    QObject *owner = under->parent();
    if (owner && (owner->inherits("QQuickFileDialogImpl") || owner->inherits("QQuickFolderDialogImpl")) && under->isVisible())
        return under;
    for (QQuickItem *child : under->childItems())
        if (QQuickItem *found = openFileDialogItem(child))
            return found;
    return nullptr;
}

inline QQuickItem *openFileDialogItem(QQuickWindow *window)
{
    return openFileDialogItem(window->contentItem());
}
