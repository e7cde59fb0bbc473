#include "screen/post_details/media_access.h"

#include "core/router.h"
#include "data/local/temp_db.h"
#include "app/service_locator.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <memory>

QCoro::Task<std::optional<bool>> PopupDialogPresenter::confirm(Question question)
{
    auto answer = std::make_shared<std::optional<bool>>();
    auto *choice = new DialogChoice([answer](int index) {
        if (index >= 0)
            *answer = index == 1;
    });
    QObject *popup = Dialogs::open(m_host, m_component,
                                   {{QStringLiteral("message"), question.message},
                                    {QStringLiteral("confirmLabel"), question.confirmLabel},
                                    {QStringLiteral("cancelLabel"), question.cancelLabel},
                                    {QStringLiteral("choice"), QVariant::fromValue<QObject *>(choice)}});
    if (!popup) {
        delete choice;
        co_return std::nullopt;
    }
    choice->setParent(popup);
    DialogHandle handle(popup);
    if (handle.isOpen())
        co_await qCoro(&handle, &DialogHandle::closed);
    // Resume from the event loop, not inside the popup's destruction.
    QTimer hop;
    hop.setSingleShot(true);
    hop.start(0);
    co_await hop;
    co_return *answer;
}

QCoro::Task<bool> ensureMediaAccess(MediaAccessRoute route, QString label)
{
    const bool signedIn = TempDb::isLoggedIn();
    if (signedIn && TempDb::vipInfo().haveVip)
        co_return true;
    if (!route.dialogs)
        co_return false;

    DialogPresenter::Question question;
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
    const std::optional<bool> chosen = co_await route.dialogs->confirm(question);
    if (chosen.value_or(false)) {
        if (route.closeCaller)
            route.closeCaller();
        if (route.go)
            route.go(target);
    }
    co_return false;
}

MediaAccess *MediaAccess::create(QQmlEngine *, QJSEngine *)
{
    return new MediaAccess;
}

namespace {
QCoro::Task<bool> ensureFromView(DialogHost host, QString label, QPointer<QObject> callerPopup)
{
    PopupDialogPresenter dialogs(host);
    MediaAccessRoute route;
    route.dialogs = &dialogs;
    if (callerPopup)
        route.closeCaller = [callerPopup] { Dialogs::close(callerPopup); };
    route.go = [](const QString &location) { locator().router().go(location); };
    co_return co_await ensureMediaAccess(std::move(route), std::move(label));
}
} // namespace

QCoro::QmlTask MediaAccess::ensure(QObject *context, const QString &label, QObject *callerPopup)
{
    return ensureFromView(DialogHost::of(context), label, QPointer<QObject>(callerPopup));
}
