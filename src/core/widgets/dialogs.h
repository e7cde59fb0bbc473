#pragma once
#include "data/remote/model/user/device.h"

#include <QJSValue>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// Where a dialog opens: the window of the caller's view and the engine that built it. Taken
// first, so a dialog can still be opened or closed after the calling view has gone.
struct DialogHost
{
    QPointer<QQuickWindow> window;
    QPointer<QQmlEngine> engine;

    // From a view item, a popup inside a view, or a window; empty when none is reachable.
    static DialogHost of(QObject *context);
    bool isValid() const { return window && engine; }
};

namespace Dialogs {
// Opens one modal layer made from a module component over the host's window. The popup is
// destroyed once it has closed, whoever closed it. Null when it could not be made.
QObject *open(const DialogHost &host, const QUrl &component, const QVariantMap &properties = {});
// Closes a popup made by open (it then goes); nothing when it has gone already.
void close(QObject *popup);
QUrl componentUrl(const char *file);
// Opens a FileDialog or FolderDialog of QtQuick.Dialogs. Without a platform dialog, Qt builds
// its own from QML at open(), and a missing piece of it takes the client down; so those
// pieces are tried first, and when they fail to load the user reads a snackbar instead.
bool openFileDialog(QObject *dialog);
} // namespace Dialogs

// The handle of an open dialog: close() closes it; closed() reports the end, however it came.
class DialogHandle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("returned by the dialog helpers")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY closed)

public:
    explicit DialogHandle(QObject *popup, QObject *parent = nullptr);
    bool isOpen() const { return m_popup != nullptr; }
    Q_INVOKABLE void close();

Q_SIGNALS:
    void closed();

private:
    QPointer<QObject> m_popup;
};

// What a dialog reports back to its C++ caller: the dialog calls choose() after it closed.
class DialogChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog helpers")

public:
    explicit DialogChoice(std::function<void(int)> handler, QObject *parent = nullptr);
    Q_INVOKABLE void choose(int index);

private:
    std::function<void(int)> m_handler;
};

// The blocking loading dialog for C++ callers: open while the scope lives, or until close().
class LoadingDialogScope
{
public:
    explicit LoadingDialogScope(const DialogHost &host);
    explicit LoadingDialogScope(QObject *context) : LoadingDialogScope(DialogHost::of(context)) {}
    ~LoadingDialogScope();
    LoadingDialogScope(const LoadingDialogScope &) = delete;
    LoadingDialogScope &operator=(const LoadingDialogScope &) = delete;

    bool isOpen() const { return m_popup != nullptr; }
    void close();

private:
    QPointer<QObject> m_popup;
};

// showLoadingDialog: the non-dismissible LoadingDialog; the caller closes it by its handle.
QObject *showLoadingDialog(const DialogHost &host);
// showDevicesAlert: a row reports its index, the sign-out-everywhere button -1; the dialog
// closes first, then onSelect runs. A tap outside closes it without a call.
QObject *showDevicesAlert(const DialogHost &host, const QList<Device> &devices, std::function<void(int)> onSelect);
