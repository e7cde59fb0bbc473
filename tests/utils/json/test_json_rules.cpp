/*
 * Pins down how the JSON rules read a field: what each rule accepts, what it falls back to, and
 * the exact error text when it refuses. Most of it is one large table whose rows name a rule, a
 * small JSON object and the expected outcome; the rule is looked up by that name, applied to the
 * key "k", and its result turned into text so that results of different types fit one column.
 * Smaller tables test the number and text helpers directly. A new rule needs an entry in the
 * lookup table before rows can name it.
 */
#include "utils/json/json_rules.h"

#include <QtTest>
#include <functional>

using namespace JsonRules;

namespace {

// One overload for each result type, so the lambdas in rules() can all return a QString whatever
// type their rule gives.
QString show(qint64 value) { return QString::number(value); }
// 17 significant digits tell two different doubles apart. They also make 0.1 come out as
// 0.10000000000000001, so rows shown through this overload use values that are exact in binary,
// such as 7.5 or 12.5.
QString show(double value) { return QString::number(value, 'g', 17); }
QString show(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString show(const QString &value) { return value; }
// The marker keeps "no value" apart from a present but empty string, a difference the "first text
// form" rows depend on.
QString show(const std::optional<QString> &value) { return value ? *value : QStringLiteral("<none>"); }
QString show(const QStringList &value) { return QLatin1Char('[') + value.join(QLatin1Char('|')) + QLatin1Char(']'); }
QString show(const QList<qint64> &value)
{
    QStringList parts;
    for (qint64 v : value)
        parts.append(QString::number(v));
    return show(parts);
}

// A record with one int, to show what list of X and object or empty hand their converter.
qint64 idOf(const Json &json) { return integer(json, "id", -1); }

using Rule = std::function<QString(const Json &)>;

// Built on the first call and then shared by all rows. The keys are the names used in the second
// argument of row() in rule_data(), so both must be changed together.
const QHash<QString, Rule> &rules()
{
    static const QHash<QString, Rule> table{
        {"text", [](const Json &o) { return show(text(o, "k")); }},
        {"text fallback", [](const Json &o) { return show(text(o, "k", QStringLiteral("dflt"))); }},
        {"optional text", [](const Json &o) { return show(optionalText(o, "k")); }},
        {"text form", [](const Json &o) { return show(textForm(o, "k")); }},
        {"int", [](const Json &o) { return show(integer(o, "k")); }},
        {"bool", [](const Json &o) { return show(boolean(o, "k")); }},
        {"number", [](const Json &o) { return show(number(o, "k")); }},
        {"list of int", [](const Json &o) { return show(listOfInt(o, "k")); }},
        {"list of text form", [](const Json &o) { return show(listOfTextForm(o, "k")); }},
        {"list of X",
         [](const Json &o) {
             // idOf() gives -1 for an object without an id, which shows that the converter did run
             // on an empty object: [{"id":1},{}] becomes [1|-1].
             QStringList ids;
             for (qint64 id : listOf(o, "k", &idOf))
                 ids.append(QString::number(id));
             return show(ids);
         }},
        {"required text", [](const Json &o) { return show(requiredText(o, "k")); }},
        {"required object", [](const Json &o) { return show(idOf(requiredObject(o, "k"))); }},
        {"object or empty", [](const Json &o) { return show(objectOrEmpty(o, "k", &idOf)); }},
        {"optional object",
         [](const Json &o) {
             const auto id = optionalObject(o, "k", &idOf);
             return id ? show(*id) : QStringLiteral("<none>");
         }},
        {"whole number", [](const Json &o) { return show(wholeNumber(o, "k")); }},
        {"lenient int", [](const Json &o) { return show(lenientInt(o, "k")); }},
        {"lenient real", [](const Json &o) { return show(lenientReal(o, "k")); }},
        {"id text", [](const Json &o) { return show(idText(o, "k")); }},
        {"strict id text", [](const Json &o) { return show(strictIdText(o, "k")); }},
        {"text form int", [](const Json &o) { return show(textFormInt(o, "k")); }},
        {"first text form",
         [](const Json &o) {
             return show(firstTextForm(o, {"k", "k2"}));
         }},
    };
    return table;
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once for each row, so a
// failure is reported with the row's name. The last two tests have no table.
class TestJsonRules : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void realText_data();
    void realText();
    void decimalInt_data();
    void decimalInt();
    void decimalReal_data();
    void decimalReal();
    void realTextWithoutExponent();
    void errorText();
};

// Each row: a rule applied to the key "k" of a small object; the result shown as text, or the
// error's text when it must fail.
void TestJsonRules::rule_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("error");

    // The values are streamed in the order of the columns above. Leaving out the last argument
    // means the rule must succeed; a row that expects an error gives "" as its result, which is
    // then not looked at.
    const auto row = [](const char *name, const char *rule, const char *object, const char *result,
                        const char *error = "") {
        QTest::newRow(name) << QString::fromUtf8(rule) << QString::fromUtf8(object) << QString::fromUtf8(result)
                            << QString::fromUtf8(error);
    };

    // For the rules with a default, a missing key and an explicit null are the same thing; a value
    // of the wrong type is an error and never falls back.
    row("text missing", "text", "{}", "");
    row("text null", "text", R"({"k":null})", "");
    row("text fallback missing", "text fallback", "{}", "dflt");
    row("text fallback null", "text fallback", R"({"k":null})", "dflt");
    row("text string", "text", R"({"k":"سلام"})", "سلام");
    // An empty string is a value in its own right. It would not be replaced by a fallback, which
    // stands in for missing and null only.
    row("text empty", "text", R"({"k":""})", "");
    row("text int", "text", R"({"k":1})", "", "k: expected string, found int");
    row("text real", "text", R"({"k":1.5})", "", "k: expected string, found real");
    row("text bool", "text", R"({"k":true})", "", "k: expected string, found bool");
    row("text list", "text", R"({"k":[]})", "", "k: expected string, found list");
    row("text object", "text", R"({"k":{}})", "", "k: expected string, found object");

    row("optional text missing", "optional text", "{}", "<none>");
    row("optional text null", "optional text", R"({"k":null})", "<none>");
    row("optional text string", "optional text", R"({"k":"4"})", "4");
    // The message names null as well, because this rule accepts it.
    row("optional text int", "optional text", R"({"k":4})", "", "k: expected string or null, found int");

    row("text form missing", "text form", "{}", "");
    row("text form null", "text form", R"({"k":null})", "");
    row("text form string", "text form", R"({"k":" x "})", " x ");
    row("text form int", "text form", R"({"k":7})", "7");
    row("text form negative int", "text form", R"({"k":-7})", "-7");
    // The .0 is kept, so the real 7.0 and the int 7 give different texts.
    row("text form real 7.0", "text form", R"({"k":7.0})", "7.0");
    row("text form real 7.5", "text form", R"({"k":7.5})", "7.5");
    row("text form real 0.1", "text form", R"({"k":0.1})", "0.1");
    row("text form real -0.5", "text form", R"({"k":-0.5})", "-0.5");
    // 2e3 is parsed as a real, so it is written out as 2000.0: without an exponent, but with the
    // mark of a real.
    row("text form exponent form", "text form", R"({"k":2e3})", "2000.0");
    row("text form tiny", "text form", R"({"k":1e-7})", "0.0000001");
    // This is 2^64 - 1, above the signed 64-bit range; its digits must come through without
    // wrapping to -1.
    row("text form big unsigned", "text form", R"({"k":18446744073709551615})", "18446744073709551615");
    row("text form bool", "text form", R"({"k":false})", "false");
    // Lists and objects become compact JSON, where strings keep their quotes and null stays null.
    row("text form list", "text form", R"({"k":[1,2.0,"a",null]})", R"([1,2.0,"a",null])");
    row("text form object", "text form", R"({"k":{"a":1.5}})", R"({"a":1.5})");

    row("int missing", "int", "{}", "0");
    row("int null", "int", R"({"k":null})", "0");
    row("int value", "int", R"({"k":5})", "5");
    row("int negative", "int", R"({"k":-5})", "-5");
    // 2^63 - 1 is the last value that fits. The next row is one higher: the parser still holds it
    // as an unsigned integer, and the rule has to refuse it instead of wrapping to a negative
    // number.
    row("int largest", "int", R"({"k":9223372036854775807})", "9223372036854775807");
    row("int beyond 64 bits", "int", R"({"k":9223372036854775808})", "", "k: expected 64-bit int, found int");
    // No conversion takes place even when nothing would be lost: 5.0 is a real and "5" is a
    // string, so both are refused.
    row("int real", "int", R"({"k":5.0})", "", "k: expected int, found real");
    row("int numeric string", "int", R"({"k":"5"})", "", "k: expected int, found string");
    row("int bool", "int", R"({"k":true})", "", "k: expected int, found bool");

    row("bool missing", "bool", "{}", "false");
    row("bool null", "bool", R"({"k":null})", "false");
    row("bool true", "bool", R"({"k":true})", "true");
    row("bool int", "bool", R"({"k":1})", "", "k: expected bool, found int");
    row("bool string", "bool", R"({"k":"true"})", "", "k: expected bool, found string");

    // The default is a real 0.0, which show() prints as 0. Ints and reals are both accepted, while
    // numeric text is not.
    row("number missing", "number", "{}", "0");
    row("number int", "number", R"({"k":75})", "75");
    row("number real", "number", R"({"k":7.5})", "7.5");
    row("number string", "number", R"({"k":"75"})", "", "k: expected number, found string");

    row("list of int missing", "list of int", "{}", "[]");
    row("list of int null", "list of int", R"({"k":null})", "[]");
    row("list of int values", "list of int", R"({"k":[3,-1,0]})", "[3|-1|0]");
    row("list of int string element", "list of int", R"({"k":["3"]})", "", "k[0]: expected int, found string");
    row("list of int real element", "list of int", R"({"k":[1,2.0]})", "", "k[1]: expected int, found real");
    // Null stands for an empty list only at the key itself. Inside the list it is an error that
    // gives the element's position.
    row("list of int null element", "list of int", R"({"k":[null]})", "", "k[0]: expected int, found null");
    row("list of int not a list", "list of int", R"({"k":5})", "", "k: expected list, found int");
    row("list of int object", "list of int", R"({"k":{}})", "", "k: expected list, found object");

    // Null inside this list becomes the word null, although the text form of a key that is null is
    // the empty string.
    row("list of text form missing", "list of text form", "{}", "[]");
    row("list of text form values", "list of text form", R"({"k":[1,"a",null,2.5,7.0,true]})",
        "[1|a|null|2.5|7.0|true]");
    row("list of text form not a list", "list of text form", R"({"k":"a"})", "", "k: expected list, found string");

    row("list of X missing", "list of X", "{}", "[]");
    row("list of X null", "list of X", R"({"k":null})", "[]");
    row("list of X objects", "list of X", R"({"k":[{"id":1},{}]})", "[1|-1]");
    // The list rule checks that each element is an object and names its position, here k[1]. In
    // the next row the failure comes from the converter, so the message carries only the inner
    // key, id, without the path to it.
    row("list of X element not an object", "list of X", R"({"k":[{"id":1},2]})", "",
        "k[1]: expected object, found int");
    row("list of X element fails", "list of X", R"({"k":[{"id":"1"}]})", "", "id: expected int, found string");
    row("list of X not a list", "list of X", R"({"k":{"id":1}})", "", "k: expected list, found object");

    // A missing key is reported as null, so the two cases give the same message. An empty string
    // satisfies the rule.
    row("required text missing", "required text", "{}", "", "k: expected string, found null");
    row("required text null", "required text", R"({"k":null})", "", "k: expected string, found null");
    row("required text string", "required text", R"({"k":"a"})", "a");
    row("required text empty", "required text", R"({"k":""})", "");
    row("required text int", "required text", R"({"k":1})", "", "k: expected string, found int");

    row("required object missing", "required object", "{}", "", "k: expected object, found null");
    row("required object present", "required object", R"({"k":{"id":2}})", "2");
    row("required object list", "required object", R"({"k":[]})", "", "k: expected object, found list");

    // A missing object still goes through the converter, as an empty one, and gives idOf()'s -1.
    // The optional rule below skips the converter and gives no value.
    row("object or empty missing", "object or empty", "{}", "-1");
    row("object or empty null", "object or empty", R"({"k":null})", "-1");
    row("object or empty present", "object or empty", R"({"k":{"id":3}})", "3");
    row("object or empty list", "object or empty", R"({"k":[]})", "", "k: expected object, found list");

    row("optional object missing", "optional object", "{}", "<none>");
    row("optional object present", "optional object", R"({"k":{"id":3}})", "3");
    row("optional object string", "optional object", R"({"k":"x"})", "", "k: expected object, found string");

    row("whole number missing", "whole number", "{}", "0");
    row("whole number int", "whole number", R"({"k":45})", "45");
    // The fraction is cut off towards zero, not rounded: 45.9 gives 45 and -45.9 gives -45.
    row("whole number real", "whole number", R"({"k":45.9})", "45");
    row("whole number negative real", "whole number", R"({"k":-45.9})", "-45");
    row("whole number string", "whole number", R"({"k":"45"})", "", "k: expected number, found string");
    row("whole number bool", "whole number", R"({"k":true})", "", "k: expected number, found bool");
    // 1e300 is far beyond 64 bits, and converting such a double to an integer is undefined in C++,
    // so the range has to be checked first.
    row("whole number huge real", "whole number", R"({"k":1e300})", "", "k: expected 64-bit number, found real");

    // The lenient rules turn whatever they cannot read into 0, where the strict ones report an
    // error.
    row("lenient int missing", "lenient int", "{}", "0");
    row("lenient int null", "lenient int", R"({"k":null})", "0");
    row("lenient int int", "lenient int", R"({"k":7})", "7");
    row("lenient int real", "lenient int", R"({"k":7.9})", "7");
    row("lenient int negative real", "lenient int", R"({"k":-7.9})", "-7");
    row("lenient int text", "lenient int", R"({"k":"7"})", "7");
    // Text counts only if the whole of it is a decimal integer with at most one sign. A blank, a
    // fraction, a hex prefix or too many digits give 0, never the part that could be read.
    row("lenient int signed text", "lenient int", R"({"k":"+7"})", "7");
    row("lenient int negative text", "lenient int", R"({"k":"-7"})", "-7");
    row("lenient int padded text", "lenient int", R"({"k":" 7"})", "0");
    row("lenient int real text", "lenient int", R"({"k":"7.5"})", "0");
    row("lenient int hex text", "lenient int", R"({"k":"0x10"})", "0");
    row("lenient int word", "lenient int", R"({"k":"abc"})", "0");
    row("lenient int overflowing text", "lenient int", R"({"k":"99999999999999999999"})", "0");
    row("lenient int bool", "lenient int", R"({"k":true})", "0");
    row("lenient int list", "lenient int", R"({"k":[1]})", "0");
    // The same value is an error under "whole number"; here it falls back to 0, as does the
    // unsigned value in the next row that does not fit a signed 64-bit integer.
    row("lenient int huge real", "lenient int", R"({"k":1e300})", "0");
    row("lenient int huge unsigned", "lenient int", R"({"k":18446744073709551615})", "0");

    row("lenient real missing", "lenient real", "{}", "0");
    row("lenient real real", "lenient real", R"({"k":12.5})", "12.5");
    row("lenient real int", "lenient real", R"({"k":12})", "12");
    row("lenient real text", "lenient real", R"({"k":"12.5"})", "12.5");
    // Real text may have an exponent, or start with the point as in the next row, but it must not
    // have blanks around it.
    row("lenient real exponent text", "lenient real", R"({"k":"1e3"})", "1000");
    row("lenient real fraction only", "lenient real", R"({"k":".5"})", "0.5");
    row("lenient real padded text", "lenient real", R"({"k":" 12.5"})", "0");
    row("lenient real word", "lenient real", R"({"k":"abc"})", "0");
    row("lenient real infinity", "lenient real", R"({"k":"Infinity"})", "0");
    // 1e999 is above the largest double, about 1.8e308. It gives 0 and not infinity.
    row("lenient real overflow", "lenient real", R"({"k":"1e999"})", "0");
    row("lenient real bool", "lenient real", R"({"k":false})", "0");

    // The type is strict and the content is not: a missing key or a number is an error, but a
    // string that is no integer gives 0.
    row("id text missing", "id text", "{}", "", "k: expected string, found null");
    row("id text number", "id text", R"({"k":2})", "", "k: expected string, found int");
    row("id text integer", "id text", R"({"k":"12"})", "12");
    row("id text negative", "id text", R"({"k":"-3"})", "-3");
    row("id text word", "id text", R"({"k":"x"})", "0");
    row("id text padded", "id text", R"({"k":" 12"})", "0");
    row("id text empty", "id text", R"({"k":""})", "0");

    row("strict id text integer", "strict id text", R"({"k":"4"})", "4");
    row("strict id text number", "strict id text", R"({"k":4})", "", "k: expected string, found int");
    // The strict variant differs just here: text that is no integer is an error with its own
    // wording, where the rule above gives 0.
    row("strict id text word", "strict id text", R"({"k":"x"})", "", "k: expected integer text, found string");
    row("strict id text missing", "strict id text", "{}", "", "k: expected string, found null");

    row("text form int missing", "text form int", "{}", "0");
    row("text form int text", "text form int", R"({"k":"12"})", "12");
    row("text form int int", "text form int", R"({"k":12})", "12");
    row("text form int real", "text form int", R"({"k":3.5})", "0");
    // Gives 0 although the value is whole, since its text form is "3.0" and that is not integer
    // text.
    row("text form int whole real", "text form int", R"({"k":3.0})", "0");

    row("first text form none", "first text form", R"({"k":null})", "<none>");
    row("first text form first", "first text form", R"({"k":"a","k2":"b"})", "a");
    row("first text form skips null", "first text form", R"({"k":null,"k2":5})", "5");
    // Only null and missing keys are skipped. An empty string is found and ends the search, so "b"
    // is not reached.
    row("first text form empty counts", "first text form", R"({"k":"","k2":"b"})", "");
}

void TestJsonRules::rule()
{
    QFETCH(QString, rule);
    QFETCH(QString, object);
    QFETCH(QString, result);
    QFETCH(QString, error);

    const Json json = Json::parse(object.toStdString());
    // An unknown name gives an empty function. The check below reports it by name; calling it
    // would throw std::bad_function_call.
    const Rule &apply = rules().value(rule);
    QVERIFY2(apply, qPrintable(rule));
    try {
        const QString got = apply(json);
        // Reached only when the rule did not throw, so a row that expects an error fails here and
        // shows the value it got instead.
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("no error, got ") + got));
        QCOMPARE(got, result);
    } catch (const JsonTypeError &e) {
        // The opposite case: the rule threw although the row expects a result. Only JsonTypeError
        // is caught, so an exception of another type is not taken for the expected error.
        QVERIFY2(!error.isEmpty(), qPrintable(QStringLiteral("unexpected error: ") + e.text()));
        QCOMPARE(e.text(), error);
    }
}

