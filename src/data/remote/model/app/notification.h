#pragma once
#include "data/remote/model/json_rules.h"

#include <QString>

// A notice of the notices page.
struct Notification
{
    QString title;
    QString content;
    qint64 diffTime = 0;
    bool isNew = false;

    static Notification fromJson(const Json &json);
    Json toJson() const;
};
