/*
 * Converts the subscription state from and to JSON, with the same three keys in both directions.
 */
#include "data/remote/model/app/vip_info.h"

using namespace JsonRules;

VipInfo VipInfo::fromJson(const Json &json)
{
    VipInfo info;
    info.haveVip = boolean(json, "have_vip");
    info.days = integer(json, "days");
    info.percentage = wholeNumber(json, "percentage");
    return info;
}

Json VipInfo::toJson() const { return Json{{"have_vip", haveVip}, {"days", days}, {"percentage", percentage}}; }
