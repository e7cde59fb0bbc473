#pragma once
#include "config/dio_helper.h"
#include "data/remote/model/api_response.h"

#include <QCoroTask>
#include <exception>
#include <optional>

// The four REST verbs. Each takes a fresh client from DioHelper::getDio(), sends the
// request and turns whatever happens into an ApiResponse; none of them throws.
//   get   GET with the query in the given order
//   post  multipart/form-data from data (each field its text form, files as file parts);
//         no body without data
//   put   a JSON object body (application/json) and the query _method=put
//   del   DELETE with the query method=delete and, when data is given, a JSON body
// The returned ApiResponse tells an answer of the service (answered, httpStatus) from none.
class BaseApiService
{
public:
    explicit BaseApiService(DioHelper &dioHelper) : m_dioHelper(&dioHelper) { }
    virtual ~BaseApiService() = default;

    template<class T>
    QCoro::Task<ApiResponse<T>> get(const QString &path, Converter<T> converter, QueryParams queryParameters = {},
                                    std::optional<CancelToken> cancelToken = std::nullopt)
    {
        DioRequest request;
        request.method = "GET";
        request.path = path;
        request.query = std::move(queryParameters);
        request.cancelToken = std::move(cancelToken);
        return run<T>(m_dioHelper->getDio(), std::move(request), std::move(converter));
    }

    template<class T>
    QCoro::Task<ApiResponse<T>> post(const QString &path, Converter<T> converter,
                                     std::optional<FormData> data = std::nullopt)
    {
        DioRequest request;
        request.method = "POST";
        request.path = path;
        request.form = std::move(data);
        return run<T>(m_dioHelper->getDio(), std::move(request), std::move(converter));
    }

    template<class T> QCoro::Task<ApiResponse<T>> put(const QString &path, Converter<T> converter, const Json &body)
    {
        DioRequest request;
        request.method = "PUT";
        request.path = path;
        request.query = {{QStringLiteral("_method"), QStringLiteral("put")}};
        request.jsonBody = jsonBytes(body);
        return run<T>(m_dioHelper->getDio(), std::move(request), std::move(converter));
    }

    // DELETE (a C++ keyword, hence the name).
    template<class T>
    QCoro::Task<ApiResponse<T>> del(const QString &path, Converter<T> converter,
                                    const std::optional<Json> &data = std::nullopt)
    {
        DioRequest request;
        request.method = "DELETE";
        request.path = path;
        request.query = {{QStringLiteral("method"), QStringLiteral("delete")}};
        if (data)
            request.jsonBody = jsonBytes(*data);
        return run<T>(m_dioHelper->getDio(), std::move(request), std::move(converter));
    }

    // An answer the client accepted (status 200..299, or none at all).
    template<class T> static ApiResponse<T> parseResponse(const DioOutcome &answer, const Converter<T> &converter)
    {
        if (!answer.statusCode)
            return ApiResponse<T>::failure(serverErrorText());
        if (*answer.statusCode < 400) {
            if (!answer.body || !answer.body->isJsonObject())
                return ApiResponse<T>::failure(invalidAnswerText());
            try {
                return ApiResponse<T>::fromJson(answer.body->json, converter);
            } catch (const std::exception &error) {
                return ApiResponse<T>::failure(exceptionText(error));
            }
        }
        return ApiResponse<T>::failure(messageFromData(answer.body).value_or(serverErrorText()));
    }

    template<class T> static ApiResponse<T> errorResponse(const DioOutcome &error)
    {
        return ApiResponse<T>::failure(errorMessage(error));
    }
    template<class T> static ApiResponse<T> errorResponse(const std::exception &error)
    {
        return ApiResponse<T>::failure(errorMessage(error));
    }

    // A failure of the HTTP client: the message its answer carries, else its description,
    // else the fixed connection text.
    static QString errorMessage(const DioOutcome &error);
    // Any other error: its text form, else the fixed connection text.
    static QString errorMessage(const std::exception &error);
    // Text: trimmed, none when blank. JSON object: its "message" (text trimmed, none when
    // blank; another non-null value as its text form). Anything else: none.
    static std::optional<QString> messageFromData(const std::optional<AnswerBody> &body);

    static QString invalidAnswerText();
    static QString serverErrorText();
    static QString connectionProblemText();

protected:
    DioHelper &dioHelper() const { return *m_dioHelper; }

private:
    static QByteArray jsonBytes(const Json &value);
    static QString exceptionText(const std::exception &error);

    // Static, so nothing of the service object is touched after the request leaves.
    template<class T> static QCoro::Task<ApiResponse<T>> run(Dio dio, DioRequest request, Converter<T> converter)
    {
        try {
            const DioOutcome outcome = co_await dio.send(std::move(request));
            ApiResponse<T> response = outcome.failed ? errorResponse<T>(outcome) : parseResponse<T>(outcome, converter);
            response.answered = outcome.answered();
            response.httpStatus = outcome.statusCode.value_or(0);
            co_return response;
        } catch (const std::exception &error) {
            co_return errorResponse<T>(error);
        } catch (...) {
            co_return ApiResponse<T>::failure(connectionProblemText());
        }
    }

    DioHelper *m_dioHelper;
};
