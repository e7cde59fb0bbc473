#pragma once
#include <QCoroQmlTask>
#include <QJSValue>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The shared view helpers for QML: text formats, and the dialogs that open over the window.
class Widgets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Widgets *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString toPersianDigits(qint64 n) const;
    // The icon asset of a device row (a Device, or a map with "type" and "name").
    Q_INVOKABLE QString deviceIcon(const QVariant &device) const;
    // The genre line of a Post over TempDb.genres.
    Q_INVOKABLE QString genreLabel(const QVariant &post) const;
    Q_INVOKABLE QString firstGrapheme(const QString &text) const;
    // The centred part of a picture, in texture coordinates (0..1), that covers a box as
    // PreserveAspectCrop does; all of it while either size is still unknown.
    Q_INVOKABLE QRectF coverCrop(QSizeF picture, QSizeF box) const;
    // The one address gate (http and https only) for addresses a page holds as text.
    Q_INVOKABLE QString safeUrl(const QString &address) const;

    // Opens a FileDialog or FolderDialog, in `folder` when it exists; false, with a snackbar,
    // when it cannot be built.
    Q_INVOKABLE bool openFileDialog(QObject *dialog, const QUrl &folder = QUrl());

    // showLoadingDialog(context): the handle closes it.
    Q_INVOKABLE QObject *showLoadingDialog(QObject *context);
    // showDevicesAlert(context, devices, onSelect): devices are Device values or maps with
    // "name" and "type"; onSelect(index) after the dialog closed, -1 for all devices.
    Q_INVOKABLE QObject *showDevicesAlert(QObject *context, const QVariantList &devices, const QJSValue &onSelect);
    // Every yes/no question of the pages: Widgets.confirm(page, {message, confirmLabel,
    // cancelLabel, confirmRole, cancelRole, face}).then(function (yes) { ... }). Roles are
    // "accent" (the default of confirm), "muted" (of cancel) or "danger"; face a popup of the
    // same properties, else the shared ConfirmDialog. True only for the confirm button while
    // the page is still shown.
    Q_INVOKABLE QCoro::QmlTask confirm(QObject *page, const QVariantMap &question);

private:
    explicit Widgets(QObject *parent = nullptr) : QObject(parent) { }
};
