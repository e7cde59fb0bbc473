/*
 * Parses JSON within limits and converts its values to Qt types by named rules. parseBounded()
 * runs the library's SAX parser into BoundedDomParser, which builds the tree while it counts depth
 * and cost. The rule functions then look a key up with find() and convert the value, return a
 * fallback or throw JsonTypeError. Strict rules test the JSON kind first; lenient ones send what
 * is not a number through textFormOf() and the decimal parsers. No function keeps state between
 * calls.
 */
#include "utils/json/json_rules.h"

#include "utils/json/json_parse.h"

#include <charconv>
#include <cmath>
#include <limits>

// The three-string arg() fills all places in one pass, so a "%2" inside a key stays as it is. Only
// the kind of the found value enters the text, not its content.
JsonTypeError::JsonTypeError(const QString &key, const QString &expected, const Json &found)
    : std::runtime_error(
        QStringLiteral("%1: expected %2, found %3").arg(key, expected, JsonRules::kindName(found)).toStdString())
{ }

JsonTypeError::JsonTypeError(const QString &text) : std::runtime_error(text.toStdString()) { }

namespace JsonRules {
namespace {

const QString kString = QStringLiteral("string");
const QString kInt = QStringLiteral("int");

QString keyName(const char *key) { return QLatin1String(key); }

// A JSON integer as a signed 64-bit value; none for an unsigned one beyond that range.
std::optional<qint64> integerValue(const Json &value)
{
    // The library's parser stores non-negative integers as unsigned, and is_number_integer() holds
    // for both kinds. Without this branch 9223372036854775808 would wrap to a negative number. The
    // caller must have checked that the value is an integer.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    return value.get<qint64>();
}

// A real truncated toward zero; none when the result does not fit 64 bits.
std::optional<qint64> truncatedReal(double value)
{
    const double t = std::trunc(value);
    // 2^63 is exact as a double; every double below it in magnitude fits.
    constexpr double limit = 9223372036854775808.0;
    // Negating the whole range test also refuses NaN, for which both comparisons are false. The
    // lower bound is included because -2^63 fits. The cast below is undefined for a value outside
    // the range, so the test must come first.
    if (!(t >= -limit && t < limit))
        return std::nullopt;
    return qint64(t);
}

// QChar::isDigit() would also accept Persian and Arabic digits.
bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// What each value costs once built, in bytes, rounded up from libstdc++ and glibc malloc on
// 64 bits: its slot in the parent (a list's spare capacity included), the map or vector a list
// or object allocates, a string's heap text past the short-string buffer, an object member's
// tree node with its key.
constexpr std::size_t kSlotCost = 32;
constexpr std::size_t kObjectCost = 64;
constexpr std::size_t kArrayCost = 32;
constexpr std::size_t kStringCost = 48;
constexpr std::size_t kMemberCost = 96;
std::size_t textCost(std::size_t length) { return length > 15 ? length + 24 : 0; }

// Builds the value as the library does, refusing lists and objects beyond kMaxDepth and
// stopping once the budget, if any, is spent.
class BoundedDomParser : public nlohmann::detail::json_sax_dom_parser<Json>
{
public:
    // The false turns the library's exceptions off: malformed text makes the parse return false
    // instead of throwing.
    BoundedDomParser(Json &into, ParseBudget *budget) : json_sax_dom_parser(into, false), m_budget(budget) { }

    // Every value is charged before it is built: when spend() refuses, the base call is skipped
    // and the false ends the parse. These methods hide the base ones, which are not virtual; they
    // are reached because sax_parse() is a template on the handler's type.
    bool null() { return spend(kSlotCost) && json_sax_dom_parser::null(); }
    bool boolean(bool value) { return spend(kSlotCost) && json_sax_dom_parser::boolean(value); }
    bool number_integer(number_integer_t value)
    {
        return spend(kSlotCost) && json_sax_dom_parser::number_integer(value);
    }
    bool number_unsigned(number_unsigned_t value)
    {
        return spend(kSlotCost) && json_sax_dom_parser::number_unsigned(value);
    }
    bool number_float(number_float_t value, const string_t &text)
    {
        return spend(kSlotCost) && json_sax_dom_parser::number_float(value, text);
    }
    bool string(string_t &value)
    {
        // A string of 20 characters costs 32 + 48 + (20 + 24) = 124.
        return spend(kSlotCost + kStringCost + textCost(value.size())) && json_sax_dom_parser::string(value);
    }
    // Covers the tree node and key only; the member's value is charged when it arrives. So {"a":1}
    // costs 96 for the object, 96 for the key and 32 for the number, 224 in all.
    bool key(string_t &value) { return spend(kMemberCost + textCost(value.size())) && json_sax_dom_parser::key(value); }

