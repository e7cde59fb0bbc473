#pragma once
#include "data/remote/api_service/ticket_api_service.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// Support tickets and title reports; type is "ticket" or "report".
class TicketRepository
{
public:
    explicit TicketRepository(TicketApiService *apiService) : m_apiService(apiService) { }

    QCoro::Task<DataState<QList<Ticket>>> getTickets(QString type);
    QCoro::Task<DataState<TicketDetails>> getTicketDetails(QString type, qint64 id);
    QCoro::Task<DataState<NoData>> replyTicket(QString type, qint64 id, QString content);
    // DataSuccess carries the new ticket's id, or none when the answer names none readable.
    QCoro::Task<DataState<qint64>> createTicket(QString title, qint64 departmentId, QString content);
    // The departments a new ticket can go to (AppRepository::getDepartments is the other one).
    QCoro::Task<DataState<QList<Department>>> getDepartments();

private:
    TicketApiService *m_apiService;
};
