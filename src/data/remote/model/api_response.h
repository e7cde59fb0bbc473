#pragma once
#include "utils/data_state.h"
#include "utils/json/json_rules.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

// Turns the decoded value of an answer's "result" into the payload. Throws (normally
// JsonTypeError) when the value has the wrong shape.
template<class T> using Converter = std::function<T(const Json &)>;

// The envelope of one REST answer.
template<class T> struct ApiResponse
{
    using value_type = T;

    bool status = false;
    QString message;
    std::optional<T> result;

    // Whether the service answered at all (any HTTP status), as opposed to no answer
    // (offline refusal, time-out, refused or broken connection, cancellation).
    bool answered = false;
    int httpStatus = 0; // 0 when there was no answer

    static ApiResponse fromJson(const Json &json, const Converter<T> &converter);

    static ApiResponse failure(QString message)
    {
        ApiResponse r;
        r.message = std::move(message);
        return r;
    }
};

namespace ApiEnvelope {
// "status": absent or null gives false, any other value must be a bool.
bool readStatus(const Json &json);
// "message": absent or null gives "", any other value must be text.
QString readMessage(const Json &json);
// The value under key, or nullptr when absent or null.
const Json *presentValue(const Json &json, const char *key);
} // namespace ApiEnvelope

template<class T> ApiResponse<T> ApiResponse<T>::fromJson(const Json &json, const Converter<T> &converter)
{
    ApiResponse r;
    r.status = ApiEnvelope::readStatus(json);
    r.message = ApiEnvelope::readMessage(json);
    if (const Json *value = ApiEnvelope::presentValue(json, "result")) {
        // NoData is the ignored kind: the value is dropped and the payload stays none.
        if constexpr (!std::is_same_v<T, NoData>)
            r.result = converter(*value);
    }
    return r;
}

// The three converter kinds.
namespace Converters {

void requireObject(const Json &value, const char *key);
void requireListOfObjects(const Json &value, const char *key);

// The value must be an object; T::fromJson reads it.
template<class T> Converter<T> object()
{
    return [](const Json &value) {
        requireObject(value, "result");
        return T::fromJson(value);
    };
}

// The value must be an array whose every element is an object; one T per element, in order.
template<class T> Converter<QList<T>> list()
{
    return [](const Json &value) {
        requireListOfObjects(value, "result");
        QList<T> out;
        out.reserve(qsizetype(value.size()));
        for (const Json &element : value)
            out.append(T::fromJson(element));
        return out;
    };
}

// The value is dropped.
inline Converter<NoData> ignored()
{
    return [](const Json &) { return NoData{}; };
}

} // namespace Converters
