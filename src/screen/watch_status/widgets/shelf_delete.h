#pragma once
#include "core/widgets/dialogs.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The one confirmation before anything leaves the user's collections. Pages ask it through
// Widgets.confirm(page, ShelfDelete.ask(message)) and send their own event on true.
class ShelfDelete : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Action {
        WatchlistRemove,
        WatchlistClearAll,
        ShelfRemove,
        RecentlyViewedRemove,
        RecentlyViewedClearAll,
        UserListDelete,
    };
    Q_ENUM(Action)

    explicit ShelfDelete(QObject *parent = nullptr) : QObject(parent) { }
    static ShelfDelete *create(QQmlEngine *, QJSEngine *);

    // The question for an action. A title is faTitle, else title; with neither, the question
    // names no title. A user list is named by its title (pass it as faTitle), else "لیست من".
    Q_INVOKABLE static QString question(ShelfDelete::Action action, const QString &faTitle = QString(),
                                        const QString &title = QString());

    // The question in the shelf's own dialog: the red "پاکش کن" and the muted "نه ولش کن!".
    static Dialogs::Question confirmation(const QString &message);
    // The same for Widgets.confirm.
    Q_INVOKABLE static QVariantMap ask(const QString &message);
};
