#pragma once
#include "utils/json/json_rules.h"

#include <QObject>
#include <QString>

// A topic of the report form or a department a ticket goes to.
struct Department
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    qint64 id = 0;
    QString name;

    // "ID" must be a text holding a decimal integer.
    static Department fromJson(const Json &json);
    // Writes "ID" as an integer.
    Json toJson() const;
};
