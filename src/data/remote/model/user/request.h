#pragma once
#include "utils/json/json_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// A content request of the user.
struct Request
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString createdAt MEMBER createdAt)
    // The watch button's title: approved and linked to a title.
    Q_PROPERTY(bool opensPost READ opensPost)

public:
    qint64 id = 0;
    QString title;
    QString postId;
    QString status;
    QString message;
    QString createdAt;

    static Request fromJson(const Json &json);

    // The trimmed post id as a decimal integer; none when it is none or below 1.
    std::optional<qint64> linkedPostId() const;
    // The status is exactly "تایید شده".
    bool isSubmitted() const;
    bool opensPost() const { return isSubmitted() && linkedPostId().has_value(); }
};
