#include "screen/post_details/media_access.h"

#include "core/router.h"
#include "core/widgets/awaited_dialog.h"
#include "data/local/temp_db.h"
#include "app/service_locator.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <memory>

namespace {
QString roleName(DialogPresenter::Role role)
{
    switch (role) {
    case DialogPresenter::Role::accent: return QStringLiteral("accent");
    case DialogPresenter::Role::muted: return QStringLiteral("muted");
    case DialogPresenter::Role::danger: return QStringLiteral("danger");
    }
    return QString();
}
} // namespace

QCoro::Task<std::optional<bool>> PopupDialogPresenter::confirm(Question question)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("message"), question.message);
    properties.insert(QStringLiteral("confirmLabel"), question.confirmLabel);
    properties.insert(QStringLiteral("cancelLabel"), question.cancelLabel);
    properties.insert(QStringLiteral("confirmRole"), roleName(question.confirmRole));
    properties.insert(QStringLiteral("cancelRole"), roleName(question.cancelRole));
    QCoro::Task<std::optional<int>> dialog =
        awaitDialogChoice(m_host, m_component, std::move(properties));
    const std::optional<int> chosen = co_await std::move(dialog);
    if (!chosen)
        co_return std::nullopt;
    co_return *chosen == 1;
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
    QCoro::Task<std::optional<bool>> dialog = route.dialogs->confirm(question);
    const std::optional<bool> chosen = co_await std::move(dialog);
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
    QCoro::Task<bool> gate = ensureMediaAccess(std::move(route), std::move(label));
    co_return co_await std::move(gate);
}
} // namespace

QCoro::QmlTask MediaAccess::ensure(QObject *context, const QString &label, QObject *callerPopup)
{
    return ensureFromView(DialogHost::of(context), label, QPointer<QObject>(callerPopup));
}
