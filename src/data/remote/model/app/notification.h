/*
 * Holds one notice as a plain copyable value whose four fields can be read by name through Qt's
 * meta-object system.
 */
#pragma once
#include "utils/json/json_rules.h"

#include <QObject>
#include <QString>

// A notice of the notices page.
struct Notification
{
    // The macro leaves the access private, so the public label has to stay ahead of the fields and
    // methods.
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(qint64 diffTime MEMBER diffTime)
    Q_PROPERTY(bool isNew MEMBER isNew)

public:
    QString title;
    QString content;
    qint64 diffTime = 0;
    bool isNew = false;

    static Notification fromJson(const Json &json);
    Json toJson() const;
};
