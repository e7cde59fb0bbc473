#pragma once
#include "utils/json/json_rules.h"

#include <QByteArray>
#include <QString>

// The decoded body of an HTTP answer. A body is JSON when the content type says JSON or,
// failing that, when the whole body parses as a JSON object or array; otherwise it is text
// (also a body whose content type says JSON but that does not parse). Both HTTP clients
// decode through decodeAnswerBody, so the rule lives in one place.
struct AnswerBody
{
    enum class Kind { Text, Parsed };

    Kind kind = Kind::Text;
    QString text; // the body as UTF-8 text (malformed sequences become U+FFFD) when Kind::Text
    Json json; // the parsed value when Kind::Parsed

    bool isText() const { return kind == Kind::Text; }
    bool isJson() const { return kind == Kind::Parsed; }
    bool isJsonObject() const { return isJson() && json.is_object(); }
};

// True for "application/json" and "application/<anything>+json", parameters and case ignored.
bool contentTypeSaysJson(const QString &contentType);

AnswerBody decodeAnswerBody(const QByteArray &bytes, const QString &contentType);
