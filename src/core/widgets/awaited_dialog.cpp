/*
 * Turns a popup's destruction into an awaitable wait, on which the choice dialog builds before
 * reading its answer.
 */
#include "core/widgets/awaited_dialog.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>
#include <memory>

QCoro::Task<> awaitDialogClosed(QObject *popup)
{
    DialogHandle handle(popup);
    if (handle.isOpen())
        co_await qCoro(&handle, &DialogHandle::closed);
    // The handle emits closed during the popup's destruction, so a zero timer defers the caller
    // past it.
    QTimer hop;
    hop.setSingleShot(true);
    hop.start(0);
    co_await hop;
}

QCoro::Task<std::optional<int>> awaitDialogChoice(DialogHost host, QUrl component, QVariantMap properties)
{
    // Held here too, because the choice dies with its popup before this is read; negative indexes
    // leave it empty.
    auto answer = std::make_shared<std::optional<int>>();
    auto *choice = new DialogChoice([answer](int index) {
        if (index >= 0)
            *answer = index;
    });
    properties.insert(QStringLiteral("choice"), QVariant::fromValue<QObject *>(choice));
    QObject *popup = Dialogs::open(host, component, properties);
    if (!popup) {
        delete choice;
        co_return std::nullopt;
    }
    choice->setParent(popup);
    QCoro::Task<> closed = awaitDialogClosed(popup);
    co_await std::move(closed);
    co_return *answer;
}
