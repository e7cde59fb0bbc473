/*
 * Builds the snapshots the subscription page draws and turns their plans and gateways into rows
 * for QML. A loaded state starts from a plan list and an index; later ones come from copyWith,
 * which leaves the state it is called on untouched. planRows joins each plan with the price kept
 * under its id and leaves the price choice, month count, icon and number format to
 * SubscriptionView, whose functions depend on their arguments alone.
 */
#include "screen/subscription/bloc/subscription_state.h"

#include "utils/copy_with.h"
#include "utils/service_url.h"

#include <QVariantMap>
#include <cmath>

SubscriptionState SubscriptionState::loading()
{
    SubscriptionState s;
    s.kind = SubscriptionKinds::Loading;
    return s;
}

SubscriptionState SubscriptionState::error(QString message)
{
    SubscriptionState s;
    s.kind = SubscriptionKinds::Error;
    s.message = std::move(message);
    return s;
}

SubscriptionState SubscriptionState::loaded(QList<Plan> plans, int selectedIndex)
{
    SubscriptionState s;
    s.kind = SubscriptionKinds::Loaded;
    s.plans = std::move(plans);
    s.selectedIndex = selectedIndex;
    return s;
}

SubscriptionState SubscriptionState::copyWith(Changes c) const
{
    using namespace CopyWith;
    // kind and message are copied too, so a copy of an Error state is still an Error.
    SubscriptionState s = *this;
    keepOr(s.selectedIndex, std::move(c.selectedIndex));
    keepOr(s.discountCode, std::move(c.discountCode));
    if (c.clearDiscountedPrices)
        s.discountedPrices.clear();
    else
        keepOr(s.discountedPrices, std::move(c.discountedPrices));
    keepOr(s.isVerifyingDiscount, std::move(c.isVerifyingDiscount));
    keepOrClear(s.feedbackMessage, std::move(c.feedbackMessage), c.clearFeedback);
    keepOr(s.feedbackIsError, std::move(c.feedbackIsError));
    keepOr(s.gateways, std::move(c.gateways));
    keepOr(s.isLoadingGateways, std::move(c.isLoadingGateways));
    keepOr(s.isBuyLoading, std::move(c.isBuyLoading));
    keepOrClear(s.paymentUrl, std::move(c.paymentUrl), c.clearPaymentUrl);
    return s;
}

const Plan *SubscriptionState::selectedPlan() const
{
    // The pointer leads into this state's own list, so it must not outlive the state or a change
    // to plans.
    if (selectedIndex < 0 || selectedIndex >= plans.size())
        return nullptr;
    return &plans[selectedIndex];
}

QVariantList SubscriptionState::planRows() const
{
    QVariantList rows;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        const Plan &plan = plans[i];
        // contains() comes first because value() gives 0 for a missing id, and that would show as
        // a price of 0.
        const auto discounted =
            discountedPrices.contains(plan.id) ? std::optional(discountedPrices.value(plan.id)) : std::nullopt;
        const qint64 shown = SubscriptionView::displayPrice(plan, discounted);
        const int months = SubscriptionView::months(plan.days);
        rows.append(QVariantMap{
            {QStringLiteral("name"), plan.name},
            {QStringLiteral("selected"), i == selectedIndex},
            {QStringLiteral("iconUrl"), ServiceUrl::safe(plan.iconUrl)},
            {QStringLiteral("fallbackIcon"), SubscriptionView::fallbackIcon(months)},
            {QStringLiteral("reduced"), shown < plan.price},
            {QStringLiteral("priceText"), SubscriptionView::formatToman(plan.price)},
            {QStringLiteral("displayPriceText"), SubscriptionView::formatToman(shown)},
        });
    }
    return rows;
}

QVariantList SubscriptionState::gatewayRows() const
{
    QVariantList rows;
    for (const Gateway &gateway : gateways) {
        rows.append(QVariantMap{
            {QStringLiteral("slug"), gateway.slug},
            {QStringLiteral("type"), gateway.type},
            {QStringLiteral("icon"), ServiceUrl::safe(gateway.icon)},
        });
    }
    return rows;
}

namespace SubscriptionView {
qint64 displayPrice(const Plan &plan, std::optional<qint64> discounted)
{
    // A price found for the plan wins even when it is 0 or above plan.price; only discountPrice is
    // range checked.
    if (discounted)
        return *discounted;
    if (plan.discountPrice > 0 && plan.discountPrice < plan.price)
        return plan.discountPrice;
    return plan.price;
}

int months(qint64 days)
{
    if (days < 1)
        return 1;
    // 45 days give 1.5 and round to 2 months, 44 give 1; 10 days round to 0 and are raised to 1.
    return std::max(1, int(std::lround(double(days) / 30.0)));
}

QString fallbackIcon(int months)
{
    const char *name = months <= 1   ? "bike"
                       : months == 2 ? "moto"
                       : months == 3 ? "car"
                       : months <= 6 ? "jet"
                                     : "rocket";
    return QStringLiteral("qrc:/qt/qml/Velmora/assets/img/subscription/ic_plan_%1.svg").arg(QLatin1String(name));
}

QString formatToman(qint64 amount)
{
    const bool negative = amount < 0;
    // The sign is cut from the text instead of negating amount, because the lowest qint64 has no
    // positive counterpart.
    const QString digits = QString::number(amount).remove(QLatin1Char('-'));
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1250000 gets one at i = 1
        // (6 left) and at i = 4 (3 left). The i > 0 test keeps 250000 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + QStringLiteral(" تومان");
}
} // namespace SubscriptionView
