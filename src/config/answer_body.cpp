/*
 * Sorts the raw bytes of an HTTP answer into parsed JSON or text. The bounded parse runs whatever
 * the content type says; the content type only decides whether a bare scalar counts as JSON.
 */
#include "config/answer_body.h"

#include "utils/json/json_parse.h"

bool contentTypeSaysJson(const QString &contentType)
{
    const QString mediaType = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    const qsizetype slash = mediaType.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QStringView primary = QStringView(mediaType).left(slash);
    // For "application/problem+json; charset=utf-8" this leaves "problem+json", which the suffix
    // test accepts.
    const QStringView sub = QStringView(mediaType).mid(slash + 1);
    return primary == u"application" && (sub == u"json" || sub.endsWith(u"+json"));
}

AnswerBody decodeAnswerBody(const QByteArray &bytes, const QString &contentType)
{
    AnswerBody body;
    const bool declared = contentTypeSaysJson(contentType);
    JsonRules::ParseFailure failure = JsonRules::ParseFailure::None;
    std::optional<Json> parsed =
        JsonRules::parseBounded(std::string_view(bytes.constData(), std::size_t(bytes.size())), &failure);
    // A body of 123 sent as text/plain parses but stays text; sent as application/json it becomes
    // a parsed number.
    if (parsed && (declared || parsed->is_object() || parsed->is_array())) {
        body.kind = AnswerBody::Kind::Parsed;
        body.json = std::move(*parsed);
        return body;
    }
    body.kind = AnswerBody::Kind::Text;
    // Nesting beyond the limit is no text to show either: the caller's own failure text applies.
    if (failure != JsonRules::ParseFailure::TooDeep)
        body.text = QString::fromUtf8(bytes);
    return body;
}
