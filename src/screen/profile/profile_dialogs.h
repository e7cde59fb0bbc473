#pragma once
#include <QCoroQmlTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The profile page's yes/no questions (signing out, signing devices out) in the shared
// confirm dialog: ProfileDialogs.confirm(page, message, yes, no).then(function (ok) { ... }).
// "no" is the accent button, "yes" red text. True only for "yes" while the page is still shown.
class ProfileDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ProfileDialogs(QObject *parent = nullptr) : QObject(parent) {}
    static ProfileDialogs *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QCoro::QmlTask confirm(QObject *page, const QString &message, const QString &confirmLabel,
                                       const QString &cancelLabel);
};
