#pragma once
#include "core/bloc.h"
#include "screen/tickets/bloc/tickets_event.h"
#include "screen/tickets/bloc/tickets_state.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class TicketRepository;

// The support page's calls, bound to TicketRepository by the registry and to fakes by tests.
struct TicketsCalls
{
    std::function<QCoro::Task<DataState<QList<Department>>>()> getDepartments;
    std::function<QCoro::Task<DataState<QList<Ticket>>>(QString type)> getTickets;
    std::function<QCoro::Task<DataState<qint64>>(QString title, qint64 departmentId, QString content)> createTicket;
    // Opens a messenger link outside the program; false when nothing took it.
    std::function<bool(const QUrl &)> openExternally;

    static TicketsCalls over(TicketRepository *repository);
};

// The support page: departments, the user's tickets or reports by tab, and new tickets.
// Only the answer of the latest tab switch is applied, so a late answer for a tab no longer
// shown never lands under the other tab.
class TicketsBloc : public Bloc<TicketsState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the registry")
    Q_PROPERTY(TicketsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString supportHandle READ supportHandle CONSTANT)
    Q_PROPERTY(QString telegramUrl READ telegramUrl CONSTANT)
    Q_PROPERTY(QString baleUrl READ baleUrl CONSTANT)

public:
    explicit TicketsBloc(TicketsCalls calls, QObject *parent = nullptr);

    Q_INVOKABLE void load() { add(TicketsLoadEvent{}); }
    Q_INVOKABLE void selectListType(TicketsListTypes::TicketsListType type) { add(TicketsSelectListTypeEvent{type}); }
    // 0 clears the choice.
    Q_INVOKABLE void selectDepartment(qint64 departmentId);
    Q_INVOKABLE void create(const QString &title, const QString &content) { add(TicketsCreateEvent{title, content}); }
    Q_INVOKABLE void clearFeedback() { add(TicketsClearFeedbackEvent{}); }
    Q_INVOKABLE void clearNavigation() { add(TicketsClearNavigationEvent{}); }

    Q_INVOKABLE StatusStyle statusStyle(const QString &statusName) const { return ticketStatusStyle(statusName); }
    Q_INVOKABLE QString listTypeName(TicketsListTypes::TicketsListType type) const { return ticketsListTypeName(type); }
    // Opens a messenger link; nothing is reported whatever happens.
    Q_INVOKABLE void openUrl(const QString &link) const;

    QString supportHandle() const;
    QString telegramUrl() const;
    QString baleUrl() const;

private:
    QCoro::Task<> onTicketsLoad(TicketsLoadEvent);
    QCoro::Task<> onTicketsSelectListType(TicketsSelectListTypeEvent event);
    void onTicketsSelectDepartment(TicketsSelectDepartmentEvent event);
    QCoro::Task<> onTicketsCreate(TicketsCreateEvent event);
    void onTicketsClearFeedback(TicketsClearFeedbackEvent);
    void onTicketsClearNavigation(TicketsClearNavigationEvent);

    TicketsCalls m_calls;
    // Grows with every tab switch and creation; a list answer of an older one is dropped.
    quint64 m_listGeneration = 0;
};

// The newest ticket of the list whose trimmed title is the one sent; a ticket that was not in
// the list before wins over one that was. None when no title matches.
std::optional<qint64> findCreatedTicketId(const QList<Ticket> &tickets, const QString &title,
                                          const QList<Ticket> &before = {});
// The address a messenger link opens: trimmed, with "https://" when it names no scheme.
// Invalid for an empty or unreadable link.
QUrl supportLinkUrl(const QString &link);