    bool start_object(std::size_t size)
    {
        // The 64th open level passes and the 65th is refused. Depth is tested before cost, so a
        // container that breaks both limits is reported as too deep.
        if (++m_depth > kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return spend(kSlotCost + kObjectCost) && json_sax_dom_parser::start_object(size);
    }
    bool end_object()
    {
        // Only open containers count, so siblings do not add up: [[],[]] reaches depth 2.
        --m_depth;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t size)
    {
        if (++m_depth > kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return spend(kSlotCost + kArrayCost) && json_sax_dom_parser::start_array(size);
    }
    bool end_array()
    {
        --m_depth;
        return json_sax_dom_parser::end_array();
    }

    bool tooDeep = false;
    bool tooLarge = false;

private:
    bool spend(std::size_t bytes)
    {
        // Without a budget only the depth limit applies.
        if (!m_budget)
            return true;
        // The cost is added before the test, so after a refusal builtBytes includes the value that
        // was not built. Reaching maxBuiltBytes exactly is still allowed. Nothing here resets the
        // count, so one budget passed to several parses limits their sum.
        m_budget->builtBytes += bytes;
        if (m_budget->exceeded()) {
            tooLarge = true;
            return false;
        }
        return true;
    }

    ParseBudget *m_budget;
    int m_depth = 0;
};

// Lists and objects nested beyond kMaxDepth throw rather than recurse further.
void appendTextForm(std::string &out, const Json &value, int depth)
{
    // The outermost container has depth 0, so 64 levels pass, the same number parseBounded()
    // accepts. A tree it returned therefore does not throw here.
    if ((value.is_array() || value.is_object()) && depth >= kMaxDepth)
        throw JsonTypeError(QStringLiteral("value nested too deeply"));
    switch (value.type()) {
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json &item : value) {
                if (!first)
                    out += ',';
                first = false;
                appendTextForm(out, item, depth + 1);
            }
            out += ']';
            return;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first)
                    out += ',';
                first = false;
                // Going through a Json string gives the key its quotes and escapes.
                out += Json(it.key()).dump();
                out += ':';
                appendTextForm(out, it.value(), depth + 1);
            }
            out += '}';
            return;
        }
        case Json::value_t::string:
            // Inside a container strings keep their JSON quotes.
            out += value.dump();
            return;
        case Json::value_t::number_float:
            // dump() would write 1e20 with an exponent; here it becomes 100000000000000000000.0.
            out += realText(value.get<double>()).toStdString();
            return;
        default:
            out += value.dump();
            return;
    }
}

qint64 lenientIntOf(const Json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number_integer())
        return integerValue(value).value_or(0);
    // The number 7.5 gives 7, but the string "7.5" falls through to parseDecimalInt(), which takes
    // no fraction, and gives 0. Numbers outside 64 bits give 0 as well.
    if (value.is_number_float())
        return truncatedReal(value.get<double>()).value_or(0);
    return parseDecimalInt(textFormOf(value)).value_or(0);
}

} // namespace

QString kindName(const Json &value)
{
    switch (value.type()) {
        case Json::value_t::null:
            return QStringLiteral("null");
        case Json::value_t::boolean:
            return QStringLiteral("bool");
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return QStringLiteral("int");
        case Json::value_t::number_float:
            return QStringLiteral("real");
        case Json::value_t::string:
            return QStringLiteral("string");
        case Json::value_t::array:
            return QStringLiteral("list");
        case Json::value_t::object:
            return QStringLiteral("object");
        default:
            return QStringLiteral("unknown");
    }
}

const Json *find(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    const auto it = obj.find(key);
    // The pointer leads into obj, so it lasts only while obj lives and is not changed.
    return it == obj.end() ? nullptr : &*it;
}

bool isAbsent(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    return !value || value->is_null();
}

std::optional<QString> firstTextForm(const Json &obj, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        // An empty string counts as present: with "a" null and "b" empty, the result is the empty
        // text of "b".
        if (!isAbsent(obj, key))
            return textForm(obj, key);
    }
    return std::nullopt;
}

QString elementKey(const char *key, std::size_t index)
{
    return QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(index);
}

