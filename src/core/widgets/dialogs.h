#pragma once
#include "data/remote/model/user/device.h"

#include <QCoroTask>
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
#include <optional>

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
// The dialog starts in `folder` (a save, in the folder of the file it offers; else where it
// was last) when that exists, else in the user's home. Qt's own is drawn in the client's
// look. Once it closes, however, the keys go back to where they were (or to the page).
bool openFileDialog(QObject *dialog, const QUrl &folder = QUrl());

// How a button of a yes/no question is drawn: the filled accent button, muted text, or red
// text. The accent button comes first in reading order.
enum class Role { accent, muted, danger };

struct Question
{
    QString message;
    QString confirmLabel;
    QString cancelLabel;
    Role confirmRole = Role::accent;
    Role cancelRole = Role::muted;
    // The popup that asks: ConfirmDialog.qml when empty, or another of the same properties
    // (message, confirmLabel, cancelLabel, confirmRole, cancelRole, choice).
    QUrl face;
};

// Asks a yes/no question over the host's window. The answer is none when the dialog was
// dismissed (a tap outside, Escape) or could not be shown.
QCoro::Task<std::optional<bool>> confirm(DialogHost host, Question question);

// How a flow asks its questions: Dialogs::confirm over a window in the program, fakes in tests.
using Confirm = std::function<QCoro::Task<std::optional<bool>>(Question question)>;
Confirm confirmOver(DialogHost host);

// The question a page asks before it acts: true only for the confirm button, and only while
// the page is still shown once the dialog closed.
QCoro::Task<bool> confirmOnPage(Confirm ask, QPointer<QObject> page, Question question);
} // namespace Dialogs

// Whether a page may still act: it exists, and its route (when it has one) has not left.
bool pageStillShown(const QPointer<QObject> &page);

// Gives the keyboard back to `holder` once the file dialog it watches has closed; goes then.
class DialogKeysReturn : public QObject
{
    Q_OBJECT

public:
    DialogKeysReturn(QObject *dialog, QQuickItem *holder);

private Q_SLOTS:
    void onVisibleChanged();

private:
    QPointer<QQuickItem> m_holder;
};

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
    explicit LoadingDialogScope(QObject *context) : LoadingDialogScope(DialogHost::of(context)) { }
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