void TestJsonRules::realText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 7.0 << "7.0";
    QTest::newRow("half") << 7.5 << "7.5";
    // The sign of zero must survive. Comparing texts shows it, whereas -0.0 == 0.0 is true for
    // doubles.
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    // The fewest digits that read back as the same double are wanted; 17 digits would give
    // 0.29999999999999999.
    QTest::newRow("shortest digits") << 0.3 << "0.3";
    QTest::newRow("large") << 1e21 << "1000000000000000000000.0";
    QTest::newRow("small") << 1.5e-10 << "0.00000000015";
}

void TestJsonRules::realText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(JsonRules::realText(value), text);
}

void TestJsonRules::decimalInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("value");
    QTest::newRow("digits") << "42" << true << qint64(42);
    QTest::newRow("plus") << "+42" << true << qint64(42);
    QTest::newRow("minus") << "-42" << true << qint64(-42);
    QTest::newRow("leading zeros") << "007" << true << qint64(7);
    // The lowest value has a magnitude of 2^63, one more than the largest positive one, so the
    // sign must count in the range check. The next row has the same digits without the minus and
    // is refused.
    QTest::newRow("lowest") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
    QTest::newRow("beyond") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("blank around") << " 4 " << false << qint64(0);
    QTest::newRow("hex") << "0x1f" << false << qint64(0);
    QTest::newRow("real") << "4.0" << false << qint64(0);
    // These are digits in Unicode, but only 0 to 9 are accepted.
    QTest::newRow("persian digits") << "۱۲" << false << qint64(0);
    QTest::newRow("two signs") << "--4" << false << qint64(0);
}

