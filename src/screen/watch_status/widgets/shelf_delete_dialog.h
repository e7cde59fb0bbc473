#pragma once
#include "screen/post_details/media_access.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The one confirmation before anything leaves the user's collections. Pages ask it and send
// their own event on true.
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

    explicit ShelfDelete(QObject *parent = nullptr) : QObject(parent) {}
    static ShelfDelete *create(QQmlEngine *, QJSEngine *);

    // The question for an action. A title is faTitle, else title; with neither, the question
    // names no title. A user list is named by its title (pass it as faTitle), else "لیست من".
    Q_INVOKABLE static QString question(ShelfDelete::Action action, const QString &faTitle = QString(),
                                        const QString &title = QString());

    // ShelfDelete.confirm(page, message).then(function (yes) { if (yes) ... }): true only
    // for the confirm button, and only while the page is still shown once the dialog closed.
    Q_INVOKABLE QCoro::QmlTask confirm(QObject *page, const QString &message);
};

// Whether a page may still act: it exists, and its route (when it has one) has not left.
bool pageStillShown(const QPointer<QObject> &page);

// The dialog through a presenter; the page is checked after the dialog closed.
QCoro::Task<bool> showShelfDeleteConfirmDialog(DialogPresenter &dialogs, QPointer<QObject> page, QString message);
// The dialog over the page's window.
QCoro::Task<bool> showShelfDeleteConfirmDialog(QObject *context, QString message);
