/*
 * Reads the envelope fields of a REST answer and checks the shape of its payload.
 * ApiResponse::fromJson takes the status and the message first and runs its converter only on a
 * result that presentValue finds, so an absent or null result never reaches the shape checks. A
 * value of the wrong type is thrown as a JsonTypeError with the key, the expected type and the
 * value itself.
 */
#include "data/remote/model/api_response.h"

namespace ApiEnvelope {

const Json *presentValue(const Json &json, const char *key)
{
    const Json *value = JsonRules::find(json, key);
    return value && !value->is_null() ? value : nullptr;
}

bool readStatus(const Json &json)
{
    const Json *value = presentValue(json, "status");
    if (!value)
        return false;
    // There is no coercion: the number 1 or the text "true" throws here instead of counting as
    // true.
    if (!value->is_boolean())
        throw JsonTypeError(QStringLiteral("status"), QStringLiteral("bool"), *value);
    return value->get<bool>();
}

QString readMessage(const Json &json)
{
    const Json *value = presentValue(json, "message");
    if (!value)
        return QString();
    if (!value->is_string())
        throw JsonTypeError(QStringLiteral("message"), QStringLiteral("string"), *value);
    return QString::fromStdString(value->get_ref<const std::string &>());
}

} // namespace ApiEnvelope

namespace Converters {

void requireObject(const Json &value, const char *key)
{
    if (!value.is_object())
        throw JsonTypeError(QLatin1String(key), QStringLiteral("object"), value);
}

void requireListOfObjects(const Json &value, const char *key)
{
    if (!value.is_array())
        throw JsonTypeError(QLatin1String(key), QStringLiteral("list"), value);
    // The first element that is not an object rejects the whole list, before list() converts any
    // of it; its index goes into the error's key.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_object())
            throw JsonTypeError(JsonRules::elementKey(key, i), QStringLiteral("object"), value[i]);
    }
}

} // namespace Converters
