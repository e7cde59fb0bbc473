#pragma once
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QCoreApplication>

// The window's built-in file or folder dialog while it is open: the popup item that Qt
// Quick Dialogs put in the overlay (its owner is the dialog's popup); null when none shows.
inline QQuickItem *openFileDialogItem(QQuickItem *under)
{
    if (!under)
        return nullptr;
    QObject *owner = under->parent();
    if (owner && (owner->inherits("QQuickFileDialogImpl") || owner->inherits("QQuickFolderDialogImpl"))
        && under->isVisible())
        return under;
    for (QQuickItem *child : under->childItems())
        if (QQuickItem *found = openFileDialogItem(child))
            return found;
    return nullptr;
}

inline QQuickItem *openFileDialogItem(QQuickWindow *window) { return openFileDialogItem(window->contentItem()); }

// The text Qt gives a standard button of its dialogs, in the language its translators read.
// `source` as Qt's own text: "Open", "Save", "Cancel".
inline QString qtButtonText(const char *source)
{
    return QCoreApplication::translate("QPlatformTheme", source).remove(QLatin1Char('&'));
}

// The shown button or row of an open file dialog whose text is `text`; null when none.
inline QQuickItem *fileDialogControl(QQuickItem *under, const QString &text)
{
    if (!under || !under->isVisible())
        return nullptr;
    if (under->inherits("QQuickAbstractButton") && under->property("text").toString() == text && under->width() > 0)
        return under;
    for (QQuickItem *child : under->childItems())
        if (QQuickItem *found = fileDialogControl(child, text))
            return found;
    return nullptr;
}

// The folder an open file dialog shows.
inline QString fileDialogFolder(QQuickItem *dialogItem)
{
    return dialogItem ? dialogItem->parent()->property("currentFolder").toUrl().toLocalFile() : QString();
}
