/*
 * Turns a yes/no question from QML into an awaitable bool: confirm sets the labels and button
 * roles, and ask shows the question on the page's dialog host and waits for the answer in a
 * coroutine.
 */
#include "screen/profile/profile_dialogs.h"

#include "screen/post_details/media_access.h"
#include "screen/watch_status/widgets/shelf_delete_dialog.h"

ProfileDialogs *ProfileDialogs::create(QQmlEngine *, QJSEngine *)
{
    return new ProfileDialogs;
}

namespace {
QCoro::Task<bool> ask(QPointer<QObject> page, DialogPresenter::Question question)
{
    PopupDialogPresenter dialogs(DialogHost::of(page));
    QCoro::Task<std::optional<bool>> asking = dialogs.confirm(std::move(question));
    const std::optional<bool> answer = co_await std::move(asking);
    // An empty answer counts as no. The page may be destroyed during the wait, which is why it is
    // held in a QPointer.
    co_return answer.value_or(false) && pageStillShown(page);
}
} // namespace

QCoro::QmlTask ProfileDialogs::confirm(QObject *page, const QString &message, const QString &confirmLabel,
                                       const QString &cancelLabel)
{
    // "خیر" is the accent button and "بله" red text, as in the header's sign-out question.
    DialogPresenter::Question question{message, confirmLabel, cancelLabel};
    question.confirmRole = DialogPresenter::Role::danger;
    question.cancelRole = DialogPresenter::Role::accent;
    return ask(QPointer<QObject>(page), std::move(question));
}
