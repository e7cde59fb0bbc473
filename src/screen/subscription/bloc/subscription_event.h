/*
 * Plain values that carry the subscription page's requests to SubscriptionBloc's handlers; a
 * default index of -1 means no plan.
 */
#pragma once
#include <QString>

struct SubscriptionLoadEvent
{ };
struct SubscriptionSelectPlanEvent
{
    int index = -1;
};
struct SubscriptionApplyDiscountEvent
{
    QString code;
};
struct SubscriptionClearFeedbackEvent
{ };
struct SubscriptionLoadGatewaysEvent
{ };
struct SubscriptionBuyEvent
{
    QString gatewaySlug;
};
struct SubscriptionClearPaymentUrlEvent
{ };
struct SubscriptionVipUpdatedEvent
{ };
