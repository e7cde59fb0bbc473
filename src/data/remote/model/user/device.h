#pragma once
#include "data/remote/model/json_rules.h"

#include <QString>

// A device signed in to the account.
struct Device
{
    QString name;
    QString type;
    bool isCurrent = false;

    static Device fromJson(const Json &json);
    Json toJson() const;
};
