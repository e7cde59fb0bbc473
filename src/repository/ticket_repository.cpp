/*
 * Hands each ticket call to the API service and turns its answer into a DataState, through
 * RepositorySteps::remote except in createTicket, which has to reshape the result.
 */
#include "repository/ticket_repository.h"

#include "repository/repository_steps.h"

QCoro::Task<DataState<QList<Ticket>>> TicketRepository::getTickets(QString type)
{
    return RepositorySteps::remote(m_apiService->getTickets(type));
}

QCoro::Task<DataState<TicketDetails>> TicketRepository::getTicketDetails(QString type, qint64 id)
{
    return RepositorySteps::remote(m_apiService->getTicketDetails(type, id));
}

QCoro::Task<DataState<NoData>> TicketRepository::replyTicket(QString type, qint64 id, QString content)
{
    return RepositorySteps::remote(m_apiService->replyTicket(type, id, content));
}

QCoro::Task<DataState<qint64>> TicketRepository::createTicket(QString title, qint64 departmentId, QString content)
{
    ApiResponse<std::optional<qint64>> response = co_await m_apiService->addTicket(title, departmentId, content);
    if (!response.status)
        co_return DataError<qint64>(std::move(response.message));
    // The result is an optional inside an optional; value_or flattens the two, so a missing result
    // and one without an id both end as a success carrying no id.
    co_return DataSuccess<qint64>(response.result.value_or(std::nullopt));
}

QCoro::Task<DataState<QList<Department>>> TicketRepository::getDepartments()
{
    return RepositorySteps::remote(m_apiService->getDepartments());
}