QString realText(double value)
{
    // Fixed notation with the shortest digits that round-trip; a double needs at most
    // 309 integer digits or about 330 fractional ones in this form.
    char buffer[1100];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return QStringLiteral("0.0");
    QString text = QString::fromLatin1(buffer, end - buffer);
    // std::to_chars writes 7.0 as "7", so the fractional digit is added here.
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

std::optional<Json> parseBounded(std::string_view text, ParseFailure *failure, ParseBudget *budget)
{
    Json root;
    BoundedDomParser sax(root, budget);
    // The last argument demands that the whole text is used, so "{} x" fails.
    const bool ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true);
    // The flags tell a stop by a limit from a syntax error. Text after the stopping point is not
    // read, so a later syntax error does not change the reported reason.
    if (failure)
        *failure = ok             ? ParseFailure::None
                   : sax.tooDeep  ? ParseFailure::TooDeep
                   : sax.tooLarge ? ParseFailure::TooLarge
                                  : ParseFailure::Malformed;
    if (!ok)
        return std::nullopt;
    return root;
}

QString textFormOf(const Json &value)
{
    switch (value.type()) {
        // A string standing alone has no quotes, unlike one inside a container: "a" gives a, while
        // ["a",7.0] gives ["a",7.0].
        case Json::value_t::string:
            return QString::fromStdString(value.get_ref<const std::string &>());
        case Json::value_t::null:
            return QStringLiteral("null");
        case Json::value_t::boolean:
            return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        case Json::value_t::number_integer:
            return QString::number(value.get<qint64>());
        case Json::value_t::number_unsigned:
            return QString::number(value.get<quint64>());
        case Json::value_t::number_float:
            return realText(value.get<double>());
        default: {
            std::string out;
            appendTextForm(out, value, 0);
            return QString::fromStdString(out);
        }
    }
}

std::optional<qint64> parseDecimalInt(QStringView text)
{
    qsizetype start = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        start = 1;
    }
    if (start >= text.size())
        return std::nullopt;
    std::string digits;
    digits.reserve(std::size_t(text.size() - start + 1));
    // std::from_chars reads a leading "-" but not a "+", so only the minus is copied. Parsing it
    // together with the digits lets -9223372036854775808 through, whose positive counterpart would
    // not fit.
    if (negative)
        digits += '-';
    for (qsizetype i = start; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            return std::nullopt;
        digits += char(text[i].unicode());
    }
    qint64 result = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
    // Digits beyond the range end here: 9223372036854775808 gives none, while leading zeros do no
    // harm and "007" gives 7.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return result;
}

