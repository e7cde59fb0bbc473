#include "core/widgets/dialogs.h"

#include "config/generic_error.h"
#include "core/router.h"
#include "core/widgets/awaited_dialog.h"
#include "core/widgets/popup_escape.h"
#include "core/widgets/snackbar_service.h"
#include "core/widgets/view_format.h"

#include <QDebug>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <utility>

DialogHost DialogHost::of(QObject *context)
{
    DialogHost host;
    QQuickItem *item = qobject_cast<QQuickItem *>(context);
    if (!item && context) {
        if (auto *window = qobject_cast<QQuickWindow *>(context))
            item = window->contentItem();
        else // a popup: its parent item sits in the view
            item = context->property("parent").value<QQuickItem *>();
    }
    if (!item)
        return host;
    host.window = item->window();
    host.engine = qmlEngine(item);
    if (!host.engine && host.window)
        host.engine = qmlEngine(host.window->contentItem());
    if (!host.engine && context)
        host.engine = qmlEngine(context);
    return host;
}

namespace Dialogs {

QUrl componentUrl(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Velmora/core/widgets/") + QLatin1String(file));
}

QObject *open(const DialogHost &host, const QUrl &url, const QVariantMap &properties)
{
    if (!host.isValid())
        return nullptr;
    PopupEscape::install();
    QQuickItem *overlayParent = host.window->contentItem();
    QQmlComponent component(host.engine, url, QQmlComponent::PreferSynchronous);
    // A component that failed to compile must not be instantiated (Qt 6.4 crashes on it).
    if (component.isError()) {
        qWarning().noquote() << "dialog" << url.fileName() << "could not be made:" << component.errorString();
        return nullptr;
    }
    QVariantMap props = properties;
    props.insert(QStringLiteral("parent"), QVariant::fromValue(overlayParent));
    QObject *popup = component.createWithInitialProperties(props, host.engine->rootContext());
    if (!popup) {
        qWarning().noquote() << "dialog" << url.fileName() << "could not be made:" << component.errorString();
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(popup, QQmlEngine::CppOwnership);
    popup->setParent(overlayParent);
    QObject::connect(popup, SIGNAL(closed()), popup, SLOT(deleteLater()));
    QMetaObject::invokeMethod(popup, "open");
    return popup;
}

void close(QObject *popup)
{
    if (!popup)
        return;
    if (popup->property("visible").toBool())
        QMetaObject::invokeMethod(popup, "close");
    else // never shown, or already leaving: it goes all the same
        popup->deleteLater();
}

bool openFileDialog(QObject *dialog)
{
    QQmlEngine *engine = dialog ? qmlEngine(dialog) : nullptr;
    if (!engine)
        return false;
    // The file Qt builds on open(), compiled (never made) by the engine that will build it,
    // so the style's variant and every import it needs are resolved here first.
    const QString type = dialog->inherits("QQuickFolderDialog") ? QStringLiteral("FolderDialog") : QStringLiteral("FileDialog");
    const QString file = QStringLiteral(":/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/") + type + QStringLiteral(".qml");
    if (QFile::exists(file)) {
        QQmlComponent probe(engine, QUrl(QStringLiteral("qrc") + file), QQmlComponent::PreferSynchronous);
        if (probe.isError()) {
            qWarning().noquote() << "the" << type << "cannot be built:" << probe.errorString();
            showVelmoraSnackbar(dialog, genericErrorText());
            return false;
        }
    }
    // A dialog made before its view joined a window took no window then.
    if (!dialog->property("parentWindow").value<QWindow *>()) {
        if (auto *item = qobject_cast<QQuickItem *>(dialog->parent()); item && item->window())
            dialog->setProperty("parentWindow", QVariant::fromValue<QWindow *>(item->window()));
    }
    return QMetaObject::invokeMethod(dialog, "open");
}

namespace {
QString roleName(Role role)
{
    switch (role) {
    case Role::accent: return QStringLiteral("accent");
    case Role::muted: return QStringLiteral("muted");
    case Role::danger: return QStringLiteral("danger");
    }
    return QString();
}
} // namespace

QCoro::Task<std::optional<bool>> confirm(DialogHost host, Question question)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("message"), question.message);
    properties.insert(QStringLiteral("confirmLabel"), question.confirmLabel);
    properties.insert(QStringLiteral("cancelLabel"), question.cancelLabel);
    properties.insert(QStringLiteral("confirmRole"), roleName(question.confirmRole));
    properties.insert(QStringLiteral("cancelRole"), roleName(question.cancelRole));
    const QUrl face = question.face.isEmpty() ? componentUrl("ConfirmDialog.qml") : question.face;
    QCoro::Task<std::optional<int>> dialog = awaitDialogChoice(std::move(host), face, std::move(properties));
    const std::optional<int> chosen = co_await std::move(dialog);
    if (!chosen)
        co_return std::nullopt;
    co_return *chosen == 1;
}

Confirm confirmOver(DialogHost host)
{
    return [host](Question question) { return confirm(host, std::move(question)); };
}

QCoro::Task<bool> confirmOnPage(Confirm ask, QPointer<QObject> page, Question question)
{
    if (!ask)
        co_return false;
    QCoro::Task<std::optional<bool>> asking = ask(std::move(question));
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer.value_or(false) && pageStillShown(page);
}

} // namespace Dialogs

bool pageStillShown(const QPointer<QObject> &page)
{
    if (!page)
        return false;
    // A popped page may still animate out; its route has ended all the same.
    if (auto *entry = qobject_cast<RouteEntry *>(page->property("routeEntry").value<QObject *>()))
        return !entry->isDone();
    return true;
}

DialogHandle::DialogHandle(QObject *popup, QObject *parent) : QObject(parent), m_popup(popup)
{
    if (popup)
        connect(popup, &QObject::destroyed, this, [this] {
            m_popup = nullptr;
            Q_EMIT closed();
        });
}

void DialogHandle::close()
{
    Dialogs::close(m_popup);
}

LoadingDialogScope::LoadingDialogScope(const DialogHost &host) : m_popup(showLoadingDialog(host)) {}

LoadingDialogScope::~LoadingDialogScope()
{
    close();
}

void LoadingDialogScope::close()
{
    Dialogs::close(m_popup);
    m_popup = nullptr;
}

QObject *showLoadingDialog(const DialogHost &host)
{
    return Dialogs::open(host, Dialogs::componentUrl("LoadingDialog.qml"));
}

QObject *showDevicesAlert(const DialogHost &host, const QList<Device> &devices, std::function<void(int)> onSelect)
{
    QVariantList rows;
    for (const Device &device : devices) {
        QVariantMap row;
        row.insert(QStringLiteral("name"), device.name);
        row.insert(QStringLiteral("icon"), VelmoraWidgets::deviceIconAsset(VelmoraWidgets::iconForDevice(device)));
        rows.append(row);
    }
    auto *choice = new DialogChoice(std::move(onSelect));
    QObject *popup = Dialogs::open(host, Dialogs::componentUrl("DevicesAlert.qml"),
                                   {{QStringLiteral("devices"), rows},
                                    {QStringLiteral("choice"), QVariant::fromValue<QObject *>(choice)}});
    if (!popup) {
        delete choice;
        return nullptr;
    }
    choice->setParent(popup);
    return popup;
}

DialogChoice::DialogChoice(std::function<void(int)> handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
}

void DialogChoice::choose(int index)
{
    // Once: a second tap while the dialog leaves chooses nothing more.
    if (auto handler = std::exchange(m_handler, {}))
        handler(index);
}
