/*
 * Connects QML to the C++ helpers: it unpacks variants and maps into typed values, finds the
 * dialog host from the object QML passes, and forwards the call. The loading and devices dialogs
 * come back as a handle, or as null when no popup was made, while confirm() gives a task that QML
 * can wait on. Only coverCrop() computes its result here, and the class keeps no state of its own.
 */
#include "core/widgets/widgets.h"

#include "core/widgets/dialogs.h"
#include "core/widgets/view_format.h"
#include "data/local/temp_db.h"
#include "utils/service_url.h"

#include <QJSEngine>
#include <algorithm>
#include <QQmlEngine>

namespace {
Device deviceFrom(const QVariant &value)
{
    // Only a variant holding exactly a Device is taken as it is. Anything else is read as a map,
    // where a missing key gives an empty string or false.
    if (value.metaType() == QMetaType::fromType<Device>())
        return value.value<Device>();
    const QVariantMap map = value.toMap();
    Device device;
    device.name = map.value(QStringLiteral("name")).toString();
    device.type = map.value(QStringLiteral("type")).toString();
    device.isCurrent = map.value(QStringLiteral("isCurrent")).toBool();
    return device;
}

Dialogs::Role roleFrom(const QVariant &name, Dialogs::Role fallback)
{
    const QString role = name.toString();
    if (role == QLatin1String("accent"))
        return Dialogs::Role::accent;
    if (role == QLatin1String("muted"))
        return Dialogs::Role::muted;
    if (role == QLatin1String("danger"))
        return Dialogs::Role::danger;
    // A missing or unknown name is no error; the caller's default role applies.
    return fallback;
}

QObject *handleFor(QObject *popup)
{
    if (!popup)
        return nullptr;
    auto *handle = new DialogHandle(popup);
    // The handle is given to the QML engine, as nothing here keeps a pointer to delete it later.
    QQmlEngine::setObjectOwnership(handle, QQmlEngine::JavaScriptOwnership);
    return handle;
}
} // namespace

// The engine that asks for the singleton takes ownership of the new object.
Widgets *Widgets::create(QQmlEngine *, QJSEngine *) { return new Widgets(); }

QString Widgets::toPersianDigits(qint64 n) const { return VelmoraWidgets::toPersianDigits(n); }

QString Widgets::deviceIcon(const QVariant &device) const
{
    return VelmoraWidgets::deviceIconAsset(VelmoraWidgets::iconForDevice(deviceFrom(device)));
}

QString Widgets::genreLabel(const QVariant &post) const
{
    return PostFormat::genreLabel(post.value<Post>(), TempDb::genres());
}

QRectF Widgets::coverCrop(QSizeF picture, QSizeF box) const
{
    if (picture.width() <= 0 || picture.height() <= 0 || box.width() <= 0 || box.height() <= 0)
        return QRectF(0, 0, 1, 1);
    // The larger scale makes the picture fill the box on both sides. A 200 by 100 picture in a 100
    // by 100 box has scales 0.5 and 1, so 1 is used; w is 0.5 and h is 1, and the result is x
    // 0.25, y 0, the middle half of the picture.
    const qreal scale = std::max(box.width() / picture.width(), box.height() / picture.height());
    const qreal w = box.width() / scale / picture.width();
    const qreal h = box.height() / scale / picture.height();
    return QRectF((1 - w) / 2, (1 - h) / 2, w, h);
}

QString Widgets::firstGrapheme(const QString &text) const { return VelmoraWidgets::firstGrapheme(text); }

QString Widgets::safeUrl(const QString &address) const { return ServiceUrl::safe(address); }

bool Widgets::openFileDialog(QObject *dialog, const QUrl &folder) { return Dialogs::openFileDialog(dialog, folder); }

QObject *Widgets::showLoadingDialog(QObject *context)
{
    return handleFor(::showLoadingDialog(DialogHost::of(context)));
}

QObject *Widgets::showDevicesAlert(QObject *context, const QVariantList &devices, const QJSValue &onSelect)
{
    QList<Device> list;
    for (const QVariant &value : devices)
        list.append(deviceFrom(value));
    // The lambda keeps its own copy, because the choice is made after this method has returned.
    QJSValue callback = onSelect;
    return handleFor(::showDevicesAlert(DialogHost::of(context), list, [callback](int index) mutable {
        // onSelect may be undefined or another value that is not a function; the choice is then
        // dropped.
        if (callback.isCallable())
            callback.call({QJSValue(index)});
    }));
}

QCoro::QmlTask Widgets::confirm(QObject *page, const QVariantMap &question)
{
    Dialogs::Question asked;
    // A missing key becomes an empty string here and is passed on as such; no default text is
    // filled in.
    asked.message = question.value(QStringLiteral("message")).toString();
    asked.confirmLabel = question.value(QStringLiteral("confirmLabel")).toString();
    asked.cancelLabel = question.value(QStringLiteral("cancelLabel")).toString();
    asked.confirmRole = roleFrom(question.value(QStringLiteral("confirmRole")), Dialogs::Role::accent);
    asked.cancelRole = roleFrom(question.value(QStringLiteral("cancelRole")), Dialogs::Role::muted);
    asked.face = question.value(QStringLiteral("face")).toUrl();
    // The page goes in as a QPointer, which turns null if the page is destroyed while the question
    // is open.
    return Dialogs::confirmOnPage(Dialogs::confirmOver(DialogHost::of(page)), QPointer<QObject>(page),
                                  std::move(asked));
}
