#pragma once
#include "data/remote/model/json_rules.h"

#include <QString>
#include <optional>

// A content request of the user.
struct Request
{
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
};