std::optional<double> parseDecimalReal(QStringView text)
{
    // The form is checked by hand during the copy, because std::from_chars alone would accept
    // "inf" and "nan", refuse a leading "+" and stop quietly at trailing text.
    std::string chars;
    chars.reserve(std::size_t(text.size()));
    qsizetype i = 0;
    // Reads 0 past the end, so the single-character tests below need no bounds check.
    const auto at = [&](qsizetype k) { return k < text.size() ? text[k].unicode() : char16_t(0); };
    if (at(i) == u'+' || at(i) == u'-') {
        if (at(i) == u'-')
            chars += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < text.size() && isAsciiDigit(text[i])) {
        chars += char(text[i++].unicode());
        ++mantissaDigits;
    }
    if (at(i) == u'.') {
        chars += '.';
        ++i;
        while (i < text.size() && isAsciiDigit(text[i])) {
            chars += char(text[i++].unicode());
            ++mantissaDigits;
        }
    }
    // Digits on either side of the point are enough: ".5" and "5." pass, "." does not.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (at(i) == u'e' || at(i) == u'E') {
        chars += 'e';
        ++i;
        if (at(i) == u'+' || at(i) == u'-')
            chars += char(text[i++].unicode());
        int exponentDigits = 0;
        while (i < text.size() && isAsciiDigit(text[i])) {
            chars += char(text[i++].unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double result = 0;
    const auto [end, ec] = std::from_chars(chars.data(), chars.data() + chars.size(), result);
    // Well-formed text can still be out of range, as "1e999" is.
    if (ec != std::errc() || end != chars.data() + chars.size() || !std::isfinite(result))
        return std::nullopt;
    return result;
}

QString text(const Json &obj, const char *key, const QString &fallback)
{
    const Json *value = find(obj, key);
    if (!value || value->is_null())
        return fallback;
    if (!value->is_string())
        throw JsonTypeError(keyName(key), kString, *value);
    return QString::fromStdString(value->get_ref<const std::string &>());
}

std::optional<QString> optionalText(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        throw JsonTypeError(keyName(key), QStringLiteral("string or null"), *value);
    return QString::fromStdString(value->get_ref<const std::string &>());
}

QString textForm(const Json &obj, const char *key, const QString &fallback)
{
    const Json *value = find(obj, key);
    if (!value || value->is_null())
        return fallback;
    return textFormOf(*value);
}

qint64 integer(const Json &obj, const char *key, qint64 fallback)
{
    const Json *value = find(obj, key);
    if (!value || value->is_null())
        return fallback;
    if (!value->is_number_integer())
        throw JsonTypeError(keyName(key), kInt, *value);
    // 18446744073709551615 passes the kind check above but does not fit, so it gets its own error
    // text.
    const auto result = integerValue(*value);
    if (!result)
        throw JsonTypeError(keyName(key), QStringLiteral("64-bit int"), *value);
    return *result;
}

bool boolean(const Json &obj, const char *key, bool fallback)
{
    const Json *value = find(obj, key);
    if (!value || value->is_null())
        return fallback;
    if (!value->is_boolean())
        throw JsonTypeError(keyName(key), QStringLiteral("bool"), *value);
    return value->get<bool>();
}

double number(const Json &obj, const char *key, double fallback)
{
    const Json *value = find(obj, key);
    if (!value || value->is_null())
        return fallback;
    if (!value->is_number())
        throw JsonTypeError(keyName(key), QStringLiteral("number"), *value);
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    return value->get<double>();
}

const Json *optionalList(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    // An empty list gives a valid pointer, so a caller can tell it from an absent one.
    if (!value || value->is_null())
        return nullptr;
    if (!value->is_array())
        throw JsonTypeError(keyName(key), QStringLiteral("list"), *value);
    return value;
}

QList<qint64> listOfInt(const Json &obj, const char *key)
{
    QList<qint64> result;
    const Json *list = optionalList(obj, key);
    if (!list)
        return result;
    result.reserve(qsizetype(list->size()));
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json &item = (*list)[i];
        // Null elements are not skipped: [1,null] under "ids" throws "ids[1]: expected int, found
        // null". One bad element fails the whole list.
        const auto value = item.is_number_integer() ? integerValue(item) : std::nullopt;
        if (!value)
            throw JsonTypeError(elementKey(key, i), kInt, item);
        result.append(*value);
    }
    return result;
}

QStringList listOfTextForm(const Json &obj, const char *key)
{
    QStringList result;
    const Json *list = optionalList(obj, key);
    if (!list)
        return result;
    result.reserve(qsizetype(list->size()));
    // Nothing is dropped, so positions in the result match those in the JSON list.
    for (const Json &item : *list)
        result.append(textFormOf(item));
    return result;
}

QString requiredText(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    // A default Json is null, so a missing key and a null one both read "found null".
    if (!value || !value->is_string())
        throw JsonTypeError(keyName(key), kString, value ? *value : Json());
    return QString::fromStdString(value->get_ref<const std::string &>());
}

const Json &requiredObject(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    if (!value || !value->is_object())
        throw JsonTypeError(keyName(key), QStringLiteral("object"), value ? *value : Json());
    // Refers into obj, which must outlive the result.
    return *value;
}

qint64 wholeNumber(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    if (!value || value->is_null())
        return 0;
    std::optional<qint64> result;
    // -7.9 gives -7. Unlike lenientInt(), a number outside 64 bits such as 1e30 throws, and so
    // does the string "7".
    if (value->is_number_integer())
        result = integerValue(*value);
    else if (value->is_number_float())
        result = truncatedReal(value->get<double>());
    else
        throw JsonTypeError(keyName(key), QStringLiteral("number"), *value);
    if (!result)
        throw JsonTypeError(keyName(key), QStringLiteral("64-bit number"), *value);
    return *result;
}

qint64 lenientInt(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    return value ? lenientIntOf(*value) : 0;
}

double lenientReal(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    if (!value || value->is_null())
        return 0.0;
    if (value->is_number())
        return value->get<double>();
    // The string "7.5" gives 7.5; true becomes the text "true" and gives 0.
    return parseDecimalReal(textFormOf(*value)).value_or(0.0);
}

// The kind is strict but the content is not: "abc" gives 0, while the JSON number 42 throws.
qint64 idText(const Json &obj, const char *key) { return parseDecimalInt(requiredText(obj, key)).value_or(0); }

qint64 strictIdText(const Json &obj, const char *key)
{
    const auto result = parseDecimalInt(requiredText(obj, key));
    // requiredText() has already thrown if the key is missing, so find() cannot return null here.
    if (!result)
        throw JsonTypeError(keyName(key), QStringLiteral("integer text"), *find(obj, key));
    return *result;
}

// A real is not truncated as in lenientInt(): 7.9 becomes the text "7.9", which is no integer, and
// gives 0.
qint64 textFormIntOf(const Json &value) { return parseDecimalInt(textFormOf(value)).value_or(0); }

qint64 textFormInt(const Json &obj, const char *key)
{
    const Json *value = find(obj, key);
    return value ? textFormIntOf(*value) : 0;
}
} // namespace JsonRules
