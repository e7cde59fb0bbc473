#pragma once
#include "core/bloc.h"
#include "screen/tickets/bloc/ticket_details_event.h"
#include "screen/tickets/bloc/ticket_details_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <functional>

class TicketRepository;

// The ticket page's calls, bound to TicketRepository by the registry and to fakes by tests.
struct TicketDetailsCalls
{
    std::function<QCoro::Task<DataState<TicketDetails>>(QString type, qint64 id)> getTicketDetails;
    std::function<QCoro::Task<DataState<NoData>>(QString type, qint64 id, QString content)> replyTicket;

    static TicketDetailsCalls over(TicketRepository *repository);
};

// One ticket or report as a conversation, answered while it is open.
class TicketDetailsBloc : public Bloc<TicketDetailsState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(TicketDetailsState state READ state NOTIFY stateChanged)

public:
    explicit TicketDetailsBloc(TicketDetailsCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void reply(const QString &content) { add(TicketDetailsReplyEvent{content}); }
    Q_INVOKABLE void clearFeedback() { add(TicketDetailsClearFeedbackEvent{}); }

    // "ticket" until a load names "report".
    QString kind() const { return m_kind; }

private:
    QCoro::Task<> onTicketDetailsLoad(TicketDetailsLoadEvent event);
    QCoro::Task<> onTicketDetailsReply(TicketDetailsReplyEvent event);
    void onTicketDetailsClearFeedback(TicketDetailsClearFeedbackEvent);

    TicketDetailsCalls m_calls;
    QString m_kind = QStringLiteral("ticket");
    qint64 m_id = 0;
};
