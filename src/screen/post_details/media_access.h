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
class Router;

// Where the gate sends a user who chose to sign in or to subscribe.
struct MediaAccessRoute
{
    Dialogs::Confirm confirm;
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

// What the gate for QML calls: the navigation to the way out.
struct MediaAccessCalls
{
    // Replaces the current location.
    std::function<void(const QString &location)> go;

    static MediaAccessCalls over(Router *router);
};

// The gate for QML: MediaAccess.ensure(view, label, chooserPopup).then(function (ok) { ... }).
// Its calls are BoundCalls<MediaAccessCalls>, bound in app/.
class MediaAccess : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MediaAccess(QObject *parent = nullptr) : QObject(parent) { }
    static MediaAccess *create(QQmlEngine *, QJSEngine *);

    // callerPopup: the chooser the action came from, closed before the navigation; may be null.
    Q_INVOKABLE QCoro::QmlTask ensure(QObject *context, const QString &label, QObject *callerPopup = nullptr);
};
