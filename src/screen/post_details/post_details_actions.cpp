/*
 * Builds the values the title page hands to QML: route arguments wrapped in QVariant, a clipboard
 * copy, and a report dialog with its controller. The argument builders and the copy need no
 * service. The dialog looks up its bound calls each time it opens, makes a ReportBloc through
 * them, and ties that object's life to the popup.
 */
#include "screen/post_details/post_details_actions.h"

#include "core/bound_calls.h"
#include "core/widgets/dialogs.h"
#include "screen/post_details/report/report_bloc.h"
#include "screen/search/search_filters.h"
#include "screen/taxonomy_posts/taxonomy_posts_args.h"

#include <QClipboard>
#include <QGuiApplication>

PostDetailsActionsCalls PostDetailsActionsCalls::over(AppRepository *app)
{
    PostDetailsActionsCalls calls;
    // Without a repository the function stays empty, and showPostReportDialog tests for that
    // before it calls.
    if (app)
        calls.makeReportCubit = [app](qint64 postId) {
            return std::make_unique<ReportBloc>(ReportCalls::over(app), postId);
        };
    return calls;
}

PostDetailsActions *PostDetailsActions::create(QQmlEngine *, QJSEngine *) { return new PostDetailsActions; }

QVariant PostDetailsActions::taxonomyArgs(const QString &taxonomy, qint64 id, const QString &title) const
{
    TaxonomyPostsArgs args;
    args.taxonomy = taxonomy;
    args.id = id;
    args.title = title;
    return QVariant::fromValue(args);
}

SearchLaunchArgs PostDetailsActions::languageSearch(bool dubbed)
{
    SearchLaunchArgs args;
    args.title = dubbed ? QStringLiteral("دوبله فارسی") : QStringLiteral("زیرنویس فارسی");
    args.filters.isDubbed = dubbed;
    return args;
}

QVariant PostDetailsActions::searchArgs(bool dubbed) const { return QVariant::fromValue(languageSearch(dubbed)); }

bool PostDetailsActions::copyText(const QString &text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(trimmed);
    return true;
}

QObject *PostDetailsActions::showPostReportDialog(QObject *context, qint64 postId) const
{
    const PostDetailsActionsCalls calls = BoundCalls<PostDetailsActionsCalls>::now();
    if (!calls.makeReportCubit)
        return nullptr;
    // Released to a raw pointer because the popup becomes the owner below; until then this method
    // must delete it itself, as it does when no dialog opens.
    ReportBloc *cubit = calls.makeReportCubit(postId).release();
    QObject *popup =
        Dialogs::open(DialogHost::of(context),
                      QUrl(QStringLiteral("qrc:/qt/qml/Velmora/screen/post_details/report/PostReportDialog.qml")),
                      {{QStringLiteral("cubit"), QVariant::fromValue<QObject *>(cubit)}});
    if (!popup) {
        delete cubit;
        return nullptr;
    }
    // The form's controller goes with the dialog; a call still running then emits nothing.
    cubit->setParent(popup);
    // QObject emits destroyed before it deletes its children, so the cubit still exists when close
    // runs.
    QObject::connect(popup, &QObject::destroyed, cubit, &BlocBase::close);
    return popup;
}
