#include "core/widgets/dialogs.h"

#include "config/color.h"
#include "config/generic_error.h"
#include "core/router.h"
#include "core/widgets/awaited_dialog.h"
#include "core/widgets/popup_escape.h"
#include "core/widgets/snackbar_service.h"
#include "core/widgets/view_format.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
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

namespace {

constexpr int kSaveFile = 2; // FileDialog.SaveFile
constexpr QRgb kQuietInk = 0xFF9A9AA2; // hints and arrows in Qt's own dialog

bool isFolder(const QUrl &url) { return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir(); }

// Where a dialog opens: the folder it was given (or that of the file it offers) when that
// exists, else the user's home; never the program's working folder, Qt's own default, which
// means nothing to the user. Qt applies the folder set on the dialog at its first showing
// only, so its own dialog is moved there again on each.
QUrl startFolder(QObject *dialog, bool folderPicker, const QUrl &asked)
{
    QUrl start = asked;
    if (!folderPicker && dialog->property("fileMode").toInt() == kSaveFile) {
        const QUrl offered = dialog->property("selectedFile").toUrl();
        const QUrl folder =
            offered.isLocalFile() ? QUrl::fromLocalFile(QFileInfo(offered.toLocalFile()).absolutePath()) : QUrl();
        if (isFolder(folder))
            start = folder;
    }
    const bool working =
        start.isLocalFile() && QDir(start.toLocalFile()) == QDir::current() && QDir::current() != QDir::home();
    if (!isFolder(start) || working)
        start = QUrl::fromLocalFile(QDir::homePath());
    return start;
}

// The window's overlay, where popups are shown.
QQuickItem *overlayOf(QQuickWindow *window)
{
    for (QQuickItem *child : window->contentItem()->childItems())
        if (child->inherits("QQuickOverlay"))
            return child;
    return nullptr;
}

// The built-in dialog Qt made for `dialog`, while it has one (none under a desktop's own).
QObject *builtInDialog(QObject *dialog, QQuickWindow *window)
{
    const auto isImpl = [](const QObject *o) {
        return o && (o->inherits("QQuickFileDialogImpl") || o->inherits("QQuickFolderDialogImpl"));
    };
    for (QObject *child : dialog->findChildren<QObject *>())
        if (isImpl(child))
            return child;
    if (!window)
        return nullptr;
    if (QQuickItem *overlay = overlayOf(window))
        for (QQuickItem *item : overlay->childItems())
            if (isImpl(item->parent()))
                return item->parent();
    return nullptr;
}

// The path bar draws a plain white box; it takes the colours of a form field, and its
// crumbs and arrows run the way the path reads.
void dressPathBar(QQuickItem *bar)
{
    if (auto *background = bar->property("background").value<QQuickItem *>()) {
        background->setProperty("color", QColor::fromRgba(VelmoraColors::fieldColor));
        if (auto *border = background->property("border").value<QObject *>())
            border->setProperty("color", QColor::fromRgba(VelmoraColors::bgDarkColor));
    }
    auto *crumbs = bar->property("contentItem").value<QQuickItem *>();
    QQuickItem *row = crumbs ? crumbs->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!row || row->property("velmoraArrowsTurned").toBool())
        return;
    row->setProperty("velmoraArrowsTurned", true);
    // Qt places the up button at the bar's left and the crumbs after it whatever the
    // direction: the button goes to the right end, the crumbs to the left of it.
    if (auto *up = bar->property("upButton").value<QQuickItem *>()) {
        const auto place = [bar, up, crumbs] {
            const qreal left = bar->property("leftPadding").toReal();
            const qreal upX = bar->width() - bar->property("rightPadding").toReal() - up->width();
            if (!qFuzzyCompare(up->x() + 1, upX + 1))
                up->setX(upX);
            if (!qFuzzyCompare(crumbs->x() + 1, left + 1))
                crumbs->setX(left);
        };
        place();
        QObject::connect(bar, &QQuickItem::widthChanged, up, place);
        QObject::connect(up, &QQuickItem::widthChanged, up, place);
        QObject::connect(up, &QQuickItem::xChanged, up, place);
        QObject::connect(crumbs, &QQuickItem::xChanged, up, place);
    }
    const auto turnArrows = [row] {
        for (QQuickItem *crumb : row->childItems())
            if (crumb->inherits("QQuickIconImage")) {
                crumb->setProperty("mirror", true);
                crumb->setProperty("color", QColor::fromRgba(kQuietInk));
            }
    };
    turnArrows();
    // The crumbs are made again for each folder.
    QObject::connect(row, &QQuickItem::childrenChanged, row, turnArrows);
}

