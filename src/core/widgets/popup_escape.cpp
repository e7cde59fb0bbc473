#include "core/widgets/popup_escape.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace {

constexpr int kCloseOnEscape = 0x010; // Popup.CloseOnEscape

QQuickWindow *windowOf(QObject *receiver)
{
    if (auto *window = qobject_cast<QQuickWindow *>(receiver))
        return window;
    if (auto *item = qobject_cast<QQuickItem *>(receiver))
        return item->window();
    return nullptr;
}

QQuickItem *overlayOf(QQuickWindow *window)
{
    for (QQuickItem *child : window->contentItem()->childItems())
        if (child->inherits("QQuickOverlay"))
            return child;
    return nullptr;
}

bool isBackKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The popup an item of the overlay shows: the popup owns its item, else the item holds the
// popup's content.
QObject *popupOf(QQuickItem *item, const QList<QObject *> &popups)
{
    if (QObject *owner = item->parent(); owner && owner->inherits("QQuickPopup"))
        return owner;
    for (QObject *popup : popups) {
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        if (content && content->parentItem() == item)
            return popup;
    }
    return nullptr;
}

// The open popups of the window, the topmost first (tool tips are not popups to close).
QList<QObject *> openPopups(QQuickWindow *window)
{
    QList<QObject *> open;
    QQuickItem *overlay = overlayOf(window);
    if (!overlay)
        return open;
    QList<QObject *> popups;
    for (QObject *object : window->contentItem()->findChildren<QObject *>())
        if (object->inherits("QQuickPopup"))
            popups.append(object);
    QList<QQuickItem *> items = overlay->childItems();
    // Painted in the order of z, then of the children.
    std::stable_sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (!(*it)->isVisible())
            continue;
        QObject *popup = popupOf(*it, popups);
        if (popup && !popup->inherits("QQuickToolTip"))
            open.append(popup);
    }
    return open;
}

class EscapeFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress: {
                auto *key = static_cast<QKeyEvent *>(event);
                if (!isBackKey(key))
                    return false;
                // The press that follows an override this filter took is taken too.
                if (event->type() == QEvent::KeyPress && m_takenOverride) {
                    m_takenOverride = false;
                    return true;
                }
                QQuickWindow *window = windowOf(receiver);
                if (!window || !takeKey(window, key->isAutoRepeat()))
                    return false;
                if (event->type() == QEvent::ShortcutOverride) {
                    // Accepted: no shortcut of a popup further down acts on it.
                    m_takenOverride = true;
                    event->accept();
                }
                return true;
            }
            case QEvent::MouseButtonPress: {
                auto *mouse = static_cast<QMouseEvent *>(event);
                QQuickWindow *window = qobject_cast<QQuickWindow *>(receiver);
                return mouse->button() == Qt::BackButton && window && takeKey(window, false);
            }
            default:
                return false;
        }
    }

private:
    static bool takeKey(QQuickWindow *window, bool repeated)
    {
        if (repeated) // held down: one popup per press
            return !openPopups(window).isEmpty();
        return PopupEscape::closeTopmost(window);
    }

    bool m_takenOverride = false;
};

} // namespace

PopupEscape::PopupEscape(QObject *parent) : QObject(parent) { install(); }

void PopupEscape::install()
{
    static QPointer<QObject> filter;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new EscapeFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

bool PopupEscape::closeTopmost(QQuickWindow *window)
{
    for (QObject *popup : openPopups(window)) {
        // A popup that answers the key itself (putting a question aside, closing one layer of
        // its own) gets it as it comes.
        if (popup->property("handlesEscape").toBool())
            return false;
        if (popup->property("closePolicy").toInt() & kCloseOnEscape) {
            // A dialog is answered as Qt's own key would: rejected, so whoever waits on it
            // (a file dialog's owner among them) learns that it closed.
            QMetaObject::invokeMethod(popup, popup->inherits("QQuickDialog") ? "reject" : "close");
            return true;
        }
        if (popup->property("modal").toBool())
            return true;
    }
    return false;
}
