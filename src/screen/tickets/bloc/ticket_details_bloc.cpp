/*
 * Loads one ticket's conversation and sends replies to it. A load stores the kind that replies use
 * later and shows the answer or an error. A reply is accepted only on a loaded, open ticket, then
 * sent, and followed by a second fetch so the new message can show. Each handler that waits takes
 * a guard first and checks it after each wait, before it touches the bloc again.
 */
#include "screen/tickets/bloc/ticket_details_bloc.h"

#include "repository/ticket_repository.h"

TicketDetailsCalls TicketDetailsCalls::over(TicketRepository *repository)
{
    TicketDetailsCalls calls;
    // The repository is held as a bare pointer and must outlive these calls.
    calls.getTicketDetails = [repository](QString type, qint64 id) {
        return repository->getTicketDetails(std::move(type), id);
    };
    calls.replyTicket = [repository](QString type, qint64 id, QString content) {
        return repository->replyTicket(std::move(type), id, std::move(content));
    };
    return calls;
}

TicketDetailsBloc::TicketDetailsBloc(TicketDetailsCalls calls, QObject *parent)
    : Bloc(TicketDetailsState::initial(), parent), m_calls(std::move(calls))
{
    on(&TicketDetailsBloc::onTicketDetailsLoad);
    on(&TicketDetailsBloc::onTicketDetailsReply);
    on(&TicketDetailsBloc::onTicketDetailsClearFeedback);
}

QCoro::Task<> TicketDetailsBloc::onTicketDetailsLoad(TicketDetailsLoadEvent event)
{
    // The kind is a path segment of every call: only the service's two kinds.
    m_kind = event.type == QLatin1String("report") ? QStringLiteral("report") : QStringLiteral("ticket");
    m_id = event.id;
    emitState(TicketDetailsState::loading());
    const BlocGuard alive = guard();
    QCoro::Task<DataState<TicketDetails>> pending = m_calls.getTicketDetails(m_kind, m_id);
    const DataState<TicketDetails> answer = co_await std::move(pending);
    if (!alive)
        co_return;
    // A success without data ends as an error too, as loaded() needs details to show.
    if (answer.isError())
        emitState(TicketDetailsState::error(answer.message()));
    else if (!answer.data())
        emitState(TicketDetailsState::error(QStringLiteral("جزئیات تیکت یافت نشد")));
    else
        emitState(TicketDetailsState::loaded(*answer.data()));
}

QCoro::Task<> TicketDetailsBloc::onTicketDetailsReply(TicketDetailsReplyEvent event)
{
    const TicketDetailsState start = state();
    if (!start.isLoaded() || start.isClosed())
        co_return;
    const QString content = event.content.trimmed();
    // Text of nothing but spaces is refused here with no request sent; the conversation stays on
    // screen with the message.
    if (content.isEmpty()) {
        TicketDetailsState::Changes refused;
        refused.feedbackMessage = QStringLiteral("متن پیام را وارد کنید");
        refused.feedbackIsError = true;
        emitState(start.copyWith(refused));
        co_return;
    }
    TicketDetailsState::Changes sending;
    sending.isSending = true;
    sending.clearFeedback = true;
    emitState(start.copyWith(sending));

    const BlocGuard alive = guard();
    // Copied before the wait, so the reload asks for the kind the reply went to even if a load
    // changes m_kind meanwhile.
    const QString kind = m_kind;
    const qint64 id = start.details.ticket.id;
    QCoro::Task<DataState<NoData>> send = m_calls.replyTicket(kind, id, content);
    const DataState<NoData> sent = co_await std::move(send);
    if (!alive)
        co_return;
    if (sent.isError()) {
        TicketDetailsState::Changes failed;
        failed.isSending = false;
        failed.feedbackMessage = sent.message();
        failed.feedbackIsError = true;
        emitState(start.copyWith(failed));
        co_return;
    }
    // The reply is answered with NoData, so the updated conversation has to be fetched separately.
    QCoro::Task<DataState<TicketDetails>> reload = m_calls.getTicketDetails(kind, id);
    const DataState<TicketDetails> again = co_await std::move(reload);
    if (!alive)
        co_return;
    // Success alone is not enough: the data may be empty, and it is dereferenced next.
    if (again.isSuccess() && again.data()) {
        emitState(TicketDetailsState::loaded(*again.data(), true));
        co_return;
    }
    // Sent, but the conversation did not come back: the page stays, the text too.
    TicketDetailsState::Changes kept;
    kept.isSending = false;
    kept.clearFeedback = true;
    emitState(start.copyWith(kept));
}

void TicketDetailsBloc::onTicketDetailsClearFeedback(TicketDetailsClearFeedbackEvent)
{
    // Feedback belongs to a loaded conversation, so the other kinds emit nothing.
    if (!state().isLoaded())
        return;
    TicketDetailsState::Changes clear;
    clear.clearFeedback = true;
    emitState(state().copyWith(clear));
}
