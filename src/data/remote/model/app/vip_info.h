#pragma once
#include "utils/json/json_rules.h"

#include <QObject>

// The subscription state; the default is no subscription, 0 days, 0 %.
struct VipInfo
{
    Q_GADGET
    Q_PROPERTY(bool haveVip MEMBER haveVip)
    Q_PROPERTY(qint64 days MEMBER days)
    Q_PROPERTY(qint64 percentage MEMBER percentage)

public:
    bool haveVip = false;
    qint64 days = 0; // days left
    qint64 percentage = 0; // whole percent

    static VipInfo fromJson(const Json &json);
    Json toJson() const;

    friend bool operator==(const VipInfo &, const VipInfo &) = default;
};
