/*
 * Finds the text that describes a failed request. A message in the answer's body comes first, then
 * the error's own description, then a fixed sentence, so errorMessage() does not return a blank
 * description. jsonBytes() stands apart and turns JSON into bytes.
 */
#include "data/remote/api_service/base_api_service.h"

namespace {

std::optional<QString> nonBlankTrimmed(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

QString BaseApiService::invalidAnswerText() { return QStringLiteral("پاسخ سرور نامعتبر است"); }

QString BaseApiService::serverErrorText() { return QStringLiteral("در سرور خطایی رخ داده است"); }

QString BaseApiService::connectionProblemText() { return QStringLiteral("مشکلی در اتصال به سرور رخ داده است"); }

std::optional<QString> BaseApiService::messageFromData(const std::optional<AnswerBody> &body)
{
    if (!body)
        return std::nullopt;
    // A plain text body is itself the message; one of only spaces counts as none, so the caller
    // moves on to its next source.
    if (body->isText())
        return nonBlankTrimmed(body->text);
    const Json &json = body->json;
    if (json.is_string())
        return nonBlankTrimmed(JsonRules::textFormOf(json));
    if (!json.is_object())
        return std::nullopt;
    const Json *message = JsonRules::find(json, "message");
    if (!message || message->is_null())
        return std::nullopt;
    if (message->is_string())
        return nonBlankTrimmed(JsonRules::textFormOf(*message));
    // A number, boolean, list or object under "message" is still reported, in its text form and
    // untrimmed.
    return JsonRules::textFormOf(*message);
}

QString BaseApiService::errorMessage(const DioOutcome &error)
{
    if (const std::optional<QString> message = messageFromData(error.body))
        return *message;
    const QString description = error.description.trimmed();
    if (!description.isEmpty())
        return description;
    return connectionProblemText();
}

QString BaseApiService::errorMessage(const std::exception &error)
{
    const QString text = exceptionText(error).trimmed();
    return text.isEmpty() ? connectionProblemText() : text;
}

QString BaseApiService::exceptionText(const std::exception &error) { return QString::fromUtf8(error.what()); }

QByteArray BaseApiService::jsonBytes(const Json &value)
{
    // With replace, invalid UTF-8 becomes the replacement character; the default handler would
    // throw. Indent -1 keeps the output on one line, and false leaves non-ASCII letters unescaped.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}
