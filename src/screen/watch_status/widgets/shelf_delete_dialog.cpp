/*
 * Words the removal questions and runs the confirmation as a coroutine that yields true for a
 * confirmed removal. confirm starts the overload that takes a context, which creates a popup
 * presenter and awaits the overload that takes a presenter; that one asks, then checks the page.
 * The page is held in a QPointer because it can be destroyed while the dialog is open.
 */
#include "screen/watch_status/widgets/shelf_delete_dialog.h"

#include "core/router.h"

namespace {
const QString kAsk = QStringLiteral("آیا می\u200cخواهید «");
const QString kAskThis = QStringLiteral("آیا می\u200cخواهید این مورد را ");

// The removal of one named title from a collection, or of "this item" without a name.
QString removeQuestion(const QString &faTitle, const QString &title, const QString &from)
{
    const QString name = faTitle.isEmpty() ? title : faTitle;
    if (name.isEmpty())
        return kAskThis + from + QStringLiteral(" حذف کنید؟");
    return kAsk + name + QStringLiteral("» را ") + from + QStringLiteral(" حذف کنید؟");
}
} // namespace

ShelfDelete *ShelfDelete::create(QQmlEngine *, QJSEngine *)
{
    return new ShelfDelete;
}

QString ShelfDelete::question(Action action, const QString &faTitle, const QString &title)
{
    switch (action) {
    case WatchlistRemove:
        return removeQuestion(faTitle, title, QStringLiteral("از علاقه\u200cمندی\u200cها"));
    case WatchlistClearAll:
        return QStringLiteral("آیا می\u200cخواهید تمامی علاقه\u200cمندی\u200cهای خود را پاک کنید؟");
    case ShelfRemove:
        return removeQuestion(faTitle, title, QStringLiteral("از قفسه"));
    case RecentlyViewedRemove:
        return removeQuestion(faTitle, title, QStringLiteral("از مشاهده\u200cهای اخیر"));
    case RecentlyViewedClearAll:
        return QStringLiteral("آیا می\u200cخواهید تمامی مشاهده\u200cهای اخیر خود را پاک کنید؟");
    case UserListDelete: {
        // A list's name comes from faTitle alone; title is not a fallback here as it is in
        // removeQuestion.
        const QString name = faTitle.isEmpty() ? QStringLiteral("لیست من") : faTitle;
        return kAsk + name + QStringLiteral("» را حذف کنید؟");
    }
    }
    return QString();
}

bool pageStillShown(const QPointer<QObject> &page)
{
    // QPointer becomes null once the object is destroyed, so this must come before the property is
    // read.
    if (!page)
        return false;
    // A popped page may still animate out; its route has ended all the same.
    if (auto *entry = qobject_cast<RouteEntry *>(page->property("routeEntry").value<QObject *>()))
        return !entry->isDone();
    // Reached when the page has no routeEntry, or one that is not a RouteEntry: the cast gives
    // null and existing is enough.
    return true;
}

// The presenter is taken by reference and must outlive the task; page and message are held by
// value, so they last across the suspension.
QCoro::Task<bool> showShelfDeleteConfirmDialog(DialogPresenter &dialogs, QPointer<QObject> page, QString message)
{
    DialogPresenter::Question question;
    question.message = std::move(message);
    question.confirmLabel = QStringLiteral("پاکش کن");
    question.cancelLabel = QStringLiteral("نه ولش کن!");
    QCoro::Task<std::optional<bool>> asking = dialogs.confirm(std::move(question));
    const std::optional<bool> answer = co_await std::move(asking);
    // No answer counts as no. The page is checked after the await because it may have gone
    // meanwhile: a yes on a page whose route is done gives false.
    co_return answer.value_or(false) && pageStillShown(page);
}

QCoro::Task<bool> showShelfDeleteConfirmDialog(QObject *context, QString message)
{
    // The presenter lives in this coroutine's frame. Returning the inner task instead of awaiting
    // it would destroy the presenter while the dialog still uses it.
    PopupDialogPresenter dialogs(DialogHost::of(context),
                                 QUrl(QStringLiteral("qrc:/qt/qml/Velmora/screen/watch_status/widgets/ShelfDeleteDialog.qml")));
    QCoro::Task<bool> asking = showShelfDeleteConfirmDialog(dialogs, QPointer<QObject>(context), std::move(message));
    co_return co_await std::move(asking);
}

QCoro::QmlTask ShelfDelete::confirm(QObject *page, const QString &message)
{
    // The message is copied into the coroutine's parameter, so the caller's string need not last
    // until the answer.
    return showShelfDeleteConfirmDialog(page, message);
}
