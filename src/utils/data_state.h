#pragma once
#include <QString>
#include <optional>
#include <utility>

// The result of every repository call: success with its data, or an error with the
// message shown to the user unchanged. Callers tell them apart by isSuccess(), never
// by the message.
template<class T> class DataState
{
public:
    bool isSuccess() const { return m_success; }
    bool isError() const { return !m_success; }
    const QString &message() const { return m_message; }
    const std::optional<T> &data() const { return m_data; }
    std::optional<T> &data() { return m_data; }

protected:
    DataState(bool success, QString message, std::optional<T> data)
        : m_success(success), m_message(std::move(message)), m_data(std::move(data))
    { }

private:
    bool m_success;
    QString m_message;
    std::optional<T> m_data;
};

template<class T> class DataSuccess : public DataState<T>
{
public:
    explicit DataSuccess(std::optional<T> data = std::nullopt) : DataState<T>(true, QString(), std::move(data)) { }
};

template<class T> class DataError : public DataState<T>
{
public:
    explicit DataError(QString message) : DataState<T>(false, std::move(message), std::nullopt) { }
};

// Payload of an operation whose result the converter ignores.
struct NoData
{ };

template<class T> struct ApiResponse;

// The repository step: status true gives DataSuccess with the result, anything else
// DataError with the response's message.
template<class T> DataState<T> toDataState(ApiResponse<T> response)
{
    if (response.status)
        return DataSuccess<T>(std::move(response.result));
    return DataError<T>(std::move(response.message));
}
