#pragma once
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/model/app/department.h"
#include "data/remote/model/app/ticket.h"

#include <QList>
#include <QString>
#include <optional>

// Support tickets and title reports. type is the kind of conversation, "ticket" or
// "report"; it goes into the path as one encoded segment.
class TicketApiService : public BaseApiService
{
public:
    using BaseApiService::BaseApiService;

    QCoro::Task<ApiResponse<QList<Ticket>>> getTickets(const QString &type);
    QCoro::Task<ApiResponse<TicketDetails>> getTicketDetails(const QString &type, qint64 id);
    QCoro::Task<ApiResponse<NoData>> replyTicket(const QString &type, qint64 id, const QString &content);
    // The result is the new ticket's id, or none when the answer names none readable.
    QCoro::Task<ApiResponse<std::optional<qint64>>> addTicket(const QString &title, qint64 departmentId,
                                                              const QString &content);
    // The departments a new ticket can go to (the report topics are AppApiService's).
    QCoro::Task<ApiResponse<QList<Department>>> getDepartments();

    // An integer as it is, another number its integer part, a text the decimal integer it
    // spells; an object by its first non-null "ID", "id" or "ticket_id" (a value of another
    // kind through its text form); anything else none.
    static std::optional<qint64> parseCreatedTicketId(const Json *result);
};
