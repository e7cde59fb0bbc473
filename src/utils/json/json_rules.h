#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <nlohmann/json.hpp>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <type_traits>

using Json = nlohmann::json;
// Keeps keys in insertion order, for output whose key order is fixed.
using OrderedJson = nlohmann::ordered_json;

// The one error a model conversion throws. Its text is shown to the user unchanged,
// e.g. "status: expected bool, found string".
class JsonTypeError : public std::runtime_error
{
public:
    JsonTypeError(const QString &key, const QString &expected, const Json &found);
    explicit JsonTypeError(const QString &text);
    QString text() const { return QString::fromStdString(what()); }
};

// The named conversion rules every model field follows. A key that is missing and a key
// holding null are treated alike unless a rule says otherwise. Every rule that rejects a
// value throws JsonTypeError naming the key (list elements as "key[i]").
namespace JsonRules {
// Name of a value's JSON kind as the error text uses it: null, bool, int, real, string, list, object.
QString kindName(const Json &value);

// The value under key; nullptr when the key is missing or obj is no object.
const Json *find(const Json &obj, const char *key);
// True when the key is missing or holds null.
bool isAbsent(const Json &obj, const char *key);

// Decimal form of a real number: at least one fractional digit, never an exponent,
// the shortest digits that read back as the same number (7.0 -> "7.0", 7.5 -> "7.5").
QString realText(double value);
// Text form of any value: a string as it is, an integer in decimal, a real by realText,
// true/false, "null"; a list or object as compact JSON text (reals again by realText).
QString textFormOf(const Json &value);
// A decimal integer text: an optional sign and ASCII digits only, within 64 bits.
std::optional<qint64> parseDecimalInt(QStringView text);
// A decimal real text: an optional sign, ASCII digits with an optional fraction and an
// optional exponent; no blanks; the result must be finite.
std::optional<double> parseDecimalReal(QStringView text);

// text: a string, else the fallback when absent; anything else fails.
QString text(const Json &obj, const char *key, const QString &fallback = {});
// A string or null; a missing key gives none as well.
std::optional<QString> optionalText(const Json &obj, const char *key);
// text form: any present value turned into its text; the fallback when absent.
QString textForm(const Json &obj, const char *key, const QString &fallback = {});
// int: a JSON integer (a real or a numeric string fails).
qint64 integer(const Json &obj, const char *key, qint64 fallback = 0);
// bool: a JSON boolean.
bool boolean(const Json &obj, const char *key, bool fallback = false);
// A JSON integer or real taken as a real; anything else fails.
double number(const Json &obj, const char *key, double fallback = 0.0);
// list of int: a list whose every element is an integer; [] when absent.
QList<qint64> listOfInt(const Json &obj, const char *key);
// list of text form: a list, every element turned into its text form (null -> "null").
QStringList listOfTextForm(const Json &obj, const char *key);
// required text: must be a string, present.
QString requiredText(const Json &obj, const char *key);
// required object: must be a JSON object, present.
const Json &requiredObject(const Json &obj, const char *key);
// The list under key, checked to be a list; nullptr when absent.
const Json *optionalList(const Json &obj, const char *key);
// whole number: 0 when absent; a number, a real truncated toward zero.
qint64 wholeNumber(const Json &obj, const char *key);
// lenient int: an integer as it is, another number truncated, anything else through its
// text form as a decimal integer; 0 when absent or no number.
qint64 lenientInt(const Json &obj, const char *key);
// lenient real: a number as a real, anything else through its text form; 0 when absent or no number.
double lenientReal(const Json &obj, const char *key);
// id text: must be a string; its decimal integer, 0 when it is none.
qint64 idText(const Json &obj, const char *key);
// strict id text: must be a string holding a decimal integer.
qint64 strictIdText(const Json &obj, const char *key);
// The text form of a value read as a decimal integer, 0 when it is none (an integer stays itself).
qint64 textFormIntOf(const Json &value);
// textFormIntOf of the value under key; 0 when missing (the text "null").
qint64 textFormInt(const Json &obj, const char *key);

// The text form of the first key that is present and not null; none when every key is absent.
std::optional<QString> firstTextForm(const Json &obj, std::initializer_list<const char *> keys);

// Key names of list elements in error texts.
QString elementKey(const char *key, std::size_t index);

// list of X: a list whose every element is a JSON object converted by convert; [] when absent.
template<class Convert>
auto listOf(const Json &obj, const char *key, Convert &&convert)
    -> QList<std::decay_t<std::invoke_result_t<Convert, const Json &>>>
{
    QList<std::decay_t<std::invoke_result_t<Convert, const Json &>>> result;
    const Json *list = optionalList(obj, key);
    if (!list)
        return result;
    result.reserve(qsizetype(list->size()));
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json &item = (*list)[i];
        if (!item.is_object())
            throw JsonTypeError(elementKey(key, i), QStringLiteral("object"), item);
        result.append(convert(item));
    }
    return result;
}

// object or empty: absent is taken as an empty object; otherwise it must be an object.
template<class Convert>
auto objectOrEmpty(const Json &obj, const char *key, Convert &&convert)
    -> std::decay_t<std::invoke_result_t<Convert, const Json &>>
{
    const Json *value = find(obj, key);
    if (!value || value->is_null())
        return convert(Json::object());
    if (!value->is_object())
        throw JsonTypeError(QLatin1String(key), QStringLiteral("object"), *value);
    return convert(*value);
}

// An optional object: none when absent; otherwise it must be an object.
template<class Convert>
auto optionalObject(const Json &obj, const char *key, Convert &&convert)
    -> std::optional<std::decay_t<std::invoke_result_t<Convert, const Json &>>>
{
    const Json *value = find(obj, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_object())
        throw JsonTypeError(QLatin1String(key), QStringLiteral("object"), *value);
    return convert(*value);
}

// An optional list of X: none when absent; otherwise a list of objects as listOf.
template<class Convert>
auto optionalListOf(const Json &obj, const char *key, Convert &&convert)
    -> std::optional<decltype(listOf(obj, key, convert))>
{
    if (isAbsent(obj, key))
        return std::nullopt;
    return listOf(obj, key, convert);
}
} // namespace JsonRules
