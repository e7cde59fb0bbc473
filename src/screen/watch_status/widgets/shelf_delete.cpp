/*
 * Words the confirmation questions for removals and packs them for the dialog. question picks the
 * sentence for an action; its result goes as the message into confirmation, which adds the labels
 * and the dialog's QML file, and ask turns that Question into a map for QML. Nothing is stored
 * between the calls.
 */
#include "screen/watch_status/widgets/shelf_delete.h"

namespace {
const QString kAsk = QStringLiteral("آیا می\u200cخواهید «");
const QString kAskThis = QStringLiteral("آیا می\u200cخواهید این مورد را ");

// The removal of one named title from a collection, or of "this item" without a name.
QString removeQuestion(const QString &faTitle, const QString &title, const QString &from)
{
    const QString name = faTitle.isEmpty() ? title : faTitle;
    // With an empty faTitle and the title "Dune", the sentence quotes «Dune»; with both empty it
    // must not start from kAsk, or it would show empty quotes.
    if (name.isEmpty())
        return kAskThis + from + QStringLiteral(" حذف کنید؟");
    return kAsk + name + QStringLiteral("» را ") + from + QStringLiteral(" حذف کنید؟");
}
} // namespace

ShelfDelete *ShelfDelete::create(QQmlEngine *, QJSEngine *) { return new ShelfDelete; }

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
            // Only faTitle is looked at here; a name passed as title is ignored.
            const QString name = faTitle.isEmpty() ? QStringLiteral("لیست من") : faTitle;
            return kAsk + name + QStringLiteral("» را حذف کنید؟");
        }
    }
    return QString();
}

Dialogs::Question ShelfDelete::confirmation(const QString &message)
{
    Dialogs::Question question;
    question.message = message;
    question.confirmLabel = QStringLiteral("پاکش کن");
    question.cancelLabel = QStringLiteral("نه ولش کن!");
    question.face = QUrl(QStringLiteral("qrc:/qt/qml/Velmora/screen/watch_status/widgets/ShelfDeleteDialog.qml"));
    return question;
}

QVariantMap ShelfDelete::ask(const QString &message)
{
    const Dialogs::Question question = confirmation(message);
    // The fields are copied by hand, so one newly set in confirmation reaches QML only when it is
    // added here too.
    return {{QStringLiteral("message"), question.message},
            {QStringLiteral("confirmLabel"), question.confirmLabel},
            {QStringLiteral("cancelLabel"), question.cancelLabel},
            {QStringLiteral("face"), question.face}};
}
