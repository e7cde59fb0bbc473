/*
 * Builds ticket and report calls on the base class's get and post, which create the request and
 * hand it by value to run(). The conversation kind leads the path, as in "/ticket/list" or
 * "/report/42/reply", while creating a ticket and listing departments use fixed "/ticket" paths.
 * The id of a created ticket can arrive in several JSON shapes, so a tolerant reader reduces them
 * to one optional number.
 */
#include "data/remote/api_service/ticket_api_service.h"

#include "data/remote/api_service/service_paths.h"

#include <cmath>
#include <limits>

using ServicePaths::number;
using ServicePaths::segment;

namespace {

QString typePath(const QString &type) { return QLatin1Char('/') + segment(type); }

std::optional<qint64> numberOrText(const Json &value, bool otherKindsAsText)
{
    // Unsigned values must be tested first, because is_number_integer() is also true for them and
    // a large one would not fit the signed type. 9223372036854775807 passes, 9223372036854775808
    // gives none.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        // Truncation drops the fraction toward zero: 12.9 becomes 12 and -3.7 becomes -3. NaN
        // fails both comparisons below, so the negated test rejects it too.
        const double whole = std::trunc(value.get<double>());
        // Outside this range the integer part has no 64-bit form.
        if (!(whole >= -9.2e18 && whole <= 9.2e18))
            return std::nullopt;
        return qint64(whole);
    }
    if (value.is_string())
        return JsonRules::parseDecimalInt(QString::fromStdString(value.get<std::string>()));
    // Reached by booleans, arrays and objects; a null never gets here, since parseCreatedTicketId
    // filters it out.
    if (otherKindsAsText)
        return JsonRules::parseDecimalInt(JsonRules::textFormOf(value));
    return std::nullopt;
}

} // namespace

std::optional<qint64> TicketApiService::parseCreatedTicketId(const Json *result)
{
    if (!result || result->is_null())
        return std::nullopt;
    if (result->is_object()) {
        // Null or absent keys are skipped, so {"ID": null, "id": 7} gives 7. The first non-null
        // value decides alone: if it can't be read, the later keys are not tried.
        for (const char *key : {"ID", "id", "ticket_id"}) {
            const Json *value = JsonRules::find(*result, key);
            if (value && !value->is_null())
                return numberOrText(*value, true);
        }
        return std::nullopt;
    }
    return numberOrText(*result, false);
}

QCoro::Task<ApiResponse<QList<Ticket>>> TicketApiService::getTickets(const QString &type)
{
    return get<QList<Ticket>>(typePath(type) + QStringLiteral("/list"), Converters::list<Ticket>());
}

QCoro::Task<ApiResponse<TicketDetails>> TicketApiService::getTicketDetails(const QString &type, qint64 id)
{
    return get<TicketDetails>(typePath(type) + QLatin1Char('/') + number(id), Converters::object<TicketDetails>());
}

QCoro::Task<ApiResponse<NoData>> TicketApiService::replyTicket(const QString &type, qint64 id, const QString &content)
{
    return post<NoData>(typePath(type) + QLatin1Char('/') + number(id) + QStringLiteral("/reply"),
                        Converters::ignored(), FormData{{QStringLiteral("content"), content}});
}

QCoro::Task<ApiResponse<std::optional<qint64>>> TicketApiService::addTicket(const QString &title, qint64 departmentId,
                                                                            const QString &content)
{
    // The envelope keeps a null or missing "result" as none; a present one is read here.
    const Converter<std::optional<qint64>> id = [](const Json &value) { return parseCreatedTicketId(&value); };
    // An unreadable id comes back as none, so a caller must not take a missing id as proof that
    // the ticket was not created.
    return post<std::optional<qint64>>(QStringLiteral("/ticket/create"), id,
                                       FormData{{QStringLiteral("title"), title},
                                                {QStringLiteral("department"), departmentId},
                                                {QStringLiteral("content"), content}});
}

QCoro::Task<ApiResponse<QList<Department>>> TicketApiService::getDepartments()
{
    return get<QList<Department>>(QStringLiteral("/ticket/departments"), Converters::list<Department>());
}
