/*
 * Carries one device as a plain copyable value whose fields Qt's meta-object system can read by
 * name, with no QObject behind it.
 */
#pragma once
#include "utils/json/json_rules.h"

#include <QObject>
#include <QString>

// A device signed in to the account.
struct Device
{
    // The properties can precede the fields they name, but the fields need the public label
    // because this macro ends in private access.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(bool isCurrent MEMBER isCurrent)

public:
    QString name;
    QString type;
    bool isCurrent = false;

    static Device fromJson(const Json &json);
    Json toJson() const;
};
