#pragma once
#include <QMetaEnum>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>
#include <type_traits>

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

// The constant of a registered enum whose value is n, or whose name is text.
std::optional<int> enumValue(const QMetaEnum &meta, const QVariant &value);

// The value itself when it holds exactly T. An enum also comes as its number (QML hands its
// enum values over as numbers) or as its name; a value of another enum type is none.
template<class T> std::optional<T> as(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<T>())
        return value.value<T>();
    if constexpr (std::is_enum_v<T>) {
        if (const auto n = enumValue(QMetaEnum::fromType<T>(), value))
            return T(*n);
    }
    return std::nullopt;
}

} // namespace RouteExtra
