#pragma once
#include "core/widgets/dialogs.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Asks a yes/no question in a dialog over the window. The answer is none when the dialog
// was dismissed (a tap outside, Escape) or could not be shown.
class DialogPresenter
{
public:
    // How a button is drawn: the filled accent button, muted text, or red text. The accent
    // button comes first in reading order.
    enum class Role { accent, muted, danger };

    struct Question
    {
        QString message;
        QString confirmLabel;
        QString cancelLabel;
        Role confirmRole = Role::accent;
        Role cancelRole = Role::muted;
    };

    virtual ~DialogPresenter() = default;
    virtual QCoro::Task<std::optional<bool>> confirm(Question question) = 0;
};

// The QML dialog over a host window: ConfirmDialog.qml, or another popup of the same
// properties (message, confirmLabel, cancelLabel, confirmRole, cancelRole, choice).
class PopupDialogPresenter : public DialogPresenter
{
public:
    explicit PopupDialogPresenter(DialogHost host, QUrl component = Dialogs::componentUrl("ConfirmDialog.qml"))
        : m_host(std::move(host)), m_component(std::move(component))
    {
    }
    QCoro::Task<std::optional<bool>> confirm(Question question) override;

private:
    DialogHost m_host;
    QUrl m_component;
};

// Where the gate sends a user who chose to sign in or to subscribe.
struct MediaAccessRoute
{
    DialogPresenter *dialogs = nullptr;
    // Closes what the action came from (a chooser), if it still exists; empty from the page.
    std::function<void()> closeCaller;
    // Replaces the current location.
    std::function<void(const QString &location)> go;
};

// Playing, downloading and copying links need a signed-in user with a subscription; the
// values are read fresh on every call. True at once when both hold. Otherwise a dialog
// explains what is missing and offers the way to it ("/auth" or "/subscription"); the
// result is then false whatever the user chose, so the action starts again afterwards.
QCoro::Task<bool> ensureMediaAccess(MediaAccessRoute route, QString label);

// The gate for QML: MediaAccess.ensure(view, label, chooserPopup).then(function (ok) { ... }).
class MediaAccess : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MediaAccess(QObject *parent = nullptr) : QObject(parent) {}
    static MediaAccess *create(QQmlEngine *, QJSEngine *);

    // callerPopup: the chooser the action came from, closed before the navigation; may be null.
    Q_INVOKABLE QCoro::QmlTask ensure(QObject *context, const QString &label, QObject *callerPopup = nullptr);
};
