/*
 * Turns the loosely typed extra of a route into plain C++ values. normalized runs first, because
 * the other functions test the exact meta type and would not recognise a value still wrapped as a
 * QJSValue. The number readers build on integer, each widening what it accepts, and a value that
 * does not fit gives none instead of a converted guess.
 */
#include "core/route_extra.h"

#include "utils/json/json_rules.h"

#include <QJSValue>
#include <QVariantMap>
#include <cmath>
#include <limits>

namespace RouteExtra {

QVariant normalized(const QVariant &extra)
{
    if (extra.metaType() == QMetaType::fromType<QJSValue>())
        return extra.value<QJSValue>().toVariant();
    return extra;
}

bool isAbsent(const QVariant &value)
{
    // toVariant makes undefined an invalid variant and null a nullptr_t one, so both count as
    // absent.
    return !value.isValid() || value.metaType() == QMetaType::fromType<std::nullptr_t>();
}

bool isText(const QVariant &value) { return value.metaType() == QMetaType::fromType<QString>(); }

bool isMap(const QVariant &value) { return value.metaType() == QMetaType::fromType<QVariantMap>(); }

std::optional<qint64> integer(const QVariant &value)
{
    switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar:
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
            return value.toLongLong();
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong n = value.toULongLong();
            // A larger value would turn negative in the cast to qint64.
            if (n > qulonglong(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return qint64(n);
        }
        default:
            return std::nullopt;
    }
}

std::optional<qint64> integerOrIntegralReal(const QVariant &value)
{
    if (const auto n = integer(value))
        return n;
    const int id = value.metaType().id();
    if (id != QMetaType::Double && id != QMetaType::Float)
        return std::nullopt;
    const double d = value.toDouble();
    // 2^63 is exactly representable; every double below it in magnitude fits.
    constexpr double limit = 9223372036854775808.0;
    // The lower bound itself passes, since -2^63 is a valid qint64; 7.5 fails the trunc test, NaN
    // and infinity the finite test.
    if (!std::isfinite(d) || std::trunc(d) != d || d >= limit || d < -limit)
        return std::nullopt;
    return qint64(d);
}

std::optional<qint64> integerOrDecimalText(const QVariant &value)
{
    if (const auto n = integer(value))
        return n;
    if (isText(value))
        return JsonRules::parseDecimalInt(value.toString());
    return std::nullopt;
}

QString textForm(const QVariant &value)
{
    if (isText(value))
        return value.toString();
    if (const auto n = integer(value))
        return QString::number(*n);
    switch (value.metaType().id()) {
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QMetaType::Double:
        case QMetaType::Float:
            return JsonRules::realText(value.toDouble());
        // Only values above the qint64 range get here, as integer has taken the smaller ones.
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            return QString::number(value.toULongLong());
        default:
            return QString();
    }
}

std::optional<int> enumValue(const QMetaEnum &meta, const QVariant &value)
{
    if (!meta.isValid())
        return std::nullopt;
    if (const auto n = integerOrIntegralReal(value)) {
        // The range is tested before the cast: 4294967297 would otherwise shrink to 1 and could
        // match a constant.
        if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max() || !meta.valueToKey(int(*n)))
            return std::nullopt;
        return int(*n);
    }
    if (isText(value)) {
        bool ok = false;
        // ok is needed because keyToValue returns -1 for an unknown name, which may also be a real
        // constant.
        const int n = meta.keyToValue(value.toString().toUtf8().constData(), &ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

QVariant valueAt(const QVariant &map, const char *key)
{
    if (!isMap(map))
        return QVariant();
    const QVariantMap m = map.toMap();
    const auto it = m.constFind(QLatin1String(key));
    // Returned as a copy, since the map is local to this call.
    return it == m.constEnd() ? QVariant() : *it;
}

} // namespace RouteExtra
