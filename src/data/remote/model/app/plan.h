#pragma once
#include "utils/json/json_rules.h"

#include <QString>

// A subscription plan.
struct Plan
{
    qint64 id = 0;
    QString name;
    qint64 price = 0;
    qint64 discountPrice = 0;
    QString iconUrl;
    qint64 days = 0; // from the text "time"
    bool isDefault = false;

    // "time" must be a text holding a decimal integer ("0" when absent).
    static Plan fromJson(const Json &json);
    // Writes the length under "days".
    Json toJson() const;
};

// The discounted price of one plan.
struct PlanDiscountPrice
{
    qint64 id = 0; // the plan's id
    qint64 price = 0;

    static PlanDiscountPrice fromJson(const Json &json);
};

// A payment gateway.
struct Gateway
{
    qint64 id = 0;
    QString slug;
    QString name;
    QString icon;
    QString type;

    static Gateway fromJson(const Json &json);
    Json toJson() const;
};