void TestJsonRules::decimalInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    const auto parsed = parseDecimalInt(text);
    QCOMPARE(parsed.has_value(), valid);
    // Read only for valid rows, since an empty optional must not be dereferenced; the 0 in the
    // other rows is just a filler.
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestJsonRules::decimalReal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("int") << "12" << true << 12.0;
    QTest::newRow("fraction") << "-12.25" << true << -12.25;
    // Digits on one side of the point are enough, but a point alone or an e without an exponent is
    // refused.
    QTest::newRow("trailing point") << "12." << true << 12.0;
    QTest::newRow("exponent") << "2.5E-1" << true << 0.25;
    QTest::newRow("no digits") << "." << false << 0.0;
    QTest::newRow("bare exponent") << "1e" << false << 0.0;
    QTest::newRow("nan") << "NaN" << false << 0.0;
    QTest::newRow("blank") << "1 " << false << 0.0;
    // Above the range of a double, so the text is refused and infinity is never returned.
    QTest::newRow("overflow") << "1e400" << false << 0.0;
}

void TestJsonRules::decimalReal()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const auto parsed = parseDecimalReal(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

// Reals far from 1 keep every digit and read back unchanged, never with an exponent.
void TestJsonRules::realTextWithoutExponent()
{
    // Includes the lowest finite double and the smallest positive one, whose plain decimal forms
    // run to more than 300 digits.
    for (double value : {1e100, -1.7976931348623157e308, 5e-324, 123456789.123456789}) {
        const QString text = JsonRules::realText(value);
        QVERIFY2(!text.contains(u'e') && !text.contains(u'E'), qPrintable(text));
        QVERIFY(text.contains(u'.'));
        QCOMPARE(text.toDouble(), value);
    }
    QVERIFY(JsonRules::realText(1e100).startsWith(QLatin1String("1000000000")));
}

void TestJsonRules::errorText()
{
    // The caller passes the value itself, not the name of its type; the error works out "string"
    // from it.
    const JsonTypeError error(QStringLiteral("status"), QStringLiteral("bool"), Json("yes"));
    QCOMPARE(error.text(), QStringLiteral("status: expected bool, found string"));
}

QTEST_GUILESS_MAIN(TestJsonRules)
#include "test_json_rules.moc"
