#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

// Reading a route's one extra object. Values from QML arrive as JavaScript values, numbers
// as int or double, objects as maps; typed arguments arrive as the gadget itself.
namespace RouteExtra {

// The extra with a JavaScript value turned into plain values (an object into a map).
QVariant normalized(const QVariant &extra);

// No value, or null.
bool isAbsent(const QVariant &value);
bool isText(const QVariant &value);
bool isMap(const QVariant &value);

// An integer kind (not a bool, not a real number).
std::optional<qint64> integer(const QVariant &value);
// An integer, or a real number without a fractional part.
std::optional<qint64> integerOrIntegralReal(const QVariant &value);
// An integer, or a text holding a decimal integer (an optional sign and digits only).
std::optional<qint64> integerOrDecimalText(const QVariant &value);

// Text form: a text as it is, an integer in decimal, a real number with at least one
// fractional digit (7.0 gives "7.0"), true or false; "" for anything else.
QString textForm(const QVariant &value);

// The value under key of a map; an invalid value when it is missing.
QVariant valueAt(const QVariant &map, const char *key);

// The value itself when it holds exactly T.
template <class T>
std::optional<T> as(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<T>())
        return value.value<T>();
    return std::nullopt;
}

} // namespace RouteExtra
