/*
 * Runs the subscription page: it loads the plans, checks a discount code, fetches the gateways and
 * asks for a payment address. Once the plans are loaded, the handlers change the state through
 * emitCopy, which ignores changes in any other state. The accepted discount code and the selected
 * plan live in the state, where the purchase picks them up. The purchase ends with an address in
 * the state; opening it is a separate call to openPaymentUrl.
 */
#include "screen/subscription/bloc/subscription_bloc.h"

#include "core/drawn_list.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "utils/deep_link_handler.h"
#include "utils/service_url.h"

#include <QDesktopServices>

// The repository is captured as a raw pointer and must outlive each copy of the calls, including
// those held by waiting handlers.
SubscriptionCalls SubscriptionCalls::over(AppRepository *repository)
{
    SubscriptionCalls calls;
    calls.getPlans = [repository] { return repository->getPlans(); };
    calls.verifyDiscountForAllPlans = [repository](QString code) {
        return repository->verifyDiscountForAllPlans(std::move(code));
    };
    calls.getGateways = [repository] { return repository->getGateways(); };
    calls.buy = [repository](qint64 planId, QString gateway, QString discountCode) {
        return repository->buy(planId, std::move(gateway), std::move(discountCode));
    };
    calls.openPaymentPage = [](const QUrl &url) {
        // The return link then speaks of a payment; one forged by anyone else does not.
        DeepLinkHandler::instance().notePaymentOpened();
        QDesktopServices::openUrl(url);
    };
    return calls;
}

SubscriptionBloc::SubscriptionBloc(SubscriptionCalls calls, QObject *parent)
    : Bloc(SubscriptionState{}, parent), m_calls(std::move(calls))
{
    on(&SubscriptionBloc::onSubscriptionLoad);
    on(&SubscriptionBloc::onSubscriptionSelectPlan);
    on(&SubscriptionBloc::onSubscriptionApplyDiscount);
    on(&SubscriptionBloc::onSubscriptionClearFeedback);
    on(&SubscriptionBloc::onSubscriptionLoadGateways);
    on(&SubscriptionBloc::onSubscriptionBuy);
    on(&SubscriptionBloc::onSubscriptionClearPaymentUrl);
    on(&SubscriptionBloc::onSubscriptionVipUpdated);
    // The connection is kept so that onClose can cut it; otherwise a VIP change would still add
    // events to a closed bloc.
    m_vipListener =
        connect(TempDb::instance(), &TempDb::vipInfoChanged, this, [this] { add(SubscriptionVipUpdatedEvent{}); });
}

void SubscriptionBloc::onClose() { disconnect(m_vipListener); }

// The gate for partial changes. If a reload has put the state back to loading, a late gateway or
// discount answer finds no Loaded state and is dropped.
void SubscriptionBloc::emitCopy(SubscriptionState::Changes changes)
{
    if (state().kind != SubscriptionKinds::Loaded)
        return;
    emitState(state().copyWith(std::move(changes)));
}

// Adds the message to the caller's other changes, so the error and, for example, the end of a
// loading flag arrive in a single emit.
void SubscriptionBloc::emitError(const QString &message, SubscriptionState::Changes changes)
{
    changes.feedbackMessage = message;
    changes.feedbackIsError = true;
    emitCopy(std::move(changes));
}

QCoro::Task<> SubscriptionBloc::onSubscriptionLoad(SubscriptionLoadEvent)
{
    emitState(SubscriptionState::loading());
    auto alive = guard();
    const SubscriptionCalls calls = m_calls;
    const DataState<QList<Plan>> answer = co_await calls.getPlans();
    if (!alive)
        co_return;
    if (answer.isError()) {
        emitState(SubscriptionState::error(answer.message()));
        co_return;
    }
    // Every plan is a card of the page.
    QList<Plan> plans = DrawnList::firstEntries(answer.data().value_or(QList<Plan>{}));
    // The first default plan wins, else the first plan: for flags no, yes, yes the index is 1. It
    // is -1 for an empty list. The index counts in the list after firstEntries, the same one the
    // state receives.
    int selected = plans.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        if (plans[i].isDefault) {
            selected = int(i);
            break;
        }
    }
    emitState(SubscriptionState::loaded(std::move(plans), selected));
}

// An index outside the current plans, such as one left from a longer list, is ignored without
// feedback.
void SubscriptionBloc::onSubscriptionSelectPlan(SubscriptionSelectPlanEvent event)
{
    if (state().kind != SubscriptionKinds::Loaded || event.index < 0 || event.index >= state().planCount())
        return;
    emitCopy({.selectedIndex = event.index, .clearFeedback = true});
}

