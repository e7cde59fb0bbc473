#pragma once
#include "data/remote/model/api_response.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <utility>

// The repositories' shared steps. Nothing crosses a repository as an exception: a failure
// thrown from a watch-database task becomes a DataError with its text.
namespace RepositorySteps {

// A service call by the repository rule: status true gives DataSuccess with the result,
// anything else DataError with the message.
template<class T> QCoro::Task<DataState<T>> remote(QCoro::Task<ApiResponse<T>> call)
{
    co_return toDataState(co_await std::move(call));
}

QString errorText(const std::exception &error);

// A call refused before anything is sent.
template<class T> QCoro::Task<DataState<T>> refused(QString message) { co_return DataError<T>(std::move(message)); }

// A service value that is to be one path segment but names none: blank, "." or "..".
bool namesNoSegment(const QString &value);
// The message of a call refused for such a value.
QString invalidPathText();

// A read: DataSuccess with what the task gave (a row that is not there stays none).
template<class T, class Result> QCoro::Task<DataState<T>> read(QCoro::Task<Result> task)
{
    try {
        co_return DataSuccess<T>(co_await std::move(task));
    } catch (const std::exception &error) {
        co_return DataError<T>(errorText(error));
    }
}

// A write whose count or key is not needed.
template<class Result> QCoro::Task<DataState<NoData>> write(QCoro::Task<Result> task)
{
    try {
        co_await std::move(task);
        co_return DataSuccess<NoData>();
    } catch (const std::exception &error) {
        co_return DataError<NoData>(errorText(error));
    }
}

} // namespace RepositorySteps
