#pragma once
#include "data/remote/model/videos/post.h"
#include "utils/json/json_rules.h"

#include <QObject>
#include <QString>

// One entry of the play-status and recently-viewed lists: a post with its progress.
struct PlayStatus
{
    Q_GADGET
    Q_PROPERTY(Post post MEMBER post CONSTANT)
    Q_PROPERTY(QString remainingTime MEMBER remainingTime CONSTANT)
    Q_PROPERTY(double watchPercentage MEMBER watchPercentage CONSTANT)

public:
    Post post;
    QString remainingTime;
    double watchPercentage = 0.0;

    static PlayStatus fromJson(const Json &json);
};