// Checks one code against all plans in a single request. The code enters the state only after it
// was accepted, so an unchecked one is not sent with a purchase.
QCoro::Task<> SubscriptionBloc::onSubscriptionApplyDiscount(SubscriptionApplyDiscountEvent event)
{
    if (state().kind != SubscriptionKinds::Loaded)
        co_return;
    const QString code = event.code.trimmed();
    if (code.isEmpty()) {
        emitError(QStringLiteral("کد تخفیف را وارد کنید"));
        co_return;
    }
    emitCopy({.isVerifyingDiscount = true, .clearFeedback = true});
    auto alive = guard();
    const SubscriptionCalls calls = m_calls;
    const DataState<QList<PlanDiscountPrice>> answer = co_await calls.verifyDiscountForAllPlans(code);
    if (!alive)
        co_return;
    const QList<PlanDiscountPrice> prices = answer.data().value_or(QList<PlanDiscountPrice>{});
    // An empty price list counts as a refusal, like an error. Either way the code and prices
    // accepted earlier are removed too, so a following purchase goes out without a discount.
    if (answer.isError() || prices.isEmpty()) {
        emitError(answer.isError() ? answer.message() : QStringLiteral("کد تخفیف صحیح نیست"),
                  {.discountCode = QString(), .isVerifyingDiscount = false, .clearDiscountedPrices = true});
        co_return;
    }
    // Keyed by plan id, with ids below 1 left out. On a duplicate the last entry stays: id 3 at 90
    // and then at 80 leaves 80.
    QMap<qint64, qint64> byPlan;
    for (const PlanDiscountPrice &price : prices) {
        if (price.id >= 1)
            byPlan.insert(price.id, price.price);
    }
    emitCopy({.discountCode = code,
              .discountedPrices = byPlan,
              .isVerifyingDiscount = false,
              .feedbackMessage = QStringLiteral("کد تخفیف با موفقیت اعمال شد"),
              .feedbackIsError = false});
}

void SubscriptionBloc::onSubscriptionClearFeedback(SubscriptionClearFeedbackEvent)
{
    emitCopy({.clearFeedback = true});
}

QCoro::Task<> SubscriptionBloc::onSubscriptionLoadGateways(SubscriptionLoadGatewaysEvent)
{
    if (state().kind != SubscriptionKinds::Loaded)
        co_return;
    // The gateways are a step of buying, so a plan must be chosen before they are requested.
    if (!state().hasSelectedPlan()) {
        emitError(choosePlanText());
        co_return;
    }
    // Gateways already in the state are used again without a request. An empty answer is not
    // remembered this way, so the next call asks again.
    if (!state().gateways.isEmpty()) {
        emitCopy({.isLoadingGateways = false});
        co_return;
    }
    emitCopy({.isLoadingGateways = true, .clearFeedback = true});
    auto alive = guard();
    const SubscriptionCalls calls = m_calls;
    const DataState<QList<Gateway>> answer = co_await calls.getGateways();
    if (!alive)
        co_return;
    if (answer.isError()) {
        emitError(answer.message(), {.isLoadingGateways = false});
        co_return;
    }
    emitCopy({.gateways = answer.data().value_or(QList<Gateway>{}), .isLoadingGateways = false});
}

// Requests a payment address for the selected plan, the given gateway and the accepted code. Each
// way out after the wait, while the bloc lives, switches isBuyLoading off; a new one must do so
// too.
QCoro::Task<> SubscriptionBloc::onSubscriptionBuy(SubscriptionBuyEvent event)
{
    if (state().kind != SubscriptionKinds::Loaded)
        co_return;
    const Plan *plan = state().selectedPlan();
    if (!plan) {
        emitError(choosePlanText());
        co_return;
    }
    // The id and code are copied before the next emit and the wait, since both may replace the
    // state that plan was taken from.
    const qint64 planId = plan->id;
    const QString discountCode = state().discountCode;
    emitCopy({.isBuyLoading = true, .clearFeedback = true});
    auto alive = guard();
    const SubscriptionCalls calls = m_calls;
    const DataState<QString> answer = co_await calls.buy(planId, event.gatewaySlug, discountCode);
    if (!alive)
        co_return;
    if (answer.isError()) {
        emitError(answer.message(), {.isBuyLoading = false});
        co_return;
    }
    // Only a web page goes to the browser: a file:, smb: or velmora: address from the
    // answer would open something local.
    const QString address = ServiceUrl::safe(answer.data().value_or(QString()).trimmed());
    // Covers a missing, a blank and a refused address alike.
    if (address.isEmpty()) {
        emitError(noPaymentLinkText(), {.isBuyLoading = false});
        co_return;
    }
    emitCopy({.isBuyLoading = false, .paymentUrl = address});
}

void SubscriptionBloc::onSubscriptionClearPaymentUrl(SubscriptionClearPaymentUrlEvent)
{
    emitCopy({.clearPaymentUrl = true});
}

// Changes no field; it just emits a copy of a loaded state when the VIP information has changed.
void SubscriptionBloc::onSubscriptionVipUpdated(SubscriptionVipUpdatedEvent) { emitCopy({}); }

// The address comes from the caller and not from the state, so the check made during the purchase
// is repeated here. A refused address is dropped without feedback.
void SubscriptionBloc::openPaymentUrl(const QString &address)
{
    const QString safe = ServiceUrl::safe(address.trimmed());
    if (safe.isEmpty() || !m_calls.openPaymentPage)
        return;
    // Strict mode makes a malformed address invalid, where QUrl's tolerant default would try to
    // repair it and open the result.
    const QUrl url(safe, QUrl::StrictMode);
    if (url.isValid())
        m_calls.openPaymentPage(url);
}
