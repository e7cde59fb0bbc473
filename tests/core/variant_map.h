#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <initializer_list>
#include <utility>

// A route extra as QML hands a JavaScript object over: {{"id", "12"}, {"type", "report"}}.
inline QVariantMap variantMap(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap m;
    for (const auto &[key, value] : entries)
        m.insert(key, value);
    return m;
}
