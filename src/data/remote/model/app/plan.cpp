/*
 * Converts plans, discounted prices and payment gateways from JSON, and plans and gateways back to
 * it. Plan reads its numbers with integer, while PlanDiscountPrice uses lenientInt for the same
 * kind of fields.
 */
#include "data/remote/model/app/plan.h"

using namespace JsonRules;

Plan Plan::fromJson(const Json &json)
{
    Plan plan;
    plan.id = integer(json, "id");
    plan.name = text(json, "name");
    plan.price = integer(json, "price");
    plan.discountPrice = integer(json, "discount_price");
    plan.iconUrl = text(json, "icon_url");
    // The length arrives as text: "30" gives 30 days, an absent key falls back to "0" and so to 0
    // days, and "abc" parses to none and throws.
    const auto days = parseDecimalInt(text(json, "time", QStringLiteral("0")));
    // The dereference of find relies on the key being there, which holds because the fallback "0"
    // parses; a fallback that is not a number would lead to a null pointer here.
    if (!days)
        throw JsonTypeError(QStringLiteral("time"), QStringLiteral("integer text"), *find(json, "time"));
    plan.days = *days;
    plan.isDefault = boolean(json, "is_default");
    return plan;
}

Json Plan::toJson() const
{
    // The length goes out as a number under another key than fromJson reads, so this output fed
    // back to fromJson gives 0 days.
    return Json{{"id", id},
                {"name", name.toStdString()},
                {"price", price},
                {"discount_price", discountPrice},
                {"icon_url", iconUrl.toStdString()},
                {"days", days},
                {"is_default", isDefault}};
}

PlanDiscountPrice PlanDiscountPrice::fromJson(const Json &json)
{
    return PlanDiscountPrice{.id = lenientInt(json, "id"), .price = lenientInt(json, "price")};
}

Gateway Gateway::fromJson(const Json &json)
{
    Gateway gateway;
    gateway.id = idText(json, "id");
    gateway.slug = text(json, "slug");
    gateway.name = text(json, "name");
    gateway.icon = text(json, "icon");
    gateway.type = text(json, "type");
    return gateway;
}

Json Gateway::toJson() const
{
    return Json{{"id", id},
                {"slug", slug.toStdString()},
                {"name", name.toStdString()},
                {"icon", icon.toStdString()},
                {"type", type.toStdString()}};
}