// The filter box: a field's dark ground under light text.
void dressField(QQuickItem *field)
{
    if (auto *palette = field->property("palette").value<QObject *>()) {
        palette->setProperty("button", QColor::fromRgba(VelmoraColors::fieldColor));
        palette->setProperty("buttonText", QColor::fromRgba(VelmoraColors::desktopInkColor));
        palette->setProperty("text", QColor::fromRgba(VelmoraColors::desktopInkColor));
        palette->setProperty("dark", QColor::fromRgba(kQuietInk)); // its arrows
    }
}

// Qt's Persian catalogue has no words for the footer's labels, which Qt draws dim.
void translateLabel(QQuickItem *label)
{
    static const struct
    {
        const char *source;
        const char *persian;
    } words[] = {{"File name", "نام فایل"}, {"Filter", "نوع فایل"}};
    const QString text = label->property("text").toString();
    for (const auto &word : words)
        if (text == QLatin1String(word.source)) {
            label->setProperty("text", QString::fromUtf8(word.persian));
            label->setProperty("color", QColor::fromRgba(VelmoraColors::desktopInkColor)); // Qt's is dim
        }
}

// Qt places a button row when its alignment or size changes, not when it turns right to left:
// placed again, a row aligned to the right stands at the line's end, the left.
void placeAgain(QQuickItem *buttons)
{
    const QVariant alignment = buttons->property("alignment");
    if (alignment.toInt() == 0)
        return;
    buttons->setProperty("alignment", 0);
    buttons->setProperty("alignment", alignment);
}

// Qt's own dialog in the client's look: dark, right to left, its controls reading Persian.
void dressBuiltIn(QObject *impl)
{
    if (!impl)
        return;
    impl->setProperty("locale", QLocale(QLocale::Persian, QLocale::Iran));
    if (auto *palette = impl->property("palette").value<QObject *>()) {
        const struct
        {
            const char *role;
            QRgb colour;
        } roles[] = {
            {"window", VelmoraColors::dialogColor},
            {"windowText", VelmoraColors::desktopInkColor},
            {"base", VelmoraColors::panelColor},
            {"alternateBase", VelmoraColors::secondaryColor},
            {"text", VelmoraColors::desktopInkColor},
            {"button", VelmoraColors::bgDarkColor},
            {"buttonText", VelmoraColors::desktopInkColor},
            {"highlight", VelmoraColors::desktopAccentDarkColor},
            {"highlightedText", 0xFFFFFFFF},
            {"placeholderText", kQuietInk},
            {"light", 0xFF4A4A50},
            {"midlight", 0xFF3A3A40},
            {"mid", 0xFF2A2A30},
            {"dark", 0xFF101014},
            {"shadow", 0xFF000000},
            {"brightText", 0xFFFFFFFF},
            {"toolTipBase", VelmoraColors::tooltipColor},
            {"toolTipText", VelmoraColors::desktopInkColor},
            {"link", VelmoraColors::blueColor},
        };
        for (const auto &role : roles)
            palette->setProperty(role.role, QColor::fromRgba(role.colour));
    }
    // The popup's own item holds the header, list and footer; Qt names it in no property.
    auto *content = impl->property("contentItem").value<QQuickItem *>();
    QQuickItem *item = content ? content->parentItem() : nullptr;
    QQmlEngine *engine = qmlEngine(impl);
    if (!item || !engine)
        return;
    // Rows, bars and layouts that are no controls follow the mirroring, not the locale.
    QQmlComponent mirror(engine);
    mirror.setData("import QtQuick\nQtObject { function mirror(item) {"
                   " item.LayoutMirroring.enabled = true; item.LayoutMirroring.childrenInherit = true } }",
                   QUrl(QStringLiteral("qrc:/qt/qml/Velmora/core/widgets/mirror.qml")));
    std::unique_ptr<QObject> setter(mirror.create());
    if (setter)
        QMetaObject::invokeMethod(setter.get(), "mirror", Q_ARG(QVariant, QVariant::fromValue<QObject *>(item)));
    for (QQuickItem *part : impl->findChildren<QQuickItem *>()) {
        if (part->inherits("QQuickFolderBreadcrumbBar"))
            dressPathBar(part);
        else if (part->inherits("QQuickComboBox"))
            dressField(part);
        else if (part->inherits("QQuickLabel"))
            translateLabel(part);
        else if (part->inherits("QQuickDialogButtonBox"))
            placeAgain(part);
    }
}

// The item whose keys were live before the dialog: the focused item when it is still on
// show outside any popup, else the page that holds the dialog.
QQuickItem *keyHolder(QQuickItem *focused, QObject *dialog)
{
    const auto insidePopup = [](QQuickItem *item) {
        for (QQuickItem *up = item; up; up = up->parentItem())
            if (up->inherits("QQuickOverlay"))
                return true;
        return false;
    };
    if (focused && focused != focused->window()->contentItem() && focused->isVisible() && focused->isEnabled()
        && !insidePopup(focused))
        return focused;
    QQuickItem *item = qobject_cast<QQuickItem *>(dialog->parent());
    QQuickItem *outermost = item;
    for (; item; item = item->parentItem()) {
        if (item->metaObject()->indexOfProperty("routeEntry") >= 0)
            return item;
        if (!insidePopup(item))
            outermost = item;
    }
    return outermost;
}

} // namespace

