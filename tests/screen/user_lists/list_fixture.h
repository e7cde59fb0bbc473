/*
 * Builds service replies from bare post ids and reads ids and page numbers back, so tests can
 * compare short id lists instead of whole posts.
 */
#pragma once
// Posts and lists as the service sends them, for the user-list tests.
#include "repository/repository_fixture.h"

#include <QList>
#include <vector>

inline nlohmann::json postJson(qint64 id)
{
    return {{"id", id},
            {"title", "T" + std::to_string(id)},
            {"fa_title", ""},
            {"thumbnail", "https://img.test/p" + std::to_string(id) + ".jpg"},
            {"bg_thumbnail", "https://img.test/b" + std::to_string(id) + ".jpg"},
            {"imdb_rate", "7"},
            {"has_dubbed", false},
            {"genres_id", nlohmann::json::array()},
            {"years", nlohmann::json::array()},
            {"summary", ""}};
}

inline QByteArray postsJson(const std::vector<qint64> &ids)
{
    // Made as an array from the start, so that no ids gives [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (qint64 id : ids)
        list.push_back(postJson(id));
    return QByteArray::fromStdString(list.dump());
}

template<class T> QList<qint64> idsOf(const QList<T> &items)
{
    QList<qint64> ids;
    for (const T &item : items)
        ids.append(item.id);
    return ids;
}

inline int pageOf(const FakeRequest &request)
{
    // A request without a page counts as page 1; text that is not a number gives 0.
    return request.queryValue(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt();
}
