/*
 * Converts a device from and to JSON, with the same three keys in both directions.
 */
#include "data/remote/model/user/device.h"

using namespace JsonRules;

Device Device::fromJson(const Json &json)
{
    return Device{.name = text(json, "name"), .type = text(json, "type"), .isCurrent = boolean(json, "is_current")};
}

Json Device::toJson() const
{
    return Json{{"name", name.toStdString()}, {"type", type.toStdString()}, {"is_current", isCurrent}};
}