bool openFileDialog(QObject *dialog, const QUrl &folder)
{
    QQmlEngine *engine = dialog ? qmlEngine(dialog) : nullptr;
    if (!engine)
        return false;
    const bool folderPicker = dialog->inherits("QQuickFolderDialog");
    // The file Qt builds on open(), compiled (never made) by the engine that will build it,
    // so the style's variant and every import it needs are resolved here first.
    const QString type = folderPicker ? QStringLiteral("FolderDialog") : QStringLiteral("FileDialog");
    const QString file =
        QStringLiteral(":/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/") + type + QStringLiteral(".qml");
    if (QFile::exists(file)) {
        QQmlComponent probe(engine, QUrl(QStringLiteral("qrc") + file), QQmlComponent::PreferSynchronous);
        if (probe.isError()) {
            qWarning().noquote() << "the" << type << "cannot be built:" << probe.errorString();
            showVelmoraSnackbar(dialog, genericErrorText());
            return false;
        }
    }
    // A dialog made before its view joined a window took no window then.
    auto *window = qobject_cast<QQuickWindow *>(dialog->property("parentWindow").value<QWindow *>());
    if (!window) {
        if (auto *item = qobject_cast<QQuickItem *>(dialog->parent()); item && item->window()) {
            window = item->window();
            dialog->setProperty("parentWindow", QVariant::fromValue<QWindow *>(window));
        }
    }
    // Once made, the dialog answers with the folder it showed last.
    const QUrl asked = folder.isEmpty() ? dialog->property("currentFolder").toUrl() : folder;
    const QUrl start = startFolder(dialog, folderPicker, asked);
    dialog->setProperty("currentFolder", start);
    auto *keys = new DialogKeysReturn(dialog, keyHolder(window ? window->activeFocusItem() : nullptr, dialog));
    if (!QMetaObject::invokeMethod(dialog, "open")) {
        delete keys;
        return false;
    }
    // Qt may make its own dialog only once it is shown in the overlay.
    auto dress = [dialog, window, start] {
        QObject *builtIn = builtInDialog(dialog, window);
        if (!builtIn)
            return false;
        builtIn->setProperty("currentFolder", start);
        dressBuiltIn(builtIn);
        return true;
    };
    QQuickItem *overlay = window ? overlayOf(window) : nullptr;
    if (!dress() && overlay) {
        auto watch = std::make_shared<QMetaObject::Connection>();
        *watch = QObject::connect(overlay, &QQuickItem::childrenChanged, dialog, [dress, watch] {
            if (dress())
                QObject::disconnect(*watch);
        });
        // However it went, the watch ends with the dialog's showing.
        QObject::connect(keys, &QObject::destroyed, overlay, [watch] { QObject::disconnect(*watch); });
    }
    return true;
}

namespace {
QString roleName(Role role)
{
    switch (role) {
        case Role::accent:
            return QStringLiteral("accent");
        case Role::muted:
            return QStringLiteral("muted");
        case Role::danger:
            return QStringLiteral("danger");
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

DialogKeysReturn::DialogKeysReturn(QObject *dialog, QQuickItem *holder) : QObject(dialog), m_holder(holder)
{
    connect(dialog, SIGNAL(visibleChanged()), this, SLOT(onVisibleChanged()));
}

void DialogKeysReturn::onVisibleChanged()
{
    auto *dialog = parent();
    if (dialog->property("visible").toBool())
        return;
    deleteLater();
    if (!m_holder || !m_holder->window())
        return;
    // A desktop's own dialog took the window's activation with it.
    m_holder->window()->requestActivate();
    m_holder->forceActiveFocus(Qt::PopupFocusReason);
}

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

void DialogHandle::close() { Dialogs::close(m_popup); }

LoadingDialogScope::LoadingDialogScope(const DialogHost &host) : m_popup(showLoadingDialog(host)) { }

LoadingDialogScope::~LoadingDialogScope() { close(); }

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
    QObject *popup = Dialogs::open(
        host, Dialogs::componentUrl("DevicesAlert.qml"),
        {{QStringLiteral("devices"), rows}, {QStringLiteral("choice"), QVariant::fromValue<QObject *>(choice)}});
    if (!popup) {
        delete choice;
        return nullptr;
    }
    choice->setParent(popup);
    return popup;
}

DialogChoice::DialogChoice(std::function<void(int)> handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{ }

void DialogChoice::choose(int index)
{
    // Once: a second tap while the dialog leaves chooses nothing more.
    if (auto handler = std::exchange(m_handler, {}))
        handler(index);
}
