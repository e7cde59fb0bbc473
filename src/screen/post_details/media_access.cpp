/*
 * Decides whether an action that needs a subscription may go on, and otherwise asks the user
 * whether to leave for sign-in or the subscription page. ensureMediaAccess works purely through
 * the callbacks in its route. ensureFromView fills that route from a QML view, the popup the
 * action came from and the bound navigation.
 */
#include "screen/post_details/media_access.h"

#include "core/bound_calls.h"
#include "core/router.h"
#include "data/local/temp_db.h"

#include <QPointer>

QCoro::Task<bool> ensureMediaAccess(MediaAccessRoute route, QString label)
{
    const bool signedIn = TempDb::isLoggedIn();
    if (signedIn && TempDb::vipInfo().haveVip)
        co_return true;
    if (!route.confirm)
        co_return false;

    Dialogs::Question question;
    question.cancelLabel = QStringLiteral("انصراف");
    QString target;
    if (signedIn) {
        question.message = QStringLiteral("برای ") + label + QStringLiteral(" نیاز به اشتراک فعال دارید");
        question.confirmLabel = QStringLiteral("خرید اشتراک");
        target = QStringLiteral("/subscription");
    } else {
        question.message = QStringLiteral("برای ") + label + QStringLiteral(" ابتدا وارد حساب کاربری شوید");
        question.confirmLabel = QStringLiteral("ورود / ثبت\u200cنام");
        target = QStringLiteral("/auth");
    }
    QCoro::Task<std::optional<bool>> dialog = route.confirm(question);
    const std::optional<bool> chosen = co_await std::move(dialog);
    // No answer counts as a no. On a yes the caller is closed before the location is replaced.
    if (chosen.value_or(false)) {
        if (route.closeCaller)
            route.closeCaller();
        if (route.go)
            route.go(target);
    }
    co_return false;
}

MediaAccessCalls MediaAccessCalls::over(Router *router)
{
    MediaAccessCalls calls;
    calls.go = routerGo(router);
    return calls;
}

MediaAccess *MediaAccess::create(QQmlEngine *, QJSEngine *) { return new MediaAccess; }

namespace {
QCoro::Task<bool> ensureFromView(DialogHost host, QString label, QPointer<QObject> callerPopup)
{
    MediaAccessRoute route;
    route.confirm = Dialogs::confirmOver(host);
    // Without a popup the callback stays empty and is skipped. The QPointer reads as null if the
    // popup is destroyed while the dialog is up.
    if (callerPopup)
        route.closeCaller = [callerPopup] { Dialogs::close(callerPopup); };
    route.go = BoundCalls<MediaAccessCalls>::now().go;
    QCoro::Task<bool> gate = ensureMediaAccess(std::move(route), std::move(label));
    co_return co_await std::move(gate);
}
} // namespace

QCoro::QmlTask MediaAccess::ensure(QObject *context, const QString &label, QObject *callerPopup)
{
    // The coroutine takes its arguments by value, so they outlive this call's references.
    return ensureFromView(DialogHost::of(context), label, QPointer<QObject>(callerPopup));
}
